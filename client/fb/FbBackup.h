#pragma once

#include "fb/FbService.h"

#include <QString>

// A backup through the services manager into a new file: it never writes over an existing file.
//
// On this machine (an empty host) the service writes a temporary file beside the target, which
// is renamed to the target only when the backup is complete (and only while no file of that name
// exists), and removed when it fails; an interrupted backup never leaves a file under the
// target's name. A server's files cannot be renamed or removed from here, so there the target
// must be an absolute path at which the server finds nothing at all: not a database, not any
// other file or folder.
class TFbBackup
{
public:
    TFbBackup(QString host, QString user, QString password);

    // Backs databaseFile up into backupFile (paths on the host's machine). Raises TOvError when
    // backupFile exists already or the backup fails.
    void run(const QString &databaseFile, const QString &backupFile,
             const TFbService::LineHandler &onLine = {}) const;

    // The temporary name a local backup is written under first: beside the target, hidden,
    // ending in ".part".
    static bool isTemporaryName(const QString &fileName);

private:
    void runLocal(const QString &databaseFile, const QString &backupFile,
                  const TFbService::LineHandler &onLine) const;
    void runOnServer(const QString &databaseFile, const QString &backupFile,
                     const TFbService::LineHandler &onLine) const;

    QString m_host;
    QString m_user;
    QString m_password;
};
