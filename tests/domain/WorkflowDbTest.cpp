#include "data/OvEvents.h"
#include "data/OvPermissions.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "domain/notify/OvNotifyLogSource.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "domain/workflow/OvChangeStatusRun.h"
#include "domain/workflow/OvDefaultStatusImages.h"
#include "domain/workflow/OvStatusEditData.h"
#include "domain/workflow/OvWorkflow.h"
#include "shared/OvDateTime.h"
#include "tests/domain/NotifyDbTestSupport.h"
#include "tests/support/OvGTest.h"

#include <QDomDocument>

#include <memory>

namespace {

class TRecordingDialogs : public TOvSilentDialogs
{
public:
    void information(const QString &text) override { infos.append(text); }
    QStringList infos;
};

// The seeded workflow of a new database, the status cache over it and the change-status run
// with a change-log writer and a recorded bus.
class WorkflowDb : public TNotifyDbFixture
{
protected:
    void SetUp() override
    {
        TNotifyDbFixture::SetUp();
        statuses.load();
        listener.onEnd = [this](TOvEventListener &) { deliveries.append(current), current.clear(); };
        listener.onEvent = [this](TOvEventListener &, const TOvEvent &e) {
            current.append(QStringLiteral("%1:%2").arg(e.code).arg(e.value));
        };
        bus.attach(listener);
        changeLog.setStatusLookup([this](qint64 id) { return statuses.statusNames(id); });
        run.setEvents(&bus);
        run.setChangeLog(&changeLog);
    }

    qint64 status(const char *name)
    {
        for (int i = 0; i < statuses.statusCount(); ++i) {
            if (statuses.statusAt(i)->name == QLatin1String(name))
                return statuses.statusAt(i)->id;
        }
        return -1;
    }

    qint64 task(const QString &name, const QString &statusName, int complete)
    {
        const qint64 id = addTask(name, Admin, statusName);
        exec(QStringLiteral("update tasks set complete=:c where id=:id"), {{"c", complete}, {"id", id}});
        return id;
    }

    QVariant column(qint64 taskId, const char *name)
    {
        dm.tr_r().commit();
        return scalar(QStringLiteral("select %1 from tasks where id=:id").arg(QLatin1String(name)),
                      {{"id", taskId}});
    }

    qint64 count(const QString &sql, const QVariantMap &params = {})
    {
        dm.tr_r().commit();
        return scalar(sql, params).toLongLong();
    }

    QString event(quint8 code, qint64 id) const { return QStringLiteral("%1:%2").arg(code).arg(id); }

