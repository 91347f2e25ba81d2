#pragma once

#include "fb/FbDatabase.h"
#include "fb/FbEventListener.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>

#include <functional>

// What the tests of database events share: the three events of the schema, what makes the
// database post each, a second attachment that posts, and a tally of what a listener heard.
namespace FbEventTest {
inline const QStringList AllEvents = {QStringLiteral("check_reminder"), QStringLiteral("db_update"),
                                      QStringLiteral("new_notify")};

// Runs the Qt event loop until the condition holds or a generous limit passes (the limit only
// keeps a broken build from hanging; no test depends on how fast a delivery is).
inline bool waitFor(const std::function<bool()> &condition, int limitMs = 20000)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Sums what a listener reported, by event name.
struct TReceived
{
    explicit TReceived(TFbEventListener &listener)
    {
        QObject::connect(&listener, &TFbEventListener::eventPosted, &listener,
                         [this](const QString &name, int count) {
                             counts[name] += count;
                             ++signals_[name];
                         });
        QObject::connect(&listener, &TFbEventListener::queued, &listener, [this] { ++queued; });
        QObject::connect(&listener, &TFbEventListener::queueFailed, &listener,
                         [this](const QString &message) { failures << message; });
    }
    QMap<QString, int> counts;
    QMap<QString, int> signals_;
    int queued = 0;
    // What the listener said went wrong (shown when a wait fails).
    QStringList failures;
};

// A second attachment to the same database, the one that changes data and posts.
class TPoster
{
public:
    explicit TPoster(const QString &connection, const QString &user, const QString &password)
    {
        m_db.attach(connection, user, password);
    }
    // Runs the statements in one transaction, committed or rolled back.
    void run(const QStringList &statements, bool commit = true)
    {
        TFbTransaction transaction(m_db, TFbTransaction::writeParams());
        transaction.start();
        for (const QString &sql : statements) {
            TFbQuery query(transaction);
            query.execute(sql);
        }
        if (commit)
            transaction.commit();
        else
            transaction.rollback();
    }
    TFbDatabase &db() { return m_db; }

private:
    TFbDatabase m_db;
};

// What makes the database post one of its events, as a client does.
struct TPostCase
{
    const char *event;
    QStringList statements;
};

inline const QString RootTask = QStringLiteral("(select id_root from GET_ROOTTASK_ID)");

inline QString insertNotification()
{
    return QStringLiteral("insert into events (id, name, id_owner) values (gen_id(gen_main_id, 1), "
                          "'[ 1 ] a change', 2)");
}

inline QString insertReminder()
{
    return QStringLiteral("update or insert into task_reminder_resource (id_task, id_resource, "
                          "reminder_time, is_active) values (%1, 2, current_timestamp, 1) "
                          "matching (id_task, id_resource)")
        .arg(RootTask);
}

inline const QString PostUpdate = QStringLiteral("execute procedure SP_POST_IB_EVENT('db_update')");

// Starts the listener on the attachment and waits until it has learnt the counts, so that every
// posting from then on is reported.
inline bool listenReady(TFbEventListener &listener, TFbDatabase &database)
{
    listener.listen(database);
    return waitFor([&] { return listener.isReady(); });
}

// Commits a db_update and waits for it: whatever was committed before has arrived by then.
inline bool flushWith(TPoster &poster, TReceived &received)
{
    const int before = received.counts.value(QStringLiteral("db_update"));
    poster.run({PostUpdate});
    return waitFor([&] { return received.counts.value(QStringLiteral("db_update")) > before; });
}
} // namespace FbEventTest
