// Notifications, their delivery by subscription and visibility, recipients, custom-field kinds
// and the Firebird events the database posts.
#include "fb/FbApi.h"
#include "fb/FbDatabase.h"
#include "tests/db/SchemaDbSupport.h"
#include "tests/support/OvGTest.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace {

qint64 eventTypeId(TSchemaDb &db, const QString &key)
{
    return db.count(QStringLiteral("select id from event_types where task_log_fn = :k"),
                    {{QStringLiteral("k"), key}});
}

void subscribe(TSchemaDb &db, qint64 resource, const QString &key)
{
    db.exec(QStringLiteral("insert into resources_event_types (id_resource, id_event_type) values (%1, %2)")
                .arg(resource)
                .arg(eventTypeId(db, key)));
}

qint64 notify(TSchemaDb &db, qint64 task, const QString &key)
{
    const qint64 id = db.scalar(QStringLiteral("select id from sp_nextid")).toLongLong();
    db.exec(QStringLiteral("insert into events (id, name, id_task, id_owner) values (%1, 'n', %2, 2)")
                .arg(id)
                .arg(task == 0 ? QStringLiteral("null") : QString::number(task)));
    db.exec(QStringLiteral("execute procedure sp_w_events_event_types(%1, '%2')").arg(id).arg(key));
    return id;
}

QString deliveries(TSchemaDb &db, qint64 event)
{
    QStringList rows;
    for (const QVariantList &r :
         db.rows(QStringLiteral("select id_resource, is_reading, is_new from events_resources where id_event "
                                "= %1 order by id_resource")
                     .arg(event)))
        rows.append(
            QStringLiteral("%1:%2:%3").arg(r.at(0).toLongLong()).arg(r.at(1).toInt()).arg(r.at(2).toInt()));
    return rows.join(QLatin1Char(' '));
}

} // namespace

TEST(Notifications, DeliveryNeedsASubscribedKindAndAVisibleItem)
{
    TSchemaDb db;
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    const qint64 eve = db.addResource(QStringLiteral("Eve"));
    const qint64 mallory = db.addResource(QStringLiteral("Mallory"));
    const qint64 team = db.addGroup(QStringLiteral("Team"));
    db.link(bob, team);
    db.link(eve, team);
    const qint64 folder = db.addTask(TSchemaDb::Root);
    db.setRight(folder, team, 5, true);
    const qint64 task = db.addTask(folder, 2);
    subscribe(db, bob, QStringLiteral("name"));
    subscribe(db, eve, QStringLiteral("priority"));
    subscribe(db, mallory, QStringLiteral("name"));
    db.exec(QStringLiteral("insert into task_watch (id_task, id_resource_watch) values (%1, %2)")
                .arg(task)
                .arg(eve));

    const qint64 event = notify(db, task, QStringLiteral("name"));
    for (qint64 r : {bob, eve, mallory})
        db.exec(QStringLiteral("execute procedure sp_w_events_resources(%1, %2, %3)")
                    .arg(event)
                    .arg(r)
                    .arg(r == bob ? 1 : 0));
    // Eve watches but subscribes to another kind; Mallory may not see the item; Bob acted.
    EXPECT_EQ(deliveries(db, event), QStringLiteral("%1:1:0").arg(bob));

    // A notification without an item reaches every subscriber.
    const qint64 general = notify(db, 0, QStringLiteral("name"));
    db.exec(QStringLiteral("execute procedure sp_w_events_resources(%1, %2, 0)").arg(general).arg(mallory));
    EXPECT_EQ(deliveries(db, general), QStringLiteral("%1:0:1").arg(mallory));
}

TEST(Notifications, AKeyWithoutAKindWritesNothing)
{
    TSchemaDb db;
    db.exec(QStringLiteral("insert into events (id, name) values (70001, 'n')"));
    EXPECT_EQ(db.count(QStringLiteral("select id_event_type from sp_w_events_event_types(70001, 'name')")),
              eventTypeId(db, QStringLiteral("name")));
    EXPECT_FALSE(
        db.scalar(QStringLiteral("select id_event_type from sp_w_events_event_types(70001, 'no such key')"))
            .isValid());
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from events_event_types where id_event = 70001")), 1);
}

