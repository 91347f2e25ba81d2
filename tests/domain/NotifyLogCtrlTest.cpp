#include "domain/notify/NotifyLogCtrl.h"
#include "shared/OvError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The database as the change-log writer sees it, with fixed answers.
class TFakeNotifySource : public TOvNotifyLogSource
{
public:
    qint64 nextId() override { return freeId > 0 ? freeId++ : 0; }
    qint64 currentUserId() const override { return userId; }
    std::optional<TOvNotifyTaskRow> readTask(qint64 taskId) override
    {
        readTasks.append(taskId);
        return task;
    }
    TOvResourceNames taskAssignees(qint64) override { return assignees; }
    TOvResourceNames resourceWatchers(qint64 taskId, qint64 user) override
    {
        watcherQueries.append({taskId, user});
        return watchers;
    }
    QString taskName(qint64 taskId) override { return QStringLiteral("Folder %1").arg(taskId); }
    QString statusName(qint64 statusId) override { return QStringLiteral("Status %1").arg(statusId); }

    qint64 freeId = 5001;
    qint64 userId = 2;
    std::optional<TOvNotifyTaskRow> task;
    TOvResourceNames assignees;
    TOvResourceNames watchers;
    QList<qint64> readTasks;
    QList<std::pair<qint64, qint64>> watcherQueries;
};

QList<std::pair<QString, QString>> changesOf(const TNotifyLogCtrl &ctrl)
{
    QList<std::pair<QString, QString>> list;
    for (const auto &[key, message] : ctrl.changes())
        list.append({key, message});
    return list;
}

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
}

class NotifyLogCtrl : public ::testing::Test
{
protected:
    TFakeNotifySource source;
    // Short date "05.03.24", short time "10:00".
    TNotifyLogCtrl ctrl{source, QLocale(QLocale::German, QLocale::Germany)};
};

} // namespace

TEST_F(NotifyLogCtrl, ChangesFollowTheFixedKeyOrderWithCustomFieldsLast)
{
    ctrl.addChange(QStringLiteral("CF1010"), QStringLiteral("cf b"));
    ctrl.addChange(QStringLiteral("comment"), QStringLiteral("c"));
    ctrl.addChange(QStringLiteral("_global_"), QStringLiteral("g"));
    ctrl.addChange(QStringLiteral("CF1002"), QStringLiteral("cf a"));
    ctrl.addChange(QStringLiteral("due_date"), QStringLiteral("d"));
    ctrl.addChange(QStringLiteral("name"), QStringLiteral("n"));
    ctrl.addChange(QStringLiteral("estimated_time"), QStringLiteral("e"));
    ctrl.addChange(QStringLiteral("assigned"), QStringLiteral("a"));
    ctrl.addChange(QStringLiteral("priority"), QStringLiteral("p"));
    ctrl.addChange(QStringLiteral("note"), QStringLiteral("nt"));
    // Empty keys and messages add nothing; a key given twice keeps the later message.
    ctrl.addChange(QString(), QStringLiteral("x"));
    ctrl.addChange(QStringLiteral("actual_time"), QString());
    ctrl.addChange(QStringLiteral("name"), QStringLiteral("n2"));

    const QList<std::pair<QString, QString>> expected = {
        {"name", "n2"},     {"priority", "p"}, {"due_date", "d"},       {"note", "nt"},
        {"assigned", "a"},  {"_global_", "g"}, {"estimated_time", "e"}, {"comment", "c"},
        {"CF1002", "cf a"}, {"CF1010", "cf b"}};
    EXPECT_EQ(changesOf(ctrl), expected);
    EXPECT_EQ(ctrl.description(), QStringLiteral("n2\r\np\r\nd\r\nnt\r\na\r\ng\r\ne\r\nc\r\ncf a\r\ncf b"));

    ctrl.clearChanges();
    EXPECT_FALSE(ctrl.hasChanges());
    EXPECT_EQ(ctrl.description(), QString());
}