    TRecordingDialogs messages;
    TOvStatusManager statuses{&dm.tr_r()};
    TOvNotifyLogDbSource source{dm, session};
    TNotifyLogCtrl changeLog{source};
    TOvEventManager bus;
    TOvEventListener listener;
    QStringList current;
    QList<QStringList> deliveries;
    TOvChangeStatusRun run{dm, Admin, messages};
};

TEST_F(WorkflowDb, TheCacheHoldsTheSeededWorkflow)
{
    ASSERT_EQ(statuses.groupCount(), 1);
    EXPECT_EQ(statuses.groupAt(0)->name, QStringLiteral("Default"));
    EXPECT_TRUE(statuses.groupAt(0)->isActive);
    ASSERT_EQ(statuses.statusCount(), 6);
    QStringList names;
    for (int i = 0; i < statuses.groupAt(0)->statusCount(); ++i)
        names.append(statuses.groupAt(0)->statusAt(i)->name);
    EXPECT_EQ(names, QStringList({"Draft", "Created", "In Progress", "Cancelled", "Completed", "Verified"}));
    const TOvStatusGroup *group = statuses.groupAt(0);
    EXPECT_EQ(statuses.statusForComplete(0, group)->name, QStringLiteral("Created"));
    EXPECT_EQ(statuses.statusForComplete(42, group)->name, QStringLiteral("In Progress"));
    EXPECT_EQ(statuses.statusForComplete(100, group)->name, QStringLiteral("Completed"));
    const TOvStatusData *draft = statuses.findStatus(status("Draft"));
    EXPECT_TRUE(draft->isDraftMode);
    EXPECT_FALSE(draft->isCompleteRelated);
    EXPECT_EQ(draft->color, TOvStatusData::NoColor);
    EXPECT_EQ(statuses.imageIndexOf(draft->id), -1);
}

TEST_F(WorkflowDb, DefaultPicturesAndColoursReachTheCache)
{
    dm.ensureDefaultStatusImages(OvDefaultStatusImages::bitmaps());
    exec(QStringLiteral("update statuses set color=:c where id=:id"),
         {{"c", int(TOvStatusData::WindowTextColor)}, {"id", status("Verified")}});
    statuses.load();
    ASSERT_EQ(statuses.images().size(), 6);
    EXPECT_EQ(statuses.imageIndexOf(status("Draft")), 0);
    EXPECT_EQ(statuses.imageIndexOf(status("Verified")), 5);
    EXPECT_EQ(statuses.findStatus(status("Verified"))->color, TOvStatusData::WindowTextColor);
    EXPECT_EQ(statuses.findStatus(status("Completed"))->bitmap.size(), QSize(16, 16));
}

TEST_F(WorkflowDb, ChangingToCompletedFinishesTasksAndSwitchesRemindersOff)
{
    const qint64 fresh = task(QStringLiteral("Fresh"), QStringLiteral("Created"), 0);
    const qint64 busy = task(QStringLiteral("Busy"), QStringLiteral("In Progress"), 40);
    exec(QStringLiteral(
             "insert into task_reminder_resource (id_task, id_resource, reminder_time, is_active) values "
             "(:t, 2, current_timestamp, 1)"),
         {{"t", busy}});

    const TOvChangeStatusRun::TResult result = run.run(status("Completed"), {fresh, busy, fresh});
    EXPECT_TRUE(result.committed);
    EXPECT_EQ(result.changed, QList<qint64>({fresh, busy}));
    EXPECT_TRUE(result.skipped.isEmpty());
    for (qint64 id : {fresh, busy}) {
        EXPECT_EQ(column(id, "id_status").toLongLong(), status("Completed"));
        EXPECT_EQ(column(id, "complete").toInt(), 100);
    }
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from task_reminder_resource where id_task=:t and is_active=1"),
              {{"t", busy}}),
        0);
    // History: the status and the completion of each task.
    EXPECT_EQ(count(QStringLiteral("select count(*) from task_log_s S join task_log L on L.id=S.id_task_log "
                                   "where L.id_task=:t and S.field_name in ('id_status','complete')"),
                    {{"t", busy}}),
              2);
    EXPECT_EQ(deliveries, QList<QStringList>({{event(9, fresh), event(9, busy)}}));
    EXPECT_TRUE(messages.infos.isEmpty());
    EXPECT_FALSE(dm.tr_w().isActive());
}

TEST_F(WorkflowDb, ANotTiedStatusKeepsTheCompletionAndItsLogHasNoCompletion)
{
    const qint64 id = task(QStringLiteral("Busy"), QStringLiteral("In Progress"), 40);
    run.run(status("Cancelled"), {id});
    EXPECT_EQ(column(id, "complete").toInt(), 40);
    EXPECT_EQ(count(QStringLiteral("select count(*) from task_log_s S join task_log L on L.id=S.id_task_log "
                                   "where L.id_task=:t and S.field_name='complete'"),
                    {{"t", id}}),
              0);
}

