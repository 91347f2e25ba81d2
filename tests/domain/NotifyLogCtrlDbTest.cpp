#include "data/OvEvents.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "domain/notify/OvNotifyCheck.h"
#include "domain/notify/OvNotifyEventsRows.h"
#include "tests/domain/NotifyDbTestSupport.h"

#include <QList>

namespace {

struct TDelivery
{
    qint64 resource = 0;
    int isReading = -1;
    int isNew = -1;
    QString title;
    QString description;
    qint64 task = 0;
    qint64 owner = 0;
};

class TRecordingPresenter : public TOvNotifyPresenter
{
public:
    void showNewNotifications(const TOvNewNotifications &news) override
    {
        shown.append(news);
        if (whileShowing)
            std::exchange(whileShowing, {})();
    }
    QList<TOvNewNotifications> shown;
    // Runs once while the balloon is up, between counting and marking.
    std::function<void()> whileShowing;
};

class NotifyLogCtrlDb : public TNotifyDbFixture
{
protected:
    void SetUp() override
    {
        TNotifyDbFixture::SetUp();
        subscribe(Admin);
        ann = addUser(QStringLiteral("Ann"));
        carl = addUser(QStringLiteral("Carl"), {QStringLiteral("comment")});
    }

    // Every delivery as the notifications panel's view shows it, by resource.
    QList<TDelivery> deliveries()
    {
        if (!dm.tr_r().isActive())
            dm.tr_r().start();
        TFbQuery query(dm.tr_r());
        query.execute(
            QStringLiteral("select M.ID_RESOURCE, M.IS_READING, ER.IS_NEW, M.DISP_EVENT, M.DESCRIPTION, "
                           "M.ID_TASK, M.ID_OWNER from MV_EVENTS_RESOURCES M join EVENTS_RESOURCES ER "
                           "on ER.ID = M.ID order by M.ID_RESOURCE"));
        QList<TDelivery> rows;
        while (query.next()) {
            rows.append(TDelivery{query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toInt(),
                                  query.value(3).toString(), query.value(4).toString(),
                                  query.value(5).toLongLong(), query.value(6).toLongLong()});
        }
        return rows;
    }

    int count(const QString &sql, const QVariantMap &params = {}) { return scalar(sql, params).toInt(); }

    TOvNotifyLogDbSource source{dm, session};
    TNotifyLogCtrl ctrl{source, QLocale(QLocale::German, QLocale::Germany)};
    qint64 ann = 0;
    qint64 carl = 0;
};

} // namespace

