#pragma once

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/editors/FrmBase.h"

#include <QStringList>
#include <QTemporaryDir>

// Answers the editors' questions as a test says and remembers what was shown.
class TEditorDialogs : public TOvSilentDialogs
{
public:
    void error(const QString &text) override { errors.append(text); }
    void information(const QString &text) override { infos.append(text); }
    bool confirm(const QString &question) override
    {
        questions.append(question);
        return answer;
    }

    bool answer = false;
    QStringList errors;
    QStringList infos;
    QStringList questions;
};

// Every event posted on a bus, in order.
class TEditorEventLog
{
public:
    explicit TEditorEventLog(TOvEventManager &bus)
    {
        m_listener.onEvent = [this](TOvEventListener &, const TOvEvent &event) { events.append(event); };
        bus.attach(m_listener);
    }
    QList<int> codes() const
    {
        QList<int> result;
        for (const TOvEvent &event : events)
            result.append(event.code);
        return result;
    }
    QList<TOvEvent> events;

private:
    TOvEventListener m_listener;
};

// One client on a fresh copy of the template database, signed in as the administrator (2), with
// the dialogs' placement files in a folder of its own.
class TEditorDbFixture
{
public:
    explicit TEditorDbFixture(const QString &connection = {})
    {
        if (connection.isEmpty()) {
            testDb.detach();
            dm.connect(testDb.path(), QString::fromLatin1(TOvTestDatabase::User),
                       QString::fromLatin1(TOvTestDatabase::Password));
        } else {
            dm.connect(connection, TOvTestServer::user(), TOvTestServer::password());
        }
        session.currentUserId = 2;
        session.isAdmin = true;
        TFrmBase::setPlacementFolder(dskDir.path());
    }

    void execute(const QString &sql, const QVariantMap &params = {})
    {
        TOvTestDatabase::execWrite(dm.tr_w(), sql, params);
        dm.tr_w().commit();
    }
    QVariant scalar(const QString &sql, const QVariantMap &params = {})
    {
        // A fresh look at what is committed.
        dm.tr_r().commit();
        dm.tr_r().start();
        return TFbQuery::scalar(dm.tr_r(), sql, params);
    }
    // A resource with the given flags and password hash; returns its id.
    qint64 addResource(const QString &name, bool isUser = true, bool isAdmin = false,
                       const QString &passwordHash = QStringLiteral("12345"))
    {
        const qint64 id = dm.nextId();
        execute(QStringLiteral("insert into resources (id, name, is_user, is_resource, is_admin, pswd) "
                               "values (:id, :name, :u, 1, :a, :p)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("name"), name},
                 {QStringLiteral("u"), isUser ? 1 : 0},
                 {QStringLiteral("a"), isAdmin ? 1 : 0},
                 {QStringLiteral("p"), passwordHash}});
        return id;
    }
    qint64 addRole(const QString &name)
    {
        const qint64 id = dm.nextId();
        execute(QStringLiteral("insert into access_groups (id, name, is_default) values (:id, :name, 0)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
        return id;
    }

    TOvTestDatabase testDb;
    QTemporaryDir dskDir;
    TEditorDialogs dialogs;
    TOvSession session;
    Tdm_db dm{dialogs, session};
    TOvEventManager bus;
};
