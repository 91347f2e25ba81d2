#include "data/OvPermissions.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "domain/workflow/OvWorkflow.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/editors/TableCheckData.h"
#include "ui/items/FrmBaseEditItem.h"
#include "ui/items/OvItemEditorFactory.h"
#include "widgets/richedit/OvRichEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {
using TItem = TFrmBaseEditItem;

class ItemEditorBase
{
protected:
    ItemEditorBase() { statuses.load(); }

    std::unique_ptr<TFrmBaseEditItem> open(int type, qint64 id = 0)
    {
        auto editor = factory.create(type);
        editor->setEventManager(&db.bus);
        editor->load(id);
        return editor;
    }
    // A new item named name in the root group, saved; its id.
    qint64 create(int type, const QString &name, const std::function<void(TFrmBaseEditItem &)> &fill = {})
    {
        auto editor = open(type);
        editor->nameEdit()->setText(name);
        if (fill)
            fill(*editor);
        editor->executeOk();
        EXPECT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('\n')).toStdString();
        return editor->recordId();
    }
    QVariant column(qint64 id, const QString &name)
    {
        return db.scalar(QStringLiteral("select %1 from tasks where id=:id").arg(name),
                         {{QStringLiteral("id"), id}});
    }
    int count(const QString &sql, qint64 id) { return db.scalar(sql, {{QStringLiteral("id"), id}}).toInt(); }
    qint64 addUser(const QString &name)
    {
        const qint64 id = db.dm.nextId();
        db.execute(
            QStringLiteral("insert into resources (id, name, is_user, is_resource) values (:id, :n, 1, 1)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}});
        return id;
    }
    static int rowOf(const TTableCheckData &list, qint64 id) { return list.visibleIndexOf(id); }
    static void checkRecipient(TFrmBaseEditItem &editor, qint64 id, bool on)
    {
        for (int i = 0; i < editor.recipientList()->count(); ++i)
            if (editor.recipientList()->item(i)->data(Qt::UserRole).toLongLong() == id)
                editor.recipientList()->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    TEditorDbFixture db;
    TOvStatusManager statuses{&db.dm.tr_r()};
    TOvItemEditorFactory factory{db.dm, db.dialogs, db.session, statuses};
};

class ItemEditor : public ItemEditorBase, public ::testing::Test
{
};

// Each item type: captions, event codes, the stored type and the history row of its creation.
struct TKindCase
{
    int type;
    const char *newCaption;
    const char *editCaption;
    int inserted;
    int updated;
};

class ItemEditorKinds : public ItemEditorBase, public ::testing::TestWithParam<TKindCase>
{
};

TEST_P(ItemEditorKinds, CreateAndEditEachKind)
{
    const TKindCase c = GetParam();
    TEditorEventLog events(db.bus);
    auto editor = open(c.type);
    EXPECT_EQ(editor->windowTitle(), QString::fromLatin1(c.newCaption));
    EXPECT_EQ(editor->groupId(), db.dm.rootTaskId());
    editor->nameEdit()->setText(QStringLiteral("  First item "));
    editor->executeOk();
    ASSERT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('\n')).toStdString();
    const qint64 id = editor->recordId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(events.codes(), QList<int>{c.inserted});
    EXPECT_EQ(column(id, QStringLiteral("task_type")).toInt(), c.type);
    EXPECT_EQ(column(id, QStringLiteral("name")).toString(), QStringLiteral("First item"));
    EXPECT_EQ(column(id, QStringLiteral("id_owner")).toLongLong(), db.session.currentUserId);
    EXPECT_GT(column(id, QStringLiteral("task_number")).toLongLong(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from mv_task_log where id_task=:id and description "
                                   "containing 'Task has been created'"),
                    id),
              1);
    editor.reset();

    auto again = open(c.type, id);
    ASSERT_EQ(again->recordId(), id);
    EXPECT_TRUE(again->windowTitle().startsWith(QString::fromLatin1(c.editCaption)))
        << again->windowTitle().toStdString();
    EXPECT_FALSE(again->modified());
    again->nameEdit()->setText(QStringLiteral("Renamed"));
    events.events.clear();
    again->executeOk();
    EXPECT_EQ(events.codes(), QList<int>{c.updated});
    EXPECT_EQ(column(id, QStringLiteral("name")).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from mv_task_log where id_task=:id and description "
                                   "containing 'Renamed'"),
                    id),
              1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ItemEditorKinds,
                         ::testing::Values(TKindCase{TItem::ItemFolder, "New Folder", "Edit Folder", 11, 12},
                                           TKindCase{TItem::ItemTask, "New Task", "Edit Task(#", 7, 9},
                                           TKindCase{TItem::ItemCalendarEvent, "New Calendar Event",
                                                     "Edit Calendar Event(#", 14, 15},
                                           TKindCase{TItem::ItemToDo, "New To Do", "Edit To Do", 17, 18}));