TEST_F(NotifyLogCtrlDb, AChangeReachesSubscribersUnreadAndTheAuthorAsRead)
{
    const qint64 task = addTask(QStringLiteral("Plan: launch"), ann);
    assign(task, carl);
    const qint64 number =
        scalar(QStringLiteral("select task_number from tasks where id=:id"), {{"id", task}}).toLongLong();

    ctrl.compareName(QStringLiteral("Plan"), QStringLiteral("Plan: launch"));
    ctrl.comparePriority(500, 700);
    QStringList batch;
    ctrl.writeChangeLog(task, batch, -1, {{Admin, QStringLiteral("Administrator")}});
    runBatch(batch);

    const QList<TDelivery> rows = deliveries();
    // Carl subscribes only to comments and gets nothing of a name and priority change.
    ASSERT_EQ(rows.size(), 2);
    const QString title = QStringLiteral("[ %1 ] Plan: launch").arg(number);
    const QString description = QStringLiteral("Name: Plan -> Plan: launch\r\nPriority: Normal -> High");
    EXPECT_EQ(rows[0].resource, Admin);
    EXPECT_EQ(rows[0].isReading, 1);
    EXPECT_EQ(rows[0].isNew, 0);
    EXPECT_EQ(rows[1].resource, ann);
    EXPECT_EQ(rows[1].isReading, 0);
    EXPECT_EQ(rows[1].isNew, 1);
    for (const TDelivery &row : rows) {
        EXPECT_EQ(row.title, title);
        EXPECT_EQ(row.description, description);
        EXPECT_EQ(row.task, task);
        EXPECT_EQ(row.owner, Admin);
    }

    EXPECT_EQ(count(QStringLiteral("select count(*) from task_log where id_task=:t and id_resource=2"),
                    {{"t", task}}),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from task_log_s S join task_log L on L.id=S.id_task_log "
                                   "where L.id_task=:t and S.field_name in ('name','priority')"),
                    {{"t", task}}),
              2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from events_event_types")), 2);

    // The author's panel stays empty; Ann's shows the change until she reads it.
    TOvNotifyEventsRows panel;
    panel.setRootTaskId(dm.rootTaskId());
    panel.setCurrentUser(Admin);
    EXPECT_EQ(count(QStringLiteral("select count(*) from (%1)").arg(panel.selectText())), 0);
    panel.setCurrentUser(ann);
    EXPECT_EQ(count(QStringLiteral("select count(*) from (%1)").arg(panel.selectText())), 1);
    panel.setLinkToTask(true);
    panel.setFocusedTask(task);
    EXPECT_EQ(count(QStringLiteral("select count(*) from (%1)").arg(panel.selectText())), 1);
    panel.setFocusedTask(dm.rootTaskId());
    EXPECT_EQ(count(QStringLiteral("select count(*) from (%1)").arg(panel.selectText())), 0);
    panel.setLinkToTask(false);

    const qint64 annRow =
        scalar(QStringLiteral("select id from events_resources where id_resource=:r"), {{"r", ann}})
            .toLongLong();
    runBatch({TOvNotifyEventsRows::markAsReadStatement(ann, annRow)});
    EXPECT_EQ(count(QStringLiteral("select count(*) from (%1)").arg(panel.selectText())), 0);
    panel.setShowUnreadOnly(false);
    EXPECT_EQ(count(QStringLiteral("select count(*) from (%1)").arg(panel.selectText())), 1);
}

TEST_F(NotifyLogCtrlDb, ACommentReachesTheAssigneeWhoSubscribesToComments)
{
    const qint64 task = addTask(QStringLiteral("Review"), ann);
    assign(task, carl);
    ctrl.commentChanged();
    QStringList batch;
    ctrl.writeChangeLog(task, batch, -1);
    runBatch(batch);

    const QList<TDelivery> rows = deliveries();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].resource, ann);
    EXPECT_EQ(rows[1].resource, carl);
    EXPECT_EQ(rows[1].description, QStringLiteral("Comment has been changed"));
    EXPECT_EQ(rows[1].isReading, 0);
}

TEST_F(NotifyLogCtrlDb, ADraftTaskNotifiesNobody)
{
    const qint64 task = addTask(QStringLiteral("Sketch"), ann, QStringLiteral("Draft"));
    ctrl.compareName(QStringLiteral("Old"), QStringLiteral("Sketch"));
    QStringList batch;
    ctrl.writeChangeLog(task, batch, -1);
    runBatch(batch);

    const QList<TDelivery> rows = deliveries();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].resource, ann);
    EXPECT_EQ(rows[0].isReading, 1);
    EXPECT_EQ(rows[0].isNew, 0);
}

TEST_F(NotifyLogCtrlDb, AnEmptyChangeWritesTheNotificationButNoHistory)
{
    const qint64 task = addTask(QStringLiteral("Quiet"), ann);
    QStringList batch;
    ctrl.writeChangeLog(task, batch, 0);
    runBatch(batch);

    EXPECT_EQ(count(QStringLiteral("select count(*) from task_log where id_task=:t"), {{"t", task}}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from events where id_task=:t and description=''"),
                    {{"t", task}}),
              1);
    // Without any kind the notification reaches nobody.
    EXPECT_TRUE(deliveries().isEmpty());
}

TEST_F(NotifyLogCtrlDb, WatchersOfTheTaskAreNotifiedAndLongNamesAreCut)
{
    const QString longName = QString(197, QLatin1Char('n')) + QStringLiteral("X");
    const qint64 task = addTask(longName, Admin);
    const qint64 watcher = addUser(QStringLiteral("Wendy"));
    exec(QStringLiteral("insert into task_watch (id_task, id_resource_watch) values (:t, :w)"),
         {{"t", task}, {"w", watcher}});

    ctrl.attachmentChanged();
    QStringList batch;
    ctrl.writeChangeLog(task, batch, -1);
    runBatch(batch);

    const QList<TDelivery> rows = deliveries();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].resource, watcher);
    EXPECT_EQ(rows[1].isReading, 0);
    EXPECT_TRUE(rows[1].title.endsWith(QString(197, QLatin1Char('n')) + QStringLiteral("...")));
    EXPECT_FALSE(rows[1].title.contains(QLatin1Char('X')));
}