namespace {
struct TComparisonCase
{
    const char *title;
    std::function<void(TNotifyLogCtrl &)> act;
    QString key; // empty: nothing recorded
    QString message;
};

TOvLogDate date(const QDateTime &value, bool hasTime = true, bool hasDate = true)
{
    return TOvLogDate::from(hasDate, value, hasTime);
}

const TOvResourceNames Two = {{4, "Bob"}, {3, "Ann"}};
} // namespace

TEST_F(NotifyLogCtrl, FieldComparisonsRecordLabelOldAndNewOnlyWhenTheyDiffer)
{
    ctrl.setStatusLookup([](qint64 id) -> std::optional<std::pair<QString, QString>> {
        if (id == 10)
            return std::pair<QString, QString>(QStringLiteral("Default"), QStringLiteral("Created"));
        return std::nullopt;
    });
    const QList<TComparisonCase> cases = {
        {"name", [](auto &c) { c.compareName("Old", "New"); }, "name", "Name: Old -> New"},
        {"same name", [](auto &c) { c.compareName("Same", "Same"); }, "", ""},
        {"priority", [](auto &c) { c.comparePriority(500, 1000); }, "priority", "Priority: Normal -> Urgent"},
        {"priority levels", [](auto &c) { c.comparePriority(100, 300); }, "priority",
         "Priority: Lowest -> Low"},
        {"priority high", [](auto &c) { c.comparePriority(700, 900); }, "priority",
         "Priority: High -> Highest"},
        {"odd priority", [](auto &c) { c.comparePriority(500, 42); }, "priority", "Priority: Normal -> 42"},
        {"group read from the database", [](auto &c) { c.compareParent(101, 205); }, "id_parent",
         "Task Group: Folder 101 -> Folder 205"},
        {"group names given", [](auto &c) { c.compareParent(101, 205, QString("Inbox"), QString("Done")); },
         "id_parent", "Task Group: Inbox -> Done"},
        {"same group", [](auto &c) { c.compareParent(101, 101, QString("a"), QString("b")); }, "", ""},
        {"status known and unknown to the manager", [](auto &c) { c.compareStatus(10, 11); }, "id_status",
         "Status: (Default)Created -> Status 11"},
        {"complete", [](auto &c) { c.compareComplete(0, 50.5); }, "complete", "Complete: 0.00 % -> 50.50 %"},
        {"same complete", [](auto &c) { c.compareComplete(100, 100); }, "", ""},
        {"start set", [](auto &c) { c.compareBeginDate(TOvLogDate{}, date(at(5, 10))); }, "begin_date",
         "Start: - -> 05.03.24 10:00"},
        {"start moved", [](auto &c) { c.compareBeginDate(date(at(5, 10)), date(at(6, 9, 30))); },
         "begin_date", "Start: 05.03.24 10:00 -> 06.03.24 09:30"},
        {"start becomes all day",
         [](auto &c) { c.compareBeginDate(date(at(5, 10)), date(at(5, 10), false)); }, "begin_date",
         "Start: 05.03.24 10:00 -> 05.03.24"},
        {"has-date flag alone",
         [](auto &c) { c.compareBeginDate(date(at(5, 10)), date(at(5, 10), true, false)); }, "begin_date",
         "Start: 05.03.24 10:00 -> -"},
        {"same start", [](auto &c) { c.compareBeginDate(date(at(5, 10)), date(at(5, 10))); }, "", ""},
        {"all-day start at another hour",
         [](auto &c) { c.compareBeginDate(date(at(5, 0), false), date(at(5, 8), false)); }, "", ""},
        {"no start either way",
         [](auto &c) { c.compareBeginDate(TOvLogDate{}, date(at(5, 8), true, false)); }, "", ""},
        {"finish", [](auto &c) { c.compareEndDate(date(at(7, 17)), TOvLogDate{}); }, "end_date",
         "Finish: 07.03.24 17:00 -> -"},
        {"due date shows no time", [](auto &c) { c.compareDueDate(date(at(5, 10)), date(at(6, 10))); },
         "due_date", "Due date: 05.03.24 -> 06.03.24"},
        {"due date time alone", [](auto &c) { c.compareDueDate(date(at(5, 10)), date(at(5, 12))); }, "", ""},
        {"due date flag alone",
         [](auto &c) { c.compareDueDate(date(at(5, 0), false, false), date(at(5, 0), false)); }, "due_date",
         "Due date: - -> 05.03.24"},
        {"estimated time", [](auto &c) { c.compareEstimatedTime(1.5, 2.0); }, "estimated_time",
         "Estimated Time: 36h 0m -> 48h 0m"},
        {"actual time from none", [](auto &c) { c.compareActualTime(std::nullopt, 0.25); }, "actual_time",
         "Actual Time:  -> 6h 0m"},
        {"same actual time", [](auto &c) { c.compareActualTime(0.25, 0.25); }, "", ""},
        {"note", [](auto &c) { c.compareNote("None", "text"); }, "note", "Note has been changed"},
        {"same note", [](auto &c) { c.compareNote("text", "text"); }, "", ""},
        {"custom field", [](auto &c) { c.compareCustomField("1005", "Budget", "1", "2"); }, "CF1005",
         "Budget: 1 -> 2"},
        {"same custom field", [](auto &c) { c.compareCustomField("1005", "Budget", "'a'", "'a'"); }, "", ""},
        {"assigned", [](auto &c) { c.addAssigned(Two); }, "assigned", "New Assignments: Ann,Bob"},
        {"nobody assigned", [](auto &c) { c.addAssigned({}); }, "", ""},
        {"unassigned", [](auto &c) { c.addUnassigned(Two); }, "unassigned", "Removed Assignments: Ann,Bob"},
        {"nobody unassigned", [](auto &c) { c.addUnassigned({}); }, "", ""},
        {"attachment", [](auto &c) { c.attachmentChanged(); }, "attachment", "Attachment has been changed"},
        {"comment", [](auto &c) { c.commentChanged(); }, "comment", "Comment has been changed"},
        {"global", [](auto &c) { c.addGlobalChange("Task has been created"); }, "_global_",
         "Task has been created"},
    };
    for (const TComparisonCase &c : cases) {
        SCOPED_TRACE(c.title);
        ctrl.clearChanges();
        c.act(ctrl);
        if (c.key.isEmpty()) {
            EXPECT_TRUE(changesOf(ctrl).isEmpty()) << changesOf(ctrl).value(0).second.toStdString();
        } else {
            EXPECT_EQ(changesOf(ctrl), (QList<std::pair<QString, QString>>{{c.key, c.message}}));
        }
    }
}

