#pragma once

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "domain/notify/OvDatabaseEvents.h"
#include "domain/notify/OvNotifyCheck.h"
#include "domain/notify/OvNotifyLogSource.h"
#include "fb/FbEventListener.h"
#include "fb/FbQuery.h"
#include "shared/OvClock.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/panels/OvNotifyEventsCtrl.h"
#include "ui/reminders/FrmReminder.h"
#include "ui/reminders/ReminderCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Two clients of one shared database, as two people run them: the database module, the bus,
// the notifications panel, the notification check and the reminders of each, and the database
// events that reach them.
namespace NotifyClients {

// Runs the event loop until the condition holds; the limit only keeps a broken build from
// hanging, no test depends on how fast anything is.
inline bool waitFor(const std::function<bool()> &condition, int limitMs = 20000)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class TRecordingPresenter : public TOvNotifyPresenter
{
public:
    void showNewNotifications(const TOvNewNotifications &news) override { shown.append(news); }
    QList<TOvNewNotifications> shown;
};

struct TClient
{
    TClient(const QString &connection, const QString &user, const QString &password, qint64 userId)
    {
        session.currentUserId = userId;
        dm.connect(connection, user, password);
        panel.setDialogs(&dialogs);
        panel.setQueryRead(&dm.query());
        panel.setQueryWrite(&dm.query_w());
        panel.setCurrentUserId(userId);
        list.reset(panel.createContent());
        list->show();
        panel.setCheckNow([this] { return check.checkNow(); });
        bus.attach(panel.listener());
        reminders.setQueryRead(&dm.query());
        reminders.setQueryWrite(&dm.query_w());
        reminders.setSPWrite(&dm.sp_w());
        reminders.setCurrentUserId(userId);
        bus.attach(reminders.listener());
        reminders.setDataSet(&reminderData);
        reminders.setSuspended(false);
        reminders.start(true);
        events.setOnNewNotify([this] { check.checkNow(); });
        events.setOnCheckReminder([this] { reminders.timerTick(); });
        events.setOnDbUpdate([this] { ++upgradesHeard; });
    }
    ~TClient()
    {
        reminders.window()->hide();
        events.stop();
    }

    // The titles the panel lists.
    QStringList shown() const
    {
        QStringList titles;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            titles << list->topLevelItem(i)->text(0);
        return titles;
    }
    QList<qint64> remindedTasks()
    {
        QList<qint64> ids;
        for (int row = 0; row < reminders.rowCount(); ++row)
            ids << reminders.window()->grid()->value(row, QStringLiteral("ID_TASK")).toLongLong();
        return ids;
    }
    void execute(const QString &sql, const QVariantMap &params = {})
    {
        if (!dm.tr_w().isActive())
            dm.tr_w().start();
        TFbQuery query(dm.tr_w());
        query.execute(sql, params);
        query.close();
        dm.tr_w().commit();
    }

    TOvSilentDialogs dialogs;
    TOvSession session;
    Tdm_db dm{dialogs, session};
    TOvEventManager bus;
    TRecordingPresenter presenter;
    TOvNotifyCheck check{dm, session, bus, presenter, {}};
    TOvNotifyEventsCtrl panel;
    std::unique_ptr<QTreeWidget> list;
    TOvQueryDataSet reminderData{dm.tr_r()};
    TReminderCtrl reminders{dm, dialogs, session};
    TOvDatabaseEvents events;
    int upgradesHeard = 0;
};

// Client A is the administrator; client B a user who owns a task and hears of every kind of
// change to it. Derived fixtures say where the database is.
class TNotifyClientsFixture : public ::testing::Test
{
protected:
    static constexpr qint64 Admin = 2;
    static constexpr qint64 Task = 9601;