TEST_F(NotifyLogCtrlDb, GivenKindsDecideTheDelivery)
{
    const qint64 task = addTask(QStringLiteral("Typed"), ann);
    const qint64 commentKind =
        scalar(QStringLiteral("select id from event_types where task_log_fn='comment'")).toLongLong();
    QStringList batch;
    ctrl.addChange(QStringLiteral("name"), QStringLiteral("Name: a -> b"));
    ctrl.writeEvent(batch, QStringLiteral("[ 1 ] Typed"), -1, 0, {commentKind}, task,
                    {{ann, QString()}, {carl, QString()}}, QStringLiteral("Typed"));
    runBatch(batch);
    const QList<TDelivery> rows = deliveries();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].resource, ann);
    EXPECT_EQ(rows[1].resource, carl);
}

TEST_F(NotifyLogCtrlDb, TheCheckAnnouncesNewDeliveriesOnceAndMarksThem)
{
    const qint64 task = addTask(QStringLiteral("Ship"), ann);
    TOvEventManager events;
    TOvEventListener panel;
    QList<TOvEvent> heard;
    panel.onEvent = [&](TOvEventListener &, const TOvEvent &event) { heard.append(event); };
    events.attach(panel);
    TRecordingPresenter presenter;
    TOvNotifySound sound{true, QStringLiteral("/usr/share/orvanplan/sounds/notification.wav")};
    TOvNotifyCheck check(dm, session, events, presenter, [&] { return sound; });

    for (const QString &name : {QStringLiteral("Ship it"), QStringLiteral("Ship it now")}) {
        ctrl.clearChanges();
        ctrl.compareName(QStringLiteral("Ship"), name);
        QStringList batch;
        ctrl.writeChangeLog(task, batch, 0);
        runBatch(batch);
    }

    // The administrator wrote both changes: nothing new for him.
    EXPECT_EQ(check.checkNow(), 0);
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_TRUE(heard.isEmpty());

    session.currentUserId = ann;
    EXPECT_EQ(check.checkNow(), 2);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].title, QStringLiteral("New notification"));
    EXPECT_EQ(presenter.shown[0].text, QStringLiteral("You have a new notification(2)"));
    EXPECT_EQ(presenter.shown[0].timeoutMs, 10000);
    // The titles of both, for the popup.
    ASSERT_EQ(presenter.shown[0].titles.size(), 2);
    for (const QString &title : presenter.shown[0].titles)
        EXPECT_TRUE(title.endsWith(QStringLiteral("] Ship"))) << title.toStdString();
    EXPECT_TRUE(presenter.shown[0].playSound);
    EXPECT_EQ(presenter.shown[0].soundFile, sound.file);
    EXPECT_EQ(heard, QList<TOvEvent>({{OvEventCode::NewNotifications, -1}}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from events_resources where id_resource=:r and is_new=1"),
                    {{"r", ann}}),
              0);
    // Announced, but still unread in the panel.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from events_resources where id_resource=:r and is_reading=0"),
              {{"r", ann}}),
        2);

    EXPECT_EQ(check.checkNow(), 0);
    EXPECT_EQ(presenter.shown.size(), 1);

    // A sound switched off is not played.
    sound.enabled = false;
    ctrl.clearChanges();
    ctrl.compareName(QStringLiteral("a"), QStringLiteral("b"));
    QStringList batch;
    session.currentUserId = Admin;
    ctrl.writeChangeLog(task, batch, 0);
    runBatch(batch);
    session.currentUserId = ann;
    EXPECT_EQ(check.checkNow(), 1);
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_FALSE(presenter.shown[1].playSound);
    EXPECT_TRUE(presenter.shown[1].soundFile.isEmpty());

    runBatch({TOvNotifyEventsRows::markAllAsReadStatement(ann)});
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from events_resources where id_resource=:r and is_reading=0"),
              {{"r", ann}}),
        0);
}