// Which fields and pages each editor shows.
struct TFieldCase
{
    int type;
    bool status;
    bool startFinish;
    bool dateTime;
    bool pages;
    bool workflow;
};

class ItemEditorFields : public ItemEditorBase, public ::testing::TestWithParam<TFieldCase>
{
};

TEST_P(ItemEditorFields, FieldTablePerItemType)
{
    const TFieldCase c = GetParam();
    auto editor = open(c.type);
    editor->show();
    EXPECT_EQ(editor->statusCombo()->isVisible(), c.status);
    EXPECT_EQ(editor->priorityCombo()->isVisible(), c.status);
    EXPECT_EQ(editor->completeSpin()->isVisible(), c.status);
    EXPECT_EQ(editor->dueDateCheck()->isVisible(), c.status);
    EXPECT_EQ(editor->workflowCombo()->isVisible(), c.workflow);
    EXPECT_EQ(editor->startDateEdit()->isVisible(), c.startFinish);
    EXPECT_EQ(editor->allDayCheck()->isVisible(), c.startFinish);
    EXPECT_EQ(editor->dateTimeCheck()->isVisible(), c.dateTime);
    EXPECT_EQ(editor->estimatedEdit()->isVisible(), c.pages);
    QTabWidget *pages = editor->pages();
    for (QWidget *page : {editor->reminderPage(), editor->resourcesPage(), editor->attachmentsPage(),
                          editor->notePage(), editor->commentsPage(), editor->historyPage()})
        EXPECT_EQ(pages->indexOf(page) >= 0 && pages->isTabVisible(pages->indexOf(page)), c.pages);
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(editor->watchPage())));
    if (c.type == TItem::ItemCalendarEvent) {
        EXPECT_EQ(editor->workflowCombo()->count(), 0);
    }
    // A to-do never offers recurrence.
    editor->dateTimeCheck()->setChecked(true);
    EXPECT_EQ(editor->recurrenceButton()->isEnabled(), c.startFinish);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ItemEditorFields,
                         ::testing::Values(TFieldCase{TItem::ItemFolder, false, false, false, false, false},
                                           TFieldCase{TItem::ItemTask, true, true, true, true, true},
                                           TFieldCase{TItem::ItemCalendarEvent, false, true, true, true,
                                                      true},
                                           TFieldCase{TItem::ItemToDo, true, false, true, true, true}));

// The first failing check gives its message; nothing is stored and the editor stays modified.
struct TValidationCase
{
    const char *label;
    std::function<void(TFrmBaseEditItem &)> fill;
    QString message;
};

class ItemEditorValidation : public ItemEditorBase, public ::testing::TestWithParam<TValidationCase>
{
};