TEST_F(NotifyLogCtrl, DurationsFollowTheChosenStyle)
{
    ctrl.setDurationStyle(0);
    ctrl.compareEstimatedTime(1.5, 2.0);
    EXPECT_EQ(ctrl.changes().at("estimated_time"), QStringLiteral("Estimated Time: 1d 12h -> 2d"));
    ctrl.setDurationStyle(2);
    ctrl.compareEstimatedTime(1.5, 2.0);
    EXPECT_EQ(ctrl.changes().at("estimated_time"), QStringLiteral("Estimated Time: 1d 12h -> 2d 0h"));
}

TEST_F(NotifyLogCtrl, WriteChangeLogAppendsHistoryNotificationKindsAndDeliveries)
{
    source.task = TOvNotifyTaskRow{7, 12, QStringLiteral("Fix the 'quotes'"), 0};
    source.assignees = {{8, "Eve"}};
    source.watchers = {{9, "Walt"}, {2, "Admin"}};
    ctrl.compareName(QStringLiteral("Fix quotes"), QStringLiteral("Fix the 'quotes'"));
    ctrl.comparePriority(500, 700);

    QStringList statements{QStringLiteral("update tasks set name='x' where id=300")};
    ctrl.writeChangeLog(300, statements, -1, {{11, "Extra"}});

    const QStringList expected = {
        "update tasks set name='x' where id=300",
        "insert into task_log (id_task,id,id_resource) values (300,5001,2)",
        "insert into task_log_s (id_task_log,field_name,description) values "
        "(5001,'name','Name: Fix quotes -> Fix the ''quotes''')",
        "insert into task_log_s (id_task_log,field_name,description) values "
        "(5001,'priority','Priority: Normal -> High')",
        "insert into events (id_task,id_owner,name,description,id) values "
        "(300,2,'[ 12 ] Fix the ''quotes''','Name: Fix quotes -> Fix the ''quotes''\r\nPriority: Normal -> "
        "High',5002)",
        "execute procedure SP_W_EVENTS_EVENT_TYPES(5002,'name')",
        "execute procedure SP_W_EVENTS_EVENT_TYPES(5002,'priority')",
        // Owner, extra recipient, assignee and watchers, each once; the author's own row is read.
        "execute procedure SP_W_EVENTS_RESOURCES(5002,2,1)",
        "execute procedure SP_W_EVENTS_RESOURCES(5002,7,0)",
        "execute procedure SP_W_EVENTS_RESOURCES(5002,8,0)",
        "execute procedure SP_W_EVENTS_RESOURCES(5002,9,0)",
        "execute procedure SP_W_EVENTS_RESOURCES(5002,11,0)",
    };
    EXPECT_EQ(statements, expected);
    EXPECT_EQ(source.readTasks, QList<qint64>{300});
    // Without a watch task the task's own watchers are read, for the acting user.
    EXPECT_EQ(source.watcherQueries, (QList<std::pair<qint64, qint64>>{{300, 2}}));
}

