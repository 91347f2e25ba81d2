#pragma once

#include "data/OvDialogs.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "tests/support/OvTestDatabase.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

// A database module on a fresh test database, signed in as the administrator (resource 2), with
// helpers to make resources and tasks and to run statement lists.
class TNotifyDbFixture : public ::testing::Test
{
protected:
    static constexpr qint64 Admin = 2;

    void SetUp() override
    {
        testDb.detach();
        session.currentUserId = Admin;
        dm.setErrorLogPath(logDir.filePath(QStringLiteral("sql_error.log")));
        dm.connect(testDb.path(), QString::fromLatin1(TOvTestDatabase::User),
                   QString::fromLatin1(TOvTestDatabase::Password));
    }

    // Runs the statements in the write transaction and commits, as the client's batch does.
    void runBatch(const QStringList &statements)
    {
        if (!dm.tr_w().isActive())
            dm.tr_w().start();
        for (const QString &statement : statements) {
            TFbQuery query(dm.tr_w());
            query.execute(statement);
        }
        dm.tr_w().commit();
    }

    void exec(const QString &sql, const QVariantMap &params = {}) { runBatchWith(sql, params); }

    QVariant scalar(const QString &sql, const QVariantMap &params = {})
    {
        if (!dm.tr_r().isActive())
            dm.tr_r().start();
        return TFbQuery::scalar(dm.tr_r(), sql, params);
    }

    // A user that may see everything below the root (group 3 "Unlimited"), subscribed to the
    // given kinds of change (all when empty).
    qint64 addUser(const QString &name, const QStringList &kinds = {})
    {
        const qint64 id = dm.nextId();
        exec(QStringLiteral("insert into resources (id, name, is_user, is_resource) values (:id, :n, 1, 1)"),
             {{"id", id}, {"n", name}});
        exec(QStringLiteral("insert into resource_ag (id_resource, id_ag) values (:id, 3)"), {{"id", id}});
        subscribe(id, kinds);
        return id;
    }

    // Subscribes a resource to the given kinds of change (all when empty).
    void subscribe(qint64 id, const QStringList &kinds = {})
    {
        if (kinds.isEmpty()) {
            exec(QStringLiteral("insert into resources_event_types (id_resource, id_event_type) "
                                "select :id, id from event_types"),
                 {{"id", id}});
        }
        for (const QString &kind : kinds) {
            exec(QStringLiteral("insert into resources_event_types (id_resource, id_event_type) "
                                "select :id, id from event_types where task_log_fn = :k"),
                 {{"id", id}, {"k", kind}});
        }
    }

    qint64 addTask(const QString &name, qint64 owner, const QString &status = QStringLiteral("Created"))
    {
        const qint64 id = dm.nextId();
        exec(QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner, id_status) values "
                            "(:id, :p, :n, 2, :o, (select id from statuses where name = :s))"),
             {{"id", id}, {"p", dm.rootTaskId()}, {"n", name}, {"o", owner}, {"s", status}});
        return id;
    }

    void assign(qint64 task, qint64 resource)
    {
        exec(QStringLiteral("insert into assignments (id_task, id_resource) values (:t, :r)"),
             {{"t", task}, {"r", resource}});
    }

    TOvTestDatabase testDb;
    QTemporaryDir logDir;
    TOvSilentDialogs dialogs;
    TOvSession session;
    Tdm_db dm{dialogs, session};

private:
    void runBatchWith(const QString &sql, const QVariantMap &params)
    {
        if (!dm.tr_w().isActive())
            dm.tr_w().start();
        TFbQuery query(dm.tr_w());
        query.execute(sql, params);
        query.close();
        dm.tr_w().commit();
    }
};