    // Opens both clients on the database at the connection.
    void open(const QString &connection, const QString &user, const QString &password)
    {
        m_connection = connection;
        m_user = user;
        m_password = password;
        a = std::make_unique<TClient>(connection, user, password, Admin);
        bea = a->dm.nextId();
        a->execute(QStringLiteral(
                       "insert into resources (id, name, is_user, is_resource) values (:id, 'Bea', 1, 1)"),
                   {{"id", bea}});
        a->execute(QStringLiteral("insert into resource_ag (id_resource, id_ag) values (:id, 3)"),
                   {{"id", bea}});
        a->execute(
            QStringLiteral("insert into resources_event_types (id_resource, id_event_type) select :id, id "
                           "from event_types"),
            {{"id", bea}});
        a->execute(
            QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner, priority) values "
                           "(:id, 101, 'Plan the fair', 2, :o, 500)"),
            {{"id", Task}, {"o", bea}});
        b = std::make_unique<TClient>(connection, user, password, bea);
        b->panel.loadRows();
    }
    void reconnect(TClient &client) { client.dm.connect(m_connection, m_user, m_password); }
    // Starts the client's database events and waits until they hear every posting.
    static void startEvents(TClient &client)
    {
        client.events.start(client.dm.database());
        ASSERT_TRUE(waitFor([&] { return client.events.isReady(); }))
            << client.events.lastError().toStdString();
    }

    // A renames the task the way the editor saves it: the change, its log and the notifications
    // in one transaction.
    void renameInA(const QString &from, const QString &to)
    {
        TOvNotifyLogDbSource source(a->dm, a->session);
        TNotifyLogCtrl log(source);
        log.compareName(from, to);
        QStringList batch{QStringLiteral("update tasks set name='%1' where id=%2").arg(to).arg(Task)};
        log.writeChangeLog(Task, batch, 0);
        if (!a->dm.tr_w().isActive())
            a->dm.tr_w().start();
        for (const QString &sql : batch) {
            TFbQuery query(a->dm.tr_w());
            query.execute(sql);
        }
        a->dm.tr_w().commit();
    }

    // A sets a reminder for B that is due at the moment.
    void remindBInA(const QDateTime &at)
    {
        a->execute(QStringLiteral(
                       "update or insert into task_reminder_resource (id_task, id_resource, "
                       "reminder_time, is_active) values (:t, :r, :at, 1) matching (id_task, id_resource)"),
                   {{"t", Task}, {"r", bea}, {"at", at}});
    }

    // The scenarios, run by the embedded and the server fixtures alike ----------------------

    // Without the events, B learns of A's change at B's next check (the timer's tick).
    void changeAppearsAfterTheCheck()
    {
        EXPECT_TRUE(b->shown().isEmpty());
        renameInA(QStringLiteral("Plan the fair"), QStringLiteral("Plan the spring fair"));
        QApplication::processEvents();
        EXPECT_TRUE(b->shown().isEmpty()) << "nothing before the check";
        EXPECT_EQ(b->check.checkNow(), 1);
        QApplication::processEvents();
        ASSERT_EQ(b->shown().size(), 1);
        // Titled with the task as it was when the change was written.
        EXPECT_TRUE(b->shown().first().endsWith(QStringLiteral("] Plan the fair")));
        ASSERT_EQ(b->presenter.shown.size(), 1);
        EXPECT_EQ(b->presenter.shown[0].text, QStringLiteral("You have a new notification(1)"));
        EXPECT_EQ(b->presenter.shown[0].titles, QStringList{b->shown().first()});
        // A's own panel stays empty: he made the change.
        EXPECT_EQ(a->check.checkNow(), 0);
    }

    // With the events, A's commit alone brings the change into B's panel, announced once.
    void changeAppearsAtOnceAfterTheEvent()
    {
        startEvents(*b);
        ASSERT_TRUE(b->events.isListening()) << b->events.lastError().toStdString();
        renameInA(QStringLiteral("Plan the fair"), QStringLiteral("Plan the autumn fair"));
        ASSERT_TRUE(waitFor([&] { return b->shown().size() == 1; }));
        EXPECT_TRUE(b->shown().first().endsWith(QStringLiteral("] Plan the fair")));
        ASSERT_EQ(b->presenter.shown.size(), 1);
        EXPECT_EQ(b->presenter.shown[0].count, 1);
        // A second change: one more row, one more alert.
        renameInA(QStringLiteral("Plan the autumn fair"), QStringLiteral("Plan the winter fair"));
        ASSERT_TRUE(waitFor([&] { return b->shown().size() == 2; }));
        EXPECT_EQ(b->presenter.shown.size(), 2);
        // Nothing was left for the timer.
        EXPECT_EQ(b->check.checkNow(), 0);
    }

    // An event that never arrives (the listener was gone) is caught by the next timer check.
    void aLostEventIsCaughtByTheTimer()
    {
        startEvents(*b);
        b->events.stop();
        renameInA(QStringLiteral("Plan the fair"), QStringLiteral("Plan the summer fair"));
        // The notification's own event arrives nowhere; a later one would.
        QApplication::processEvents();
        EXPECT_TRUE(b->shown().isEmpty());
        b->check.setCheckPeriod(20);
        b->check.startChecking(true);
        ASSERT_TRUE(waitFor([&] { return b->shown().size() == 1; }));
        b->check.startChecking(false);
    }

    // A client that connects again listens again.
    void aReconnectListensAgain()
    {
        startEvents(*b);
        b->dm.disconnect();
        EXPECT_FALSE(b->events.isListening());
        reconnect(*b);
        EXPECT_TRUE(b->events.isListening());
        ASSERT_TRUE(waitFor([&] { return b->events.isReady(); }));
        renameInA(QStringLiteral("Plan the fair"), QStringLiteral("Plan the new fair"));
        ASSERT_TRUE(waitFor([&] { return b->shown().size() == 1; }));
    }

    // A reminder that A sets for B and that is due comes up in B's window at once; moved to
    // later by A it goes at once and comes back at its time.
    void aDueReminderComesUpAtOnce()
    {
        TOvFixedClock clock(QDateTime(QDate(2030, 5, 6), QTime(9, 0)));
        startEvents(*b);
        remindBInA(QDateTime(QDate(2030, 5, 6), QTime(8, 55)));
        ASSERT_TRUE(waitFor([&] { return b->reminders.window()->isVisible(); }));
        EXPECT_EQ(b->remindedTasks(), QList<qint64>{Task});
        remindBInA(QDateTime(QDate(2030, 5, 6), QTime(9, 30)));
        ASSERT_TRUE(waitFor([&] { return !b->reminders.window()->isVisible(); }));
        EXPECT_TRUE(b->remindedTasks().isEmpty());
        clock.set(QDateTime(QDate(2030, 5, 6), QTime(9, 31)));
        b->reminders.timerTick();
        EXPECT_TRUE(b->reminders.window()->isVisible());
        EXPECT_EQ(b->remindedTasks(), QList<qint64>{Task});
    }

    // An upgrade announced by another computer is heard once.
    void anUpgradeIsHeard()
    {
        startEvents(*b);
        a->execute(QStringLiteral("execute procedure SP_POST_IB_EVENT('db_update')"));
        ASSERT_TRUE(waitFor([&] { return b->upgradesHeard == 1; }));
        const int heard = b->events.heardCount();
        a->execute(QStringLiteral("execute procedure SP_POST_IB_EVENT('db_update')"));
        // A posting that follows the last one too closely, before the listener asked again, may
        // be lost (the timer catches those): the next change comes after it was heard.
        ASSERT_TRUE(waitFor([&] { return b->events.heardCount() > heard; }));
        renameInA(QStringLiteral("Plan the fair"), QStringLiteral("Plan the last fair"));
        ASSERT_TRUE(waitFor([&] { return b->shown().size() == 1; }));
        EXPECT_EQ(b->upgradesHeard, 1);
    }

    std::unique_ptr<TClient> a;
    std::unique_ptr<TClient> b;
    qint64 bea = 0;

private:
    QString m_connection;
    QString m_user;
    QString m_password;
};

} // namespace NotifyClients