TEST_F(NotifyLogCtrl, AnEmptyChangeStillNotifiesButWritesNoHistory)
{
    source.task = TOvNotifyTaskRow{7, 0, QStringLiteral("Task"), 0};
    QStringList statements;
    ctrl.writeChangeLog(300, statements, 0);
    const QStringList expected = {
        "insert into events (id_task,id_owner,name,description,id) values (300,2,'[ 0 ] Task','',5001)",
        "execute procedure SP_W_EVENTS_RESOURCES(5001,7,0)",
    };
    EXPECT_EQ(statements, expected);
}

TEST_F(NotifyLogCtrl, DraftModeMarksEveryDeliveryAsRead)
{
    source.task = TOvNotifyTaskRow{7, 3, QStringLiteral("Draft"), 1};
    source.assignees = {{8, "Eve"}};
    ctrl.addGlobalChange(QStringLiteral("Task has been created"));

    QStringList fromStatus;
    ctrl.writeChangeLog(300, fromStatus, -1);
    EXPECT_TRUE(fromStatus.contains("execute procedure SP_W_EVENTS_RESOURCES(5002,7,1)"));
    EXPECT_TRUE(fromStatus.contains("execute procedure SP_W_EVENTS_RESOURCES(5002,8,1)"));

    // A flag given by the caller wins over the status.
    QStringList given;
    ctrl.writeChangeLog(300, given, 0);
    EXPECT_TRUE(given.contains("execute procedure SP_W_EVENTS_RESOURCES(5004,7,0)"));
    EXPECT_TRUE(given.contains("execute procedure SP_W_EVENTS_RESOURCES(5004,8,0)"));
}

