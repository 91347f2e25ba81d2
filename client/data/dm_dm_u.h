#pragma once

#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "OvError.h"
#include "OvSession.h"
#include "SqlErrorLog.h"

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
// shared statements, the small database operations many parts call, the SQL error handler and
// the file side of attachments.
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
    void Connect(const QString &url, const QString &user, const QString &password);
    // Ends the transactions and detaches, ignoring errors.
    void Disconnect() noexcept;
    bool IsConnected() const { return m_db.isConnected(); }
    // Connects with stored settings: probes a host over TCP first, opens a local path with
    // the embedded engine. Shows "Error while connecting to SQL server on host '%s'" and returns
    // false when not connected afterwards.
    bool OpenStored(const QString &url, const QString &user, const QString &password);
    // TCP connect probe of the host part of a connection string ("name" or "name/port").
    static bool ProbeHost(const QString &hostPart, int timeoutMs = ProbeTimeoutMs);
    // Marks the start-up connection as complete: from now on a lost connection is handled.
    void SetStartupComplete(bool complete) { m_startupComplete = complete; }
    // Called once when the connection is lost after start-up (stop timers, hold views, tell
    // the user, end the program).
    void SetConnectionLostHandler(std::function<void()> handler) { m_onConnectionLost = std::move(handler); }

    TFbDatabase &database() { return m_db; }
    TFbTransaction &tr_r() { return *m_trR; }
    TFbTransaction &tr_w() { return *m_trW; }
    // The shared statements: query and sp on tr_r, query_w and sp_w on tr_w.
    TFbQuery &query() { return *m_query; }
    TFbQuery &sp() { return *m_sp; }
    TFbQuery &query_w() { return *m_queryW; }
    TFbQuery &sp_w() { return *m_spW; }

    // Error log -----------------------------------------------------------------------------
    void SetErrorLogPath(const QString &path) { m_errorLog.setFilePath(path); }
    const TOvSqlErrorLog &errorLog() const { return m_errorLog; }

    // Operations -----------------------------------------------------------------------------
    qint64 NextId();
    qint64 RootTaskId();
    qint64 AdminGroupId();
    bool IsCurrentUser(qint64 id) const { return id == m_session.currentUserId; }
    void PostEvent(const QString &eventName);
    bool CheckCreate(qint64 taskId, qint64 resourceId);
    bool CheckEditable(qint64 taskId, qint64 resourceId);
    bool CheckDelete(qint64 taskId, qint64 resourceId);
    bool CheckTaskVisibility(qint64 taskId, qint64 resourceId);
    bool CheckParentForTask(qint64 taskId, qint64 parentId);
    bool IsTaskDeleted(qint64 taskId);
    QMap<qint64, QString> GetTaskAssignees(qint64 taskId);
    bool IsSoleConnection();
    // Adds a comment (rich text) to a task; nothing happens for an empty comment. Uses the
    // given transaction, or tr_w started and committed here.
    void AddTaskComment(const QByteArray &richText, const QString &plainText, qint64 taskId,
                        TFbTransaction *transaction = nullptr);
    // Gives the statuses of the first status group the default images, one write each,
    // unless some status already has an image.
    void EnsureDefaultStatusImages(const QList<QByteArray> &images);

    // Attachments (kind 1 link, 2 stored file) -----------------------------------------------
    enum TAttachmentKind
    {
        AttachmentLink = 1,
        AttachmentFile = 2
    };
    using TIconProvider = std::function<QByteArray(const QString &filePath)>;
    void SetIconProvider(TIconProvider provider) { m_iconProvider = std::move(provider); }
    void SetMaxAttachmentMb(int megabytes) { m_maxAttachmentMb = megabytes; }
    // Returns false (and stores nothing) for a missing or too large file.
    bool StoreAttachment(qint64 attachmentId, qint64 taskId, TFbTransaction &transaction, const QString &note,
                         const QString &source, int kind);
    // Writes a stored file into folder (or where the user chooses); returns the target path or
    // an empty text when nothing was written.
    QString SaveAttachment(qint64 attachmentId, const QString &folder = {});
    // Opens a link, or a stored file through a copy in the temporary folder. Returns what was
    // opened, or an empty text.
    QString OpenAttachment(qint64 attachmentId);
    // A stored attachment's name as a safe file name (no folders, no "..").
    static QString SafeFileName(const QString &name);
    // Replaced by tests; opens a URL with the desktop.
    void SetUrlOpener(std::function<bool(const QString &url)> opener) { m_openUrl = std::move(opener); }

private:
    bool runCheck(const QString &sql, qint64 first, qint64 second);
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
    int m_maxAttachmentMb = 20;
    bool m_startupComplete = false;
    bool m_handlingLostConnection = false;
    std::function<void()> m_onConnectionLost;
    TIconProvider m_iconProvider;
    std::function<bool(const QString &)> m_openUrl;
};