TEST_P(ItemEditorValidation, FirstFailingCheckIsShownAndNothingStored)
{
    const TValidationCase &c = GetParam();
    const int before = db.scalar(QStringLiteral("select count(*) from tasks")).toInt();
    auto editor = open(TItem::ItemTask);
    editor->nameEdit()->setText(QStringLiteral("Checked"));
    c.fill(*editor);
    editor->executeOk();
    ASSERT_EQ(db.dialogs.infos.size(), 1);
    EXPECT_EQ(db.dialogs.infos.first(), c.message);
    EXPECT_TRUE(editor->modified());
    EXPECT_EQ(editor->recordId(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from tasks")).toInt(), before);
}

void setSpan(TFrmBaseEditItem &e, int minutes)
{
    e.dateTimeCheck()->setChecked(true);
    e.startDateEdit()->setDate(QDate(2026, 3, 2));
    e.startTimeEdit()->setTime(QTime(9, 0));
    const QDateTime finish = QDateTime(QDate(2026, 3, 2), QTime(9, 0)).addSecs(qint64(minutes) * 60);
    e.finishDateEdit()->setDate(finish.date());
    e.finishTimeEdit()->setTime(finish.time());
    if (minutes < 0)
        e.startDateEdit()->setDate(QDate(2026, 3, 2)); // the coupling moved it; put it back
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ItemEditorValidation,
    ::testing::Values(
        TValidationCase{"NameEmpty",
                        [](TFrmBaseEditItem &e) {
                            e.nameEdit()->setText(QStringLiteral("   "));
                            e.reminderCheck()->setChecked(true); // a later failure must not win
                        },
                        QStringLiteral("You need to fill 'Name'")},
        TValidationCase{"NoGroup", [](TFrmBaseEditItem &e) { e.setGroup(-1); },
                        QStringLiteral("You need to fill 'Task Group'")},
        TValidationCase{"SpanBelowOneMinute", [](TFrmBaseEditItem &e) { setSpan(e, 0); },
                        TItem::InvalidPeriodText},
        TValidationCase{"SpanAboveTenYears", [](TFrmBaseEditItem &e) { setSpan(e, 3650 * 1440 + 1); },
                        TItem::InvalidPeriodText},
        TValidationCase{"BeforeStartWithoutDates",
                        [](TFrmBaseEditItem &e) {
                            e.reminderCheck()->setChecked(true);
                            e.beforeRadio()->click();
                            e.pointCombo()->setCurrentIndex(0);
                        },
                        TItem::InvalidReminderText},
        TValidationCase{"BeforeDueWithoutDueDate",
                        [](TFrmBaseEditItem &e) {
                            e.dateTimeCheck()->setChecked(true);
                            e.reminderCheck()->setChecked(true);
                            e.beforeRadio()->click();
                            e.pointCombo()->setCurrentIndex(2);
                        },
                        TItem::InvalidReminderText},
        TValidationCase{"ReminderWithoutRecipients",
                        [](TFrmBaseEditItem &e) { e.reminderCheck()->setChecked(true); },
                        TItem::NoReminderResourcesText},
        TValidationCase{"EstimatedTimeThatDoesNotRead",
                        [](TFrmBaseEditItem &e) {
                            e.estimatedEdit()->setEditText(QStringLiteral("a while"));
                            setSpan(e, 0); // the duration comes first
                        },
                        TItem::InvalidDurationText},
        TValidationCase{"LeadTimeThatDoesNotRead",
                        [](TFrmBaseEditItem &e) { e.leadTimeEdit()->setEditText(QStringLiteral("5 10")); },
                        TItem::InvalidDurationText},
        TValidationCase{"MissingAttachmentFile",
                        [](TFrmBaseEditItem &e) {
                            e.addAttachment(true, QStringLiteral("/nonexistent/folder/file.txt"), {});
                        },
                        TItem::MissingAttachmentText}),
    [](const auto &info) { return std::string(info.param.label); });

// Spans at the limits are accepted.
class ItemEditorSpan : public ItemEditorBase, public ::testing::TestWithParam<int>
{
};

TEST_P(ItemEditorSpan, SpanAtTheLimitsIsStored)
{
    const int minutes = GetParam();
    const qint64 id = create(TItem::ItemTask, QStringLiteral("Span"),
                             [minutes](TFrmBaseEditItem &e) { setSpan(e, minutes); });
    ASSERT_GT(id, 0);
    const QDateTime begin = column(id, QStringLiteral("begin_date")).toDateTime();
    const QDateTime end = column(id, QStringLiteral("end_date")).toDateTime();
    EXPECT_EQ(begin.secsTo(end), qint64(minutes) * 60);
    EXPECT_EQ(count(QStringLiteral("select count(*) from calendar_events where id_task=:id"), id), 1);
}

INSTANTIATE_TEST_SUITE_P(Limits, ItemEditorSpan, ::testing::Values(1, 3650 * 1440));

TEST_F(ItemEditor, RightsAreCheckedWhenSaving)
{
    const qint64 folder = create(TItem::ItemFolder, QStringLiteral("Locked folder"));
    const qint64 user = addUser(QStringLiteral("Plain user"));
    const qint64 personal =
        db.scalar(QStringLiteral("select m.id_ag from resource_ag m join access_groups g on g.id = m.id_ag "
                                 "where m.id_resource = :r and g.is_default = 1"),
                  {{QStringLiteral("r"), user}})
            .toLongLong();
    for (int right : {1, 2, 3})
        db.execute(
            QStringLiteral(
                "insert into task_ag (id_task, id_ag, access_type, is_data) values (:t, :g, :a, 0)"),
            {{QStringLiteral("t"), folder}, {QStringLiteral("g"), personal}, {QStringLiteral("a"), right}});
    ASSERT_FALSE(TOvPermissions(db.dm).checkCreate(folder, user));
    db.session.currentUserId = user;
    db.session.isAdmin = false;

    // Creating in the folder is refused, and what was typed stays.
    auto editor = open(TItem::ItemTask);
    editor->setGroup(folder);
    editor->nameEdit()->setText(QStringLiteral("Not allowed"));
    editor->executeOk();
    ASSERT_EQ(db.dialogs.infos.size(), 1);
    EXPECT_EQ(db.dialogs.infos.first(), TItem::NoCreateRightsText);
    EXPECT_EQ(editor->nameEdit()->text(), QStringLiteral("Not allowed"));
    EXPECT_EQ(editor->recordId(), 0);

    // Editing the folder itself is refused too.
    db.dialogs.infos.clear();
    auto edit = open(TItem::ItemFolder, folder);
    edit->nameEdit()->setText(QStringLiteral("Changed"));
    edit->executeOk();
    ASSERT_EQ(db.dialogs.infos.size(), 1);
    EXPECT_EQ(db.dialogs.infos.first(), TItem::NoEditRightsText);
    EXPECT_EQ(column(folder, QStringLiteral("name")).toString(), QStringLiteral("Locked folder"));
}

TEST_F(ItemEditor, AMoveOutOfItsOwnSubtreeIsRefused)
{
    const qint64 parent = create(TItem::ItemFolder, QStringLiteral("Parent"));
    qint64 child = 0;
    {
        auto editor = open(TItem::ItemFolder);
        editor->nameEdit()->setText(QStringLiteral("Child"));
        editor->setGroup(parent);
        editor->executeOk();
        child = editor->recordId();
    }
    ASSERT_GT(child, 0);
    auto editor = open(TItem::ItemFolder, parent);
    editor->setGroup(child);
    editor->executeOk();
    ASSERT_EQ(db.dialogs.infos.size(), 1);
    EXPECT_EQ(db.dialogs.infos.first(), TItem::InvalidGroupText);
}

TEST_F(ItemEditor, AssignmentsWatchersAndReminderRowsFollowTheChecks)
{
    const qint64 ann = addUser(QStringLiteral("Ann"));
    const qint64 bob = addUser(QStringLiteral("Bob"));
    const qint64 id = create(TItem::ItemTask, QStringLiteral("Shared"), [&](TFrmBaseEditItem &e) {
        e.assignments().setChecked(rowOf(e.assignments(), ann), true);
        e.watchList().setChecked(rowOf(e.watchList(), bob), true);
        e.dateTimeCheck()->setChecked(true);
        e.reminderCheck()->setChecked(true);
        e.beforeRadio()->click();
        e.selectRecipientAssignments();
    });
    ASSERT_GT(id, 0);
    const QString assignments =
        QStringLiteral("select count(*) from assignments where id_task=:id and id_resource=%1");
    EXPECT_EQ(count(assignments.arg(ann), id), 1);
    EXPECT_EQ(count(assignments.arg(bob), id), 0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from task_watch where id_task=:id and id_resource_watch=%1")
                  .arg(bob),
              id),
        1);
    EXPECT_EQ(count(QStringLiteral(
                        "select count(*) from task_reminder_resource where id_task=:id and id_resource=%1 "
                        "and is_active=1")
                        .arg(ann),
                    id),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from task_reminder_resource where id_task=:id"), id), 1);
    // The reminder time is five minutes before the start.
    const QDateTime begin = column(id, QStringLiteral("begin_date")).toDateTime();
    EXPECT_EQ(db.scalar(QStringLiteral("select reminder_time from task_reminder_resource where id_task=:id"),
                        {{QStringLiteral("id"), id}})
                  .toDateTime(),
              begin.addSecs(-300));
    // The creation was announced as a notification of the task.
    EXPECT_EQ(count(QStringLiteral("select count(*) from events where id_task=:id"), id), 1);

    // Reopened: the checks come back; unchecking removes every row.
    auto editor = open(TItem::ItemTask, id);
    ASSERT_EQ(editor->recordId(), id);
    EXPECT_TRUE(editor->assignments().visibleRow(rowOf(editor->assignments(), ann)).checked);
    EXPECT_TRUE(editor->watchList().visibleRow(rowOf(editor->watchList(), bob)).checked);
    EXPECT_EQ(editor->checkedRecipients(), QList<qint64>{ann});
    editor->assignments().setChecked(rowOf(editor->assignments(), ann), false);
    editor->watchList().setChecked(rowOf(editor->watchList(), bob), false);
    editor->reminderCheck()->setChecked(false);
    editor->selectAllRecipients(false);
    editor->executeOk();
    ASSERT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(assignments.arg(ann), id), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from task_watch where id_task=:id"), id), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from task_reminder_resource where id_task=:id"), id), 0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from mv_task_log where id_task=:id and description containing "
                             "'Ann'"),
              id),
        2)
        << "assigned, then unassigned";
}

