#pragma once

#include "data/OvSession.h"
#include "data/OvSqlErrorLog.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvError.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class TOvDialogs;

// Raised instead of an error that the user has already been told about (a lost connection):
// it ends the current operation without another message.
class TOvSilentAbort : public TOvError
{
public:
    TOvSilentAbort() : TOvError(QStringLiteral("Operation aborted")) {}
};

// The client's one connection to the shared database: the read and write transactions, the
// shared statements, the small database operations many parts call and the SQL error handler.
// The access checks are TOvPermissions; the file side of attachments is TOvAttachmentStore.
class Tdm_db
{
public:
    static constexpr const char *DefaultUser = "sysdba";
    static constexpr int ProbeTimeoutMs = 10000;
    static constexpr qint64 MegaByte = 1048576;

    Tdm_db(TOvDialogs &dialogs, TOvSession &session);
    ~Tdm_db();
    Tdm_db(const Tdm_db &) = delete;
    Tdm_db &operator=(const Tdm_db &) = delete;

    // Connection ---------------------------------------------------------------------------
    // Attaches and starts tr_r; throws on failure (nothing stays half-open).
    void connect(const QString &url, const QString &user, const QString &password);
    // Ends the transactions and detaches, ignoring errors.
    void disconnect() noexcept;
    bool isConnected() const { return m_db.isConnected(); }
    // Connects with stored settings: probes a host over TCP first, opens a local path with
    // the embedded engine. Shows "Error while connecting to SQL server on host '%s'" and returns
    // false when not connected afterwards.
    bool openStored(const QString &url, const QString &user, const QString &password);
    // TCP connect probe of the host part of a connection string ("name" or "name/port").
    static bool probeHost(const QString &hostPart, int timeoutMs = ProbeTimeoutMs);
    // Marks the start-up connection as complete: from now on a lost connection is handled.
    void setStartupComplete(bool complete) { m_startupComplete = complete; }
    // Called once when the connection is lost after start-up (stop timers, hold views, tell
    // the user, end the program).
    void setConnectionLostHandler(std::function<void()> handler) { m_onConnectionLost = std::move(handler); }

    TFbDatabase &database() { return m_db; }
    TFbTransaction &tr_r() { return *m_trR; }
    TFbTransaction &tr_w() { return *m_trW; }
    // The shared statements: query and sp on tr_r, query_w and sp_w on tr_w.
    TFbQuery &query() { return *m_query; }
    TFbQuery &sp() { return *m_sp; }
    TFbQuery &query_w() { return *m_queryW; }
    TFbQuery &sp_w() { return *m_spW; }

    // Error log -----------------------------------------------------------------------------
    void setErrorLogPath(const QString &path) { m_errorLog.setFilePath(path); }
    const TOvSqlErrorLog &errorLog() const { return m_errorLog; }

    // Operations -----------------------------------------------------------------------------
    qint64 nextId();
    qint64 rootTaskId();
    qint64 adminGroupId();
    bool isCurrentUser(qint64 id) const { return id == m_session.currentUserId; }
    void postEvent(const QString &eventName);
    QMap<qint64, QString> getTaskAssignees(qint64 taskId);
    bool isSoleConnection();
    // Adds a comment (rich text) to a task; nothing happens for an empty comment. Uses the
    // given transaction, or tr_w started and committed here.
    void addTaskComment(const QByteArray &richText, const QString &plainText, qint64 taskId,
                        TFbTransaction *transaction = nullptr);
    // Gives the statuses of the first status group the default images, one write each,
    // unless some status already has an image.
    void ensureDefaultStatusImages(const QList<QByteArray> &images);

    // The dialogs of the module's users (messages, file names).
    TOvDialogs &dialogs() { return m_dialogs; }

private:
    void handleError(const TOvError &error, const QString &sql);

    TOvDialogs &m_dialogs;
    TOvSession &m_session;
    TFbDatabase m_db;
    std::unique_ptr<TFbTransaction> m_trR;
    std::unique_ptr<TFbTransaction> m_trW;
    std::unique_ptr<TFbQuery> m_query;
    std::unique_ptr<TFbQuery> m_sp;
    std::unique_ptr<TFbQuery> m_queryW;
    std::unique_ptr<TFbQuery> m_spW;
    TOvSqlErrorLog m_errorLog;
    qint64 m_rootTaskId = -1;
    qint64 m_adminGroupId = -1;
    bool m_startupComplete = false;
    bool m_handlingLostConnection = false;
    std::function<void()> m_onConnectionLost;
};