TEST_F(NotifyLogCtrl, WriteEventWithKindsWatchTaskAndWithoutTask)
{
    source.watchers = {{9, "Walt"}};
    ctrl.addChange(QStringLiteral("name"), QStringLiteral("ignored for the kinds"));
    QStringList statements;
    const qint64 id = ctrl.writeEvent(statements, QStringLiteral("[ 1 ] New"), 150, 0, {1007, 1008}, 0,
                                      {{5, "Dan"}}, QStringLiteral("Task has been created"));
    EXPECT_EQ(id, 5001);
    const QStringList expected = {
        "insert into events (id_task,id_owner,name,description,id) values "
        "(NULL,2,'[ 1 ] New','Task has been created',5001)",
        "insert into events_event_types (id_event,id_event_type) values (5001,1007)",
        "insert into events_event_types (id_event,id_event_type) values (5001,1008)",
        "execute procedure SP_W_EVENTS_RESOURCES(5001,5,0)",
        "execute procedure SP_W_EVENTS_RESOURCES(5001,9,0)",
    };
    EXPECT_EQ(statements, expected);
    EXPECT_EQ(source.watcherQueries, (QList<std::pair<qint64, qint64>>{{150, 2}}));
}

TEST_F(NotifyLogCtrl, WriteEventWritesNothingWithoutRecipientsOrName)
{
    source.watchers = {{9, "Walt"}};
    QStringList statements;
    EXPECT_EQ(ctrl.writeEvent(statements, QStringLiteral("[ 1 ] x"), -1, 0, {}, 300, {}, QString()), 0);
    EXPECT_EQ(ctrl.writeEvent(statements, QString(), -1, 0, {}, 300, {{5, "Dan"}}, QString()), 0);
    EXPECT_TRUE(statements.isEmpty());
    EXPECT_EQ(source.freeId, 5001) << "no identifier is used up";
}

TEST_F(NotifyLogCtrl, WithoutAConnectionNothingIsHalfWritten)
{
    source.freeId = 0;
    source.task = TOvNotifyTaskRow{7, 1, QStringLiteral("t"), 0};
    ctrl.addGlobalChange(QStringLiteral("x"));
    QStringList statements;
    EXPECT_THROW(ctrl.writeChangeLog(300, statements, 0), TOvError);
    EXPECT_TRUE(statements.isEmpty());
}

TEST(NotifyLogCtrlText, EventNameCutsLongNamesTo197CharactersAndAnEllipsis)
{
    const QString name197(197, QLatin1Char('a'));
    const QString name198 = name197 + QLatin1Char('b');
    EXPECT_EQ(TNotifyLogCtrl::eventName(5, name197), QStringLiteral("[ 5 ] ") + name197);
    EXPECT_EQ(TNotifyLogCtrl::eventName(5, name198),
              QStringLiteral("[ 5 ] ") + name197 + QStringLiteral("..."));
    EXPECT_EQ(TNotifyLogCtrl::eventName(0, QStringLiteral("  padded  ")), QStringLiteral("[ 0 ] padded"));
    // The title column counts bytes: a long name of two-byte characters is cut between them.
    const QString umlauts(150, QChar(0x00E4));
    const QString cut = TNotifyLogCtrl::eventName(1, umlauts);
    EXPECT_EQ(cut, QStringLiteral("[ 1 ] ") + QString(98, QChar(0x00E4)) + QStringLiteral("..."));
    EXPECT_LE(cut.toUtf8().size(), 255);
}

TEST_F(NotifyLogCtrl, MessagesAreCutToTheirColumns)
{
    source.task = TOvNotifyTaskRow{7, 1, QStringLiteral("t"), 0};
    const QString longName(600, QLatin1Char('x'));
    ctrl.compareName(longName, longName + QLatin1Char('y'));
    QStringList statements;
    ctrl.writeChangeLog(300, statements, 0);
    const QString logRow = statements.at(1);
    const qsizetype open = logRow.indexOf(QStringLiteral(",'Name: "));
    ASSERT_GT(open, 0);
    const QString stored = logRow.mid(open + 2, logRow.size() - open - 4);
    EXPECT_EQ(stored.toUtf8().size(), TNotifyLogCtrl::LogDescriptionBytes);
    EXPECT_TRUE(stored.endsWith(QStringLiteral("...")));
    // The notification keeps the whole message: it fits its larger column.
    EXPECT_TRUE(statements.at(2).contains(longName + QLatin1Char('y')));
}