TEST_F(NotifyLogCtrlDb, ADeliveryArrivingDuringTheCheckIsAnnouncedByTheNextOne)
{
    const qint64 task = addTask(QStringLiteral("Ship"), ann);
    TOvEventManager events;
    TRecordingPresenter presenter;
    TOvNotifyCheck check(dm, session, events, presenter, {});
    auto change = [&](const QString &from, const QString &to) {
        ctrl.clearChanges();
        ctrl.compareName(from, to);
        QStringList batch;
        ctrl.writeChangeLog(task, batch, 0);
        runBatch(batch);
    };
    change(QStringLiteral("Ship"), QStringLiteral("Ship it"));

    session.currentUserId = ann;
    presenter.whileShowing = [&] {
        session.currentUserId = Admin;
        change(QStringLiteral("Ship it"), QStringLiteral("Ship it now"));
        session.currentUserId = ann;
    };
    EXPECT_EQ(check.checkNow(), 1);
    // The later delivery was neither counted nor marked: the next check announces it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from events_resources where id_resource=:r and is_new=1"),
                    {{"r", ann}}),
              1);
    EXPECT_EQ(check.checkNow(), 1);
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(presenter.shown[1].text, QStringLiteral("You have a new notification(1)"));
}

TEST_F(NotifyLogCtrlDb, TheCheckTimerRunsOnlyWhenStarted)
{
    TOvEventManager events;
    TRecordingPresenter presenter;
    TOvNotifyCheck check(dm, session, events, presenter, {});
    EXPECT_FALSE(check.isChecking());
    EXPECT_EQ(check.checkPeriod(), TOvNotifyCheck::DefaultPeriodMs);
    check.startChecking(true);
    EXPECT_TRUE(check.isChecking());
    check.setCheckPeriod(30000);
    EXPECT_EQ(check.checkPeriod(), 30000);
    EXPECT_TRUE(check.isChecking());
    check.startChecking(false);
    EXPECT_FALSE(check.isChecking());

    dm.disconnect();
    EXPECT_EQ(check.checkNow(), 0);
}

TEST_F(NotifyLogCtrlDb, TheCheckNamesTheNewestThreeOfWhatItFound)
{
    TOvEventManager events;
    TRecordingPresenter presenter;
    TOvNotifyCheck check(dm, session, events, presenter, {});
    for (int i = 1; i <= 5; ++i) {
        const qint64 task = addTask(QStringLiteral("Step %1").arg(i), ann);
        ctrl.clearChanges();
        ctrl.comparePriority(500, 700);
        QStringList batch;
        ctrl.writeChangeLog(task, batch, 0);
        runBatch(batch);
    }
    session.currentUserId = ann;
    EXPECT_EQ(check.checkNow(), 5);
    ASSERT_EQ(presenter.shown.size(), 1);
    const QStringList &titles = presenter.shown[0].titles;
    ASSERT_EQ(titles.size(), TOvNewNotifications::MaxTitles);
    EXPECT_TRUE(titles[0].endsWith(QStringLiteral("] Step 5")));
    EXPECT_TRUE(titles[1].endsWith(QStringLiteral("] Step 4")));
    EXPECT_TRUE(titles[2].endsWith(QStringLiteral("] Step 3")));
}

TEST_F(NotifyLogCtrlDb, ACheckAskedForDuringACheckDoesNothing)
{
    const qint64 task = addTask(QStringLiteral("Nested"), ann);
    TOvEventManager events;
    TRecordingPresenter presenter;
    TOvNotifyCheck check(dm, session, events, presenter, {});
    ctrl.comparePriority(500, 700);
    QStringList batch;
    ctrl.writeChangeLog(task, batch, 0);
    runBatch(batch);
    session.currentUserId = ann;
    // The alert's event loop lets the timer or a database event ask again.
    int nested = -1;
    presenter.whileShowing = [&] { nested = check.checkNow(); };
    EXPECT_EQ(check.checkNow(), 1);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(check.checkNow(), 0) << "announced once";
}