TEST_F(ItemEditor, NoteAndCommentAreStoredAsRichText)
{
    const qint64 id = create(TItem::ItemTask, QStringLiteral("Noted"), [](TFrmBaseEditItem &e) {
        e.noteEdit()->textEdit()->setPlainText(QStringLiteral("First line\nSecond line"));
        e.commentEdit()->textEdit()->setPlainText(QStringLiteral("A comment"));
    });
    ASSERT_GT(id, 0);
    EXPECT_EQ(column(id, QStringLiteral("note_plain")).toString(), QStringLiteral("First line\nSecond line"));
    EXPECT_TRUE(column(id, QStringLiteral("note")).toByteArray().startsWith("{\\rtf"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from mv_task_comments where id_task=:id"), id), 1);

    auto editor = open(TItem::ItemTask, id);
    EXPECT_EQ(editor->noteEdit()->plainText(), QStringLiteral("First line\nSecond line"));
    EXPECT_TRUE(editor->commentsView()->toPlainText().contains(QStringLiteral("A comment")));
    EXPECT_TRUE(editor->commentEdit()->isEmpty());
    EXPECT_GT(editor->historyView()->topLevelItemCount(), 0);
    // Clearing the note stores nulls and logs the change.
    editor->noteEdit()->clear();
    editor->executeOk();
    EXPECT_FALSE(column(id, QStringLiteral("note")).isValid());
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from mv_task_log where id_task=:id and description containing "
                             "'Note'"),
              id),
        1);
}