TEST_F(WorkflowDb, NothingChangedCommitsAndAnnouncesNothing)
{
    const qint64 id = task(QStringLiteral("Done"), QStringLiteral("Completed"), 100);
    const qint64 folder = dm.nextId();
    exec(QStringLiteral("insert into tasks (id, id_parent, name, task_type) values (:id, :p, 'Folder', 1)"),
         {{"id", folder}, {"p", dm.rootTaskId()}});
    const TOvChangeStatusRun::TResult result = run.run(status("Completed"), {id, folder});
    EXPECT_FALSE(result.committed);
    EXPECT_TRUE(result.changed.isEmpty());
    EXPECT_TRUE(deliveries.isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from task_log where id_task=:t"), {{"t", id}}), 0);
    EXPECT_FALSE(dm.tr_w().isActive());
}

TEST_F(WorkflowDb, TasksTheUserMayNotEditAreSkippedAndReported)
{
    const qint64 user = addUser(QStringLiteral("Clerk"));
    const qint64 open = task(QStringLiteral("Open"), QStringLiteral("Created"), 0);
    const qint64 locked = task(QStringLiteral("Locked"), QStringLiteral("Created"), 0);
    exec(QStringLiteral("insert into task_ag (id_task, id_ag, access_type, is_data) values (:t, 3, 2, 0)"),
         {{"t", locked}});
    dm.tr_r().commit();
    ASSERT_TRUE(TOvPermissions(dm).checkEditable(open, user));
    ASSERT_FALSE(TOvPermissions(dm).checkEditable(locked, user));

    TOvChangeStatusRun clerk(dm, user, messages);
    clerk.setEvents(&bus);
    const TOvChangeStatusRun::TResult result = clerk.run(status("In Progress"), {open, locked});
    EXPECT_EQ(result.changed, QList<qint64>({open}));
    EXPECT_EQ(result.skipped, QList<qint64>({locked}));
    EXPECT_EQ(column(open, "complete").toInt(), 1);
    EXPECT_EQ(column(locked, "id_status").toLongLong(), status("Created"));
    EXPECT_EQ(messages.infos, QStringList({TOvChangeStatusRun::SkippedText}));

    // Only refused tasks: nothing changed, nothing to report.
    messages.infos.clear();
    clerk.run(status("Completed"), {locked});
    EXPECT_TRUE(messages.infos.isEmpty());
}

TEST_F(WorkflowDb, AFailingStatementRollsEverythingBack)
{
    const qint64 first = task(QStringLiteral("First"), QStringLiteral("Created"), 0);
    const qint64 second = task(QStringLiteral("Second"), QStringLiteral("Created"), 0);
    // The second task's recurrence fails: the first task's change must not stay either.
    exec(QStringLiteral("update tasks set is_recurrence=1, recurrence=:r where id=:id"),
         {{"r", QByteArray("not a pattern")}, {"id", second}});
    EXPECT_THROW(run.run(status("Completed"), {first, second}), TOvError);
    EXPECT_EQ(column(first, "id_status").toLongLong(), status("Created"));
    EXPECT_EQ(column(first, "complete").toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from task_log where id_task=:t"), {{"t", first}}), 0);
    EXPECT_TRUE(deliveries.isEmpty());
    EXPECT_FALSE(dm.tr_w().isActive());
    EXPECT_EQ(bus.lockCount(), 0);
}

TEST_F(WorkflowDb, ARecurringTaskRollsToItsNextOccurrence)
{
    const QDate start(2024, 3, 5);
    auto document = std::make_shared<QDomDocument>();
    TRecurrenceManager rule(start, QLocale(QLocale::English, QLocale::UnitedStates));
    rule.setXMLDoc(document);
    rule.range().setKind(trrEndAfterNOccurrences);
    rule.range().setCount(3); // daily: 5, 6 and 7 March
    const qint64 id = task(QStringLiteral("Daily report"), QStringLiteral("In Progress"), 50);
    exec(QStringLiteral(
             "update tasks set is_recurrence=1, recurrence=:r, begin_date=:b, end_date=:e where id=:id"),
         {{"r", rule.saveToBytes()},
          {"b", QDateTime(start, QTime(9, 0))},
          {"e", QDateTime(start, QTime(12, 0))},
          {"id", id}});

    const TOvChangeStatusRun::TResult result = run.run(status("Completed"), {id});
    ASSERT_EQ(result.created.size(), 1);
    const qint64 next = result.created.first();
    EXPECT_EQ(column(next, "begin_date").toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(9, 0)));
    EXPECT_EQ(column(next, "end_date").toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(12, 0)));
    EXPECT_EQ(column(next, "complete").toInt(), 0);
    EXPECT_EQ(column(id, "is_recurrence").toInt(), 0);
    EXPECT_EQ(deliveries, QList<QStringList>({{event(9, id), event(7, next)}}));
}

TEST_F(WorkflowDb, LongBatchesShowTheBusyMessage)
{
    class TBusyDialogs : public TOvSilentDialogs
    {
    public:
        void showBusy(const QString &text) override { shown.append(QStringLiteral("show ") + text); }
        void updateBusy(const QString &text) override { shown.append(QStringLiteral("update ") + text); }
        void hideBusy(bool) override { shown.append(QStringLiteral("hide")); }
        QStringList shown;
    } busy;
    QList<qint64> ids;
    for (int i = 0; i < 8; ++i)
        ids.append(task(QStringLiteral("T%1").arg(i), QStringLiteral("Created"), 0));
    TOvChangeStatusRun quiet(dm, Admin, busy);
    quiet.setChangeLog(&changeLog);
    quiet.run(status("Completed"), ids);
    ASSERT_FALSE(busy.shown.isEmpty());
    EXPECT_EQ(busy.shown.first(), QStringLiteral("show Processing request to database server(0 %)"));
    EXPECT_EQ(busy.shown.last(), QStringLiteral("hide"));
}

} // namespace

