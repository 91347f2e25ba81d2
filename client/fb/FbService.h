#pragma once

#include <QString>

#include <functional>

// The services manager of a Firebird server, or of the embedded engine for an empty host:
// backup and restore of a database file on that machine.
class TFbService
{
public:
    using LineHandler = std::function<void(const QString &line)>;

    TFbService(QString host, QString user, QString password);

    // Backs the database file up into backupFile (both paths on the service's machine);
    // every line of the service's verbose output goes to onLine.
    void backup(const QString &databaseFile, const QString &backupFile, const LineHandler &onLine = {});
    // Restores backupFile into a new databaseFile (which must not exist).
    void restore(const QString &backupFile, const QString &databaseFile, const LineHandler &onLine = {});

private:
    void run(const QByteArray &request, const LineHandler &onLine);

    QString m_host;
    QString m_user;
    QString m_password;
};