TEST(Notifications, RecipientsAreWatchersOwnerAndAssignees)
{
    TSchemaDb db;
    const qint64 owner = db.addResource(QStringLiteral("Owner"));
    const qint64 worker = db.addResource(QStringLiteral("Worker"));
    const qint64 actor = db.addResource(QStringLiteral("Actor"));
    const qint64 w1 = db.addResource(QStringLiteral("Watches worker"));
    const qint64 w2 = db.addResource(QStringLiteral("Watches owner"));
    const qint64 w3 = db.addResource(QStringLiteral("Watches actor"));
    const qint64 w4 = db.addResource(QStringLiteral("Watches folder"));
    const qint64 folder = db.addTask(TSchemaDb::Root);
    const qint64 task = db.addTask(folder, 2, owner);
    db.exec(QStringLiteral("execute procedure sp_process_assigne_resource(%1, %2, 1)").arg(task).arg(worker));
    const auto watch = [&](qint64 watcher, qint64 watched) {
        db.exec(QStringLiteral("insert into resource_watch (id_resource, id_resource_watch) values (%1, %2)")
                    .arg(watcher)
                    .arg(watched));
    };
    watch(w1, worker);
    watch(w2, owner);
    watch(w3, actor);
    db.exec(QStringLiteral("insert into task_watch (id_task, id_resource_watch) values (%1, %2)")
                .arg(folder)
                .arg(w4));

    QStringList watchers;
    for (const QVariantList &r : db.rows(
             QStringLiteral("select id_resource, name from get_resource_watch(%1, %2)").arg(task).arg(actor)))
        watchers.append(r.at(1).toString());
    EXPECT_EQ(watchers, QStringList({QStringLiteral("Watches worker"), QStringLiteral("Watches owner"),
                                     QStringLiteral("Watches actor"), QStringLiteral("Watches folder")}));
    QStringList notified;
    for (const QVariantList &r :
         db.rows(QStringLiteral("select name from get_resource_for_notify(%1, %2)").arg(task).arg(actor)))
        notified.append(r.at(0).toString());
    EXPECT_EQ(notified.mid(4), QStringList({QStringLiteral("Owner"), QStringLiteral("Worker")}));
    EXPECT_EQ(notified.size(), 6);
}

TEST(Notifications, CustomFieldsHaveTheirOwnKinds)
{
    TSchemaDb db;
    const QString name = QStringLiteral("select name from event_types where task_log_fn = 'CF90001'");
    db.exec(QStringLiteral("execute procedure custom_fields_iu(90001, 'Size', 'def')"));
    EXPECT_EQ(db.scalar(name).toString(), QStringLiteral("Task Change (\"Size\")"));
    db.exec(QStringLiteral("execute procedure custom_fields_iu(90001, 'Weight', 'def')"));
    EXPECT_EQ(db.scalar(name).toString(), QStringLiteral("Task Change (\"Weight\")"));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from event_types where task_log_fn = 'CF90001'")), 1);
    // A field saved by an update while it had no kind gets one then.
    db.exec(QStringLiteral("delete from event_types where task_log_fn = 'CF90001'"));
    db.exec(QStringLiteral("update custom_fields set name = 'Again' where id = 90001"));
    EXPECT_EQ(db.scalar(name).toString(), QStringLiteral("Task Change (\"Again\")"));
    // Subscriptions survive the kind's removal; ties to notifications go with it.
    const qint64 kind = eventTypeId(db, QStringLiteral("CF90001"));
    db.exec(QStringLiteral("insert into resources_event_types (id_resource, id_event_type) values (2, %1)")
                .arg(kind));
    const qint64 event = notify(db, 0, QStringLiteral("CF90001"));
    db.exec(QStringLiteral("execute procedure custom_fields_d(90001)"));
    EXPECT_FALSE(db.scalar(name).isValid());
    EXPECT_EQ(
        db.count(
            QStringLiteral("select count(*) from resources_event_types where id_event_type = %1").arg(kind)),
        1);
    EXPECT_EQ(
        db.count(QStringLiteral("select count(*) from events_event_types where id_event = %1").arg(event)),
        0);
    // A name too long for a kind is shortened instead of failing the save.
    db.exec(QStringLiteral("execute procedure custom_fields_iu(90002, :n, 'def')"),
            {{QStringLiteral("n"), QString(255, QLatin1Char('n'))}});
    const QString longName =
        db.scalar(QStringLiteral("select name from event_types where task_log_fn = 'CF90002'")).toString();
    EXPECT_EQ(longName.size(), 255);
    EXPECT_TRUE(longName.endsWith(QStringLiteral("...\")")));
}