namespace {

TEST_F(WorkflowDb, TheOnlyActiveWorkflowCannotBeSwitchedOffButAnotherCan)
{
    const qint64 defaults = statuses.groupAt(0)->id;
    TOvWorkflowEditData data;
    data.name = QStringLiteral("Default");
    data.isActive = false;
    const TOvCheck refused = data.validate(dm.tr_r(), defaults);
    EXPECT_EQ(refused.message, TOvWorkflowEditData::KeepOneActiveText);
    EXPECT_EQ(refused.control, QStringLiteral("eActive"));
    EXPECT_TRUE(data.validate(dm.tr_r(), -1).ok()); // a new inactive workflow

    const qint64 second = dm.nextId();
    exec(QStringLiteral("insert into status_groups (id, name, is_active) values (:id, 'Second', 1)"),
         {{"id", second}});
    dm.tr_r().commit();
    EXPECT_TRUE(data.validate(dm.tr_r(), defaults).ok());
    data.name.clear();
    EXPECT_EQ(data.validate(dm.tr_r(), defaults).message, QStringLiteral("You need to fill 'Name'"));
}

TEST_F(WorkflowDb, StatusesAndWorkflowsInUseAreNotDeleted)
{
    const qint64 second = dm.nextId();
    exec(QStringLiteral("insert into status_groups (id, name, is_active) values (:id, 'Second', 1)"),
         {{"id", second}});
    const qint64 spare = dm.nextId();
    exec(QStringLiteral("insert into statuses (id, name, id_status_group) values (:id, 'Spare', :g)"),
         {{"id", spare}, {"g", second}});
    task(QStringLiteral("Busy"), QStringLiteral("In Progress"), 10);
    dm.tr_r().commit();
    bool dropped = false;
    EXPECT_EQ(TOvWorkflowDeleteCheck::deletableStatuses(dm.tr_r(), {status("In Progress"), spare}, &dropped),
              QList<qint64>({spare}));
    EXPECT_TRUE(dropped);
    EXPECT_EQ(TOvWorkflowDeleteCheck::deletableStatuses(dm.tr_r(), {spare}, &dropped),
              QList<qint64>({spare}));
    EXPECT_FALSE(dropped);
    const qint64 defaults = statuses.groupAt(0)->id;
    EXPECT_EQ(TOvWorkflowDeleteCheck::deletableWorkflows(dm.tr_r(), {defaults, second}, &dropped),
              QList<qint64>({second}));
    EXPECT_TRUE(dropped);
}

TEST_F(WorkflowDb, AStatusIsLoadedAndItsPictureStored)
{
    const qint64 id = status("In Progress");
    TOvStatusEditData data = TOvStatusEditData::load(dm.tr_r(), id);
    EXPECT_EQ(data.name, QStringLiteral("In Progress"));
    EXPECT_FALSE(data.strongValueChosen);
    EXPECT_EQ(data.rangeMin, 1);
    EXPECT_EQ(data.rangeMax, 99);
    EXPECT_EQ(data.ocxmlStatus, 1);
    EXPECT_THROW(TOvStatusEditData::load(dm.tr_r(), 424242), TOvError);

    dm.tr_w().start();
    TOvStatusEditData::saveBitmap(dm.tr_w(), id, OvDefaultStatusImages::images().at(2));
    dm.tr_w().commit();
    dm.tr_r().commit();
    EXPECT_EQ(TOvStatusEditData::load(dm.tr_r(), id).bitmap.size(), QSize(16, 16));
    dm.tr_w().start();
    TOvStatusEditData::saveBitmap(dm.tr_w(), id, QImage());
    dm.tr_w().commit();
    dm.tr_r().commit();
    EXPECT_TRUE(TOvStatusEditData::load(dm.tr_r(), id).bitmap.isNull());
}

} // namespace
