#include "OvUpgradeFixture.h"

#include "DbCreator.h"
#include "OvDialogs.h"
#include "OvError.h"
#include "OvTestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>

namespace OvUpgradeFixture {

QStringList version1Script()
{
    QFile file(QStringLiteral(OV_TEST_DB_FIXTURES_DIR "/CREATE_DB_V1.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw TOvError(
            QStringLiteral("Cannot read the fixture %1: %2").arg(file.fileName(), file.errorString()));
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

void createVersion1(const QString &connection, const QString &user, const QString &password)
{
    TOvSilentDialogs dialogs;
    TOvDbCreator creator(dialogs);
    const TOvDbCreator::TParams params{connection, user, password,
                                       QString::fromLatin1(TOvTestDatabase::DatabaseName),
                                       QString::fromLatin1(TOvTestDatabase::AdminPasswordHash)};
    if (!creator.CreateDatabaseFromScript(params, version1Script(), false))
        throw TOvError(QStringLiteral("Cannot build the version-1 database: ") + creator.lastError());
}

QString version1TemplatePath()
{
    static const QString path = [] {
        const QByteArray script = version1Script().join(QLatin1Char('\n')).toUtf8();
        const QString dir = QDir::tempPath() + QStringLiteral("/orvan-test-templates");
        QDir().mkpath(dir);
        const QString file =
            dir + QStringLiteral("/v1-") +
            QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Sha1).toHex().left(16)) +
            QStringLiteral(".gdb");
        QLockFile lock(file + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        if (!lock.lock())
            throw TOvError(QStringLiteral("Cannot lock the test template %1").arg(file));
        if (!QFile::exists(file)) {
            const QString building = file + QStringLiteral(".building");
            QFile::remove(building);
            createVersion1(building, QString::fromLatin1(TOvTestDatabase::User),
                           QString::fromLatin1(TOvTestDatabase::Password));
            if (!QFile::rename(building, file))
                throw TOvError(QStringLiteral("Cannot move the test template into place"));
        }
        return file;
    }();
    return path;
}

QString copyVersion1(const QString &dir, const QString &fileName)
{
    const QString target = dir + QLatin1Char('/') + fileName;
    QFile::remove(target);
    if (!QFile::copy(version1TemplatePath(), target))
        throw TOvError(QStringLiteral("Cannot copy the version-1 template to %1").arg(target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
    return target;
}

} // namespace OvUpgradeFixture