namespace {

// Counts the Firebird events of one name that reach a second attachment.
class TEventListener
{
public:
    TEventListener(const QString &path, const char *name) : m_name(name)
    {
        m_db.attach(path, QString::fromLatin1(TOvTestDatabase::User),
                    QString::fromLatin1(TOvTestDatabase::Password));
        m_length = static_cast<short>(isc_event_block(&m_events, &m_result, 1, m_name));
        queue();
        waitForCall(); // the first call only registers the interest
        counts();
    }
    ~TEventListener()
    {
        ISC_STATUS_ARRAY status;
        isc_cancel_events(status, m_db.handle(), &m_id);
        isc_free(reinterpret_cast<char *>(m_events));
        isc_free(reinterpret_cast<char *>(m_result));
    }
    // Events of the name posted by committed transactions since the last call.
    unsigned long newEvents()
    {
        waitForCall();
        return counts();
    }

private:
    static void callback(void *self, ISC_USHORT length, const ISC_UCHAR *updated)
    {
        auto *listener = static_cast<TEventListener *>(self);
        std::memcpy(listener->m_result, updated, length);
        listener->m_called = true;
    }
    void queue()
    {
        m_called = false;
        ISC_STATUS_ARRAY status;
        isc_que_events(status, m_db.handle(), &m_id, m_length, m_events, &TEventListener::callback, this);
    }
    void waitForCall()
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_called && timer.elapsed() < 1500)
            QThread::msleep(5);
    }
    unsigned long counts()
    {
        if (!m_called)
            return 0;
        ISC_ULONG vector[20] = {};
        isc_event_counts(vector, m_length, m_events, m_result);
        queue();
        return vector[0];
    }

    TFbDatabase m_db;
    const char *m_name;
    ISC_UCHAR *m_events = nullptr;
    ISC_UCHAR *m_result = nullptr;
    short m_length = 0;
    ISC_LONG m_id = 0;
    std::atomic<bool> m_called{false};
};

} // namespace

TEST(DatabaseEvents, RemindersPostCheckReminderExceptOnDelete)
{
    TSchemaDb db;
    const qint64 task = db.addTask(TSchemaDb::Root, 2);
    db.commit();
    TEventListener reminders(db.base().path(), "check_reminder");
    TEventListener notifications(db.base().path(), "new_notify");

    const char *steps[] = {
        "insert into task_reminder_resource (id_task, id_resource, reminder_time, is_active) values (%1, 2, "
        "current_timestamp, 1)",
        "update task_reminder_resource set reminder_time = current_timestamp + 1 where id_task = %1 and "
        "id_resource = 2",
        "update task_reminder_resource set is_active = 0 where id_task = %1 and id_resource = 2",
    };
    for (const char *step : steps) {
        db.exec(QString::fromLatin1(step).arg(task));
        db.commit();
        EXPECT_EQ(reminders.newEvents(), 1u) << step;
    }
    db.exec(QStringLiteral("delete from task_reminder_resource where id_task = %1").arg(task));
    db.commit();
    EXPECT_EQ(reminders.newEvents(), 0u);
    EXPECT_EQ(notifications.newEvents(), 0u);

    db.exec(QStringLiteral("insert into events (name) values ('n')"));
    db.commit();
    EXPECT_EQ(notifications.newEvents(), 1u);
    EXPECT_EQ(reminders.newEvents(), 0u);
}

TEST(DatabaseEvents, ClientsPostOnlyTheSchemasEventNames)
{
    TSchemaDb db;
    db.commit();
    TEventListener update(db.base().path(), "db_update");
    db.exec(QStringLiteral("execute procedure sp_post_ib_event('db_update')"));
    db.commit();
    EXPECT_EQ(update.newEvents(), 1u);
    EXPECT_EQ(errMessage(db.failure(QStringLiteral("execute procedure sp_post_ib_event('anything')"))),
              QStringLiteral("Unknown event name."));
}
