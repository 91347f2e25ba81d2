#pragma once

#include "fb/FbConnectionString.h"

#include "fb/FbHandle.h"

#include <QList>
#include <QString>

#include <functional>

class TFbEventListener;
class TOvError;

// One attachment to a Firebird database: the embedded engine for a path alone, a server
// over TCP for "host:path". Detaches on destruction.
class TFbDatabase
{
public:
    TFbDatabase() = default;
    ~TFbDatabase();
    TFbDatabase(const TFbDatabase &) = delete;
    TFbDatabase &operator=(const TFbDatabase &) = delete;

    void attach(const QString &connection, const QString &user, const QString &password,
                const QString &role = {});

    // Seconds a server may take to answer a new connection before it counts as not answering;
    // 0 leaves the client library's own limit. Applies to every later attachment of the process
    // (and to the services manager); a server that does not answer in time raises a TOvError
    // saying so.
    // Stops the client library's threads (the embedded engine's service and cache workers)
    // before the process ends; without it a worker still finishing a failed backup can run
    // into the library being unloaded at exit.
    static void shutdownClient();

    static void setConnectTimeout(int seconds);
    static int connectTimeout();
    // The message for a server that accepted the connection but did not answer in time.
    static QString noAnswerMessage(const QString &host, int seconds);
    void detach();
    // Detaches without reporting errors (for a connection that is already gone).
    void forceDetach() noexcept;
    bool isConnected() const { return m_handle != 0; }

    // What a server finds at a path, learnt by attaching it (the services manager cannot tell
    // whether a file exists).
    enum class TFileProbe
    {
        Missing,    // nothing the server could open is there
        Database,   // a database the server attached
        NotDatabase // a file or folder the server opened that is no database it can attach
    };
    // Attaches "host:path" for a moment and detaches again. Errors that say nothing about the
    // file (no answer, a refused login) are raised.
    static TFileProbe probeFile(const QString &connection, const QString &user, const QString &password);

    // Runs a CREATE DATABASE statement; the new database stays attached.
    void createWithStatement(const QString &createStatement);
    // Creates a database with the project's fixed parameters (dialect 3, page size 16384,
    // character set NONE) and keeps it attached.
    void create(const QString &connection, const QString &user, const QString &password);
    // Drops the attached database and its file.
    void drop();
    // Switches forced (synchronous) writes of a database file on or off; an attachment of its own
    // sets the flag, which stays with the database.
    static void setForcedWrites(const QString &connection, const QString &user, const QString &password,
                                bool on);

    const QString &connectionString() const { return m_connection; }
    const QString &user() const { return m_user; }
    const QString &password() const { return m_password; }

    // Sub-type -15 blobs are deflated on write and inflated on read unless switched off.
    void setBlobCompression(bool on) { m_blobCompression = on; }
    bool blobCompression() const { return m_blobCompression; }

    // Database information items.
    int attachedUserCount();
    QString databaseFileName();
    int pageSize();
    int sqlDialect();

    // Called with every failure of a statement on this database (and its SQL text) before the
    // error reaches the caller; the hook may throw another error instead.
    using TErrorHook = std::function<void(const TOvError &error, const QString &sql)>;
    void setErrorHook(TErrorHook hook) { m_errorHook = std::move(hook); }
    void reportError(const TOvError &error, const QString &sql) const
    {
        if (m_errorHook)
            m_errorHook(error, sql);
    }

    TFbHandle *handle() { return &m_handle; }

    // Event listeners on this attachment (TFbEventListener::listen adds itself): their requests
    // are cancelled before the attachment detaches and queued again after it attached.
    void addEventListener(TFbEventListener *listener);
    void removeEventListener(TFbEventListener *listener);

private:
    void closingListeners() noexcept;
    void openedListeners();

    QByteArray infoItem(char item);
    // The value of an item that holds one integer; 0 when the server does not give it.
    int intInfoItem(char item);
    void remember(const QString &connection, const QString &user, const QString &password);

    TFbHandle m_handle = 0;
    QString m_connection;
    QString m_user;
    QString m_password;
    bool m_blobCompression = true;
    TErrorHook m_errorHook;
    QList<TFbEventListener *> m_listeners;
};
