#include "fb/FbBackup.h"

#include "fb/FbDatabase.h"
#include "shared/OvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {
const QString PartSuffix = QStringLiteral(".part");

QString existsMessage(const QString &file)
{
    return QStringLiteral("%1 exists already; give the name of a new file.").arg(file);
}

// "/x", "C:\x", "C:/x" or "\\server\x": a path that means the same to the server's services
// manager and to an attachment, whatever the server's working folder.
bool isAbsoluteServerPath(const QString &path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("\\\\")) ||
           drive.match(path).hasMatch();
}
} // namespace

TFbBackup::TFbBackup(QString host, QString user, QString password)
    : m_host(std::move(host)), m_user(std::move(user)), m_password(std::move(password))
{
}

bool TFbBackup::isTemporaryName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return name.startsWith(QLatin1Char('.')) && name.endsWith(PartSuffix);
}

void TFbBackup::run(const QString &databaseFile, const QString &backupFile,
                    const TFbService::LineHandler &onLine) const
{
    if (m_host.isEmpty())
        runLocal(databaseFile, backupFile, onLine);
    else
        runOnServer(databaseFile, backupFile, onLine);
}

void TFbBackup::runLocal(const QString &databaseFile, const QString &backupFile,
                         const TFbService::LineHandler &onLine) const
{
    const QFileInfo target(backupFile);
    if (target.exists() || target.isSymLink())
        throw TOvError(existsMessage(backupFile));

    // The temporary file is made (and so reserved) here; the service writes over it.
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX") + PartSuffix);
    if (!part.open())
        throw TOvError(
            QStringLiteral("Cannot write in the folder of %1: %2").arg(backupFile, part.errorString()));
    part.close();
    const QString partName = part.fileName();

    TFbService service(QString(), m_user, m_password);
    service.backup(databaseFile, partName, onLine); // on failure the temporary file goes with `part`

    // QFile::rename never replaces an existing file (it renames with RENAME_NOREPLACE).
    QFile written(partName);
    if (!written.rename(backupFile)) {
        const QString reason =
            QFileInfo::exists(backupFile) ? existsMessage(backupFile) : written.errorString();
        throw TOvError(QStringLiteral("The backup could not be moved to %1: %2").arg(backupFile, reason));
    }
    part.setAutoRemove(false);
}

void TFbBackup::runOnServer(const QString &databaseFile, const QString &backupFile,
                            const TFbService::LineHandler &onLine) const
{
    if (!isAbsoluteServerPath(backupFile))
        throw TOvError(QStringLiteral("Give the backup file on the server as an absolute path, not '%1'.")
                           .arg(backupFile));
    const QString target = m_host + QLatin1Char(':') + backupFile;
    switch (TFbDatabase::probeFile(target, m_user, m_password)) {
    case TFbDatabase::TFileProbe::Missing:
        break;
    case TFbDatabase::TFileProbe::Database:
        throw TOvError(QStringLiteral("%1 is a database on %2; a backup never replaces a file.")
                           .arg(backupFile, m_host));
    case TFbDatabase::TFileProbe::NotDatabase:
        throw TOvError(existsMessage(backupFile));
    }
    TFbService service(m_host, m_user, m_password);
    service.backup(databaseFile, backupFile, onLine);
}