TEST_F(ItemEditor, CalendarEntryFollowsDateAndTime)
{
    const qint64 plain = create(TItem::ItemTask, QStringLiteral("No dates"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from calendar_events where id_task=:id"), plain), 0);

    const qint64 id = create(TItem::ItemTask, QStringLiteral("All day"), [](TFrmBaseEditItem &e) {
        e.dateTimeCheck()->setChecked(true);
        e.allDayCheck()->setChecked(true);
        e.startDateEdit()->setDate(QDate(2026, 5, 4));
        e.finishDateEdit()->setDate(QDate(2026, 5, 4));
    });
    EXPECT_EQ(column(id, QStringLiteral("begin_date")).toDateTime(),
              QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
    EXPECT_EQ(column(id, QStringLiteral("end_date")).toDateTime(), QDateTime(QDate(2026, 5, 5), QTime(0, 0)));
    EXPECT_EQ(count(QStringLiteral("select count(*) from calendar_events where id_task=:id"), id), 1);
    {
        auto editor = open(TItem::ItemTask, id);
        EXPECT_EQ(editor->startDateEdit()->date(), QDate(2026, 5, 4));
        EXPECT_EQ(editor->finishDateEdit()->date(), QDate(2026, 5, 4));
        EXPECT_GT(editor->calendarEntryId(), 0);
        editor->dateTimeCheck()->setChecked(false);
        editor->executeOk();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from calendar_events where id_task=:id"), id), 0);
}

TEST_F(ItemEditor, CompletingARecurringTaskCreatesTheNextOccurrence)
{
    const qint64 id = create(TItem::ItemTask, QStringLiteral("Daily"), [](TFrmBaseEditItem &e) {
        e.dateTimeCheck()->setChecked(true);
        e.setRecurrenceEditor([](QTime &, double &, TRecurrenceManager &rule, bool) {
            rule.setActiveRuleKind(trkDayly1);
            rule.range().setStart(QDate(2026, 6, 1));
            return 1;
        });
        e.startTimeEdit()->setTime(QTime(10, 0));
        e.finishTimeEdit()->setTime(QTime(11, 0));
        e.editRecurrence();
        EXPECT_TRUE(e.recurring());
        EXPECT_FALSE(e.startDateEdit()->isEnabled());
        EXPECT_FALSE(e.recurrenceSummary().isEmpty());
    });
    ASSERT_GT(id, 0);
    EXPECT_EQ(column(id, QStringLiteral("is_recurrence")).toInt(), 1);
    EXPECT_FALSE(column(id, QStringLiteral("recurrence")).toByteArray().isEmpty());
    const QDateTime begin = column(id, QStringLiteral("begin_date")).toDateTime();
    EXPECT_EQ(begin, QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
    const int before = db.scalar(QStringLiteral("select count(*) from tasks where name='Daily'")).toInt();
    {
        auto editor = open(TItem::ItemTask, id);
        ASSERT_TRUE(editor->recurring());
        editor->completeSpin()->setValue(100);
        emit editor->completeSpin()->editingFinished();
        editor->executeOk();
        ASSERT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from tasks where name='Daily'")).toInt(), before + 1);

    // Switching Date&Time off clears the recurring flag.
    auto editor = open(TItem::ItemTask, id);
    editor->dateTimeCheck()->setChecked(false);
    EXPECT_FALSE(editor->recurring());
}

// A priority that is none of the six levels (an import or another program wrote it) is shown
// as its number and kept when other fields are saved; the next task shows only the levels.
TEST_F(ItemEditor, APriorityOffTheLevelsIsShownAndKept)
{
    const qint64 odd = create(TItem::ItemTask, QStringLiteral("Odd"));
    const qint64 plain = create(TItem::ItemTask, QStringLiteral("Plain"));
    db.execute(QStringLiteral("update tasks set priority = 600 where id = :id"),
               {{QStringLiteral("id"), odd}});

    auto editor = open(TItem::ItemTask, odd);
    QComboBox *priority = editor->priorityCombo();
    EXPECT_EQ(priority->currentText(), QStringLiteral("600"));
    EXPECT_EQ(priority->itemText(priority->currentIndex() - 1), QStringLiteral("High")) << "in its place";
    EXPECT_EQ(priority->itemText(priority->currentIndex() + 1), QStringLiteral("Normal"));
    editor->nameEdit()->setText(QStringLiteral("Odd, renamed"));
    editor->executeOk();
    EXPECT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(column(odd, QStringLiteral("name")).toString(), QStringLiteral("Odd, renamed"));
    EXPECT_EQ(column(odd, QStringLiteral("priority")).toInt(), 600);

    editor->load(plain);
    EXPECT_EQ(priority->count(), 6);
    EXPECT_EQ(priority->currentText(), QStringLiteral("Normal"));
}

TEST_F(ItemEditor, CopyWritesNewRowsAndLeavesTheSourceAlone)
{
    const qint64 ann = addUser(QStringLiteral("Ann"));
    const qint64 id = create(TItem::ItemTask, QStringLiteral("Source"), [&](TFrmBaseEditItem &e) {
        e.assignments().setChecked(rowOf(e.assignments(), ann), true);
        e.watchList().setChecked(rowOf(e.watchList(), ann), true);
    });
    auto copy = factory.create(TItem::ItemTask);
    copy->setEventManager(&db.bus);
    copy->loadCopy(id);
    EXPECT_EQ(copy->recordId(), 0);
    EXPECT_EQ(copy->nameEdit()->text(), QStringLiteral("Source"));
    copy->executeOk();
    const qint64 copied = copy->recordId();
    ASSERT_GT(copied, 0);
    ASSERT_NE(copied, id);
    EXPECT_NE(column(copied, QStringLiteral("task_number")), column(id, QStringLiteral("task_number")));
    for (qint64 task : {id, copied}) {
        EXPECT_EQ(count(QStringLiteral("select count(*) from assignments where id_task=:id"), task), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from task_watch where id_task=:id"), task), 1);
    }
}

} // namespace

namespace {
TEST_F(ItemEditor, EnterInTheNoteAddsALineAndEnterElsewhereSaves)
{
    auto editor = open(TItem::ItemTask);
    editor->show();
    editor->nameEdit()->setText(QStringLiteral("From the keyboard"));
    editor->pages()->setCurrentWidget(editor->notePage());
    editor->noteEdit()->textEdit()->setFocus();
    QTest::keyClicks(editor->noteEdit()->textEdit(), QStringLiteral("one"));
    QTest::keyClick(editor->noteEdit()->textEdit(), Qt::Key_Return);
    QTest::keyClicks(editor->noteEdit()->textEdit(), QStringLiteral("two"));
    EXPECT_EQ(editor->recordId(), 0) << "Enter in the note does not save";
    EXPECT_EQ(editor->noteEdit()->plainText(), QStringLiteral("one\ntwo"));
    editor->pages()->setCurrentWidget(editor->generalPage());
    editor->nameEdit()->setFocus();
    QTest::keyClick(editor->nameEdit(), Qt::Key_Return);
    ASSERT_GT(editor->recordId(), 0);
    EXPECT_EQ(column(editor->recordId(), QStringLiteral("note_plain")).toString(),
              QStringLiteral("one\ntwo"));
}
} // namespace

namespace {
// A changed reminder asks whether the kept recipients get the new time; completing the task
// switches its reminders off.
class ItemEditorReminderUpdate : public ItemEditorBase, public ::testing::TestWithParam<bool>
{
};

TEST_P(ItemEditorReminderUpdate, KeptRecipientsGetTheNewTimeOnlyWhenAskedFor)
{
    const bool yes = GetParam();
    const qint64 ann = addUser(QStringLiteral("Ann"));
    const qint64 id = create(TItem::ItemTask, QStringLiteral("Remind me"), [&](TFrmBaseEditItem &e) {
        e.dateTimeCheck()->setChecked(true);
        e.reminderCheck()->setChecked(true);
        e.beforeRadio()->click();
        checkRecipient(e, ann, true);
    });
    ASSERT_GT(id, 0);
    const QString time = QStringLiteral("select reminder_time from task_reminder_resource where id_task=:id");
    const QDateTime before = db.scalar(time, {{QStringLiteral("id"), id}}).toDateTime();
    {
        auto editor = open(TItem::ItemTask, id);
        db.dialogs.answer = yes;
        editor->leadTimeEdit()->setCurrentIndex(editor->leadTimeEdit()->findData(60));
        editor->executeOk();
        EXPECT_EQ(db.dialogs.questions, QStringList{TItem::UpdateReminderQuestion});
    }
    const QDateTime after = db.scalar(time, {{QStringLiteral("id"), id}}).toDateTime();
    if (yes)
        EXPECT_EQ(after, before.addSecs(-55 * 60));
    else
        EXPECT_EQ(after, before);
    {
        auto editor = open(TItem::ItemTask, id);
        editor->completeSpin()->setValue(100);
        emit editor->completeSpin()->editingFinished();
        editor->executeOk();
    }
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from task_reminder_resource where id_task=:id and is_active=1"),
              id),
        0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from task_reminder_resource where id_task=:id"), id), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, ItemEditorReminderUpdate, ::testing::Bool());

TEST_F(ItemEditor, TheNotificationNameOfALongTaskIsCut)
{
    const QString name = QString(250, QLatin1Char('n'));
    const qint64 id = create(TItem::ItemTask, name);
    ASSERT_GT(id, 0);
    const QString stored =
        db.scalar(QStringLiteral("select name from events where id_task=:id"), {{QStringLiteral("id"), id}})
            .toString();
    EXPECT_TRUE(stored.endsWith(QString(197, QLatin1Char('n')) + QStringLiteral("...")))
        << stored.toStdString();
    EXPECT_TRUE(stored.startsWith(
        QStringLiteral("[ %1 ]").arg(column(id, QStringLiteral("task_number")).toLongLong())));
}
} // namespace

namespace {
QPushButton *buttonOf(QWidget *page, const QString &text)
{
    for (QPushButton *b : page->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST_F(ItemEditor, AttachmentCommandsFollowTheFocusedAttachment)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plan");
    }
    const qint64 id = create(TItem::ItemTask, QStringLiteral("With files"), [&](TFrmBaseEditItem &e) {
        e.addAttachment(true, path, QStringLiteral("stored"));
    });
    ASSERT_GT(id, 0);
    auto editor = open(TItem::ItemTask, id);
    QWidget *page = editor->attachmentsPage();
    QPushButton *edit = buttonOf(page, QStringLiteral("&Edit Attachment"));
    QPushButton *del = buttonOf(page, QStringLiteral("&Delete Attachment"));
    QPushButton *save = buttonOf(page, QStringLiteral("&Save..."));
    ASSERT_TRUE(edit && del && save);
    auto *view = page->findChild<QTableView *>(QStringLiteral("Attachments"));
    ASSERT_NE(view, nullptr);
    view->setCurrentIndex(QModelIndex());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    view->setCurrentIndex(view->model()->index(0, 0));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(save->isEnabled()) << "a stored, unchanged file can be saved";
    // A link, and a file not stored yet, have nothing to save.
    editor->addAttachment(false, QStringLiteral("https://example.org/plan"), {});
    EXPECT_TRUE(del->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    editor->addAttachment(true, path, {});
    EXPECT_FALSE(save->isEnabled());
}
} // namespace

namespace {
// The root group is no folder of its own: asked for it by id, each editor says so at once and
// stays a new item, instead of showing the root and failing when saving it.
class ItemEditorRoot : public ItemEditorBase, public ::testing::TestWithParam<int>
{
};

TEST_P(ItemEditorRoot, RefusesTheRootGroupWithAClearMessage)
{
    const qint64 root = db.dm.rootTaskId();
    const QString name = column(root, QStringLiteral("name")).toString();
    for (bool copy : {false, true}) {
        db.dialogs.infos.clear();
        auto editor = factory.create(GetParam());
        editor->setEventManager(&db.bus);
        if (copy)
            editor->loadCopy(root);
        else
            editor->load(root);
        EXPECT_EQ(editor->recordId(), 0);
        EXPECT_EQ(db.dialogs.infos, QStringList{TFrmBaseEditItem::RootGroupText}) << copy;
        EXPECT_NE(editor->nameEdit()->text(), name) << "nothing of the root is shown";
        // No lock is left on the root while the editor lives: a rename of it goes through.
        const QString renamed = name + (copy ? QStringLiteral(" 2") : QStringLiteral(" 1"));
        db.execute(QStringLiteral("update tasks set name=:n where id=:id"),
                   {{QStringLiteral("n"), renamed}, {QStringLiteral("id"), root}});
        EXPECT_EQ(column(root, QStringLiteral("name")).toString(), renamed);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ItemEditorRoot,
                         ::testing::Values(int(TItem::ItemFolder), int(TItem::ItemTask), int(TItem::ItemToDo),
                                           int(TItem::ItemCalendarEvent)));
} // namespace
