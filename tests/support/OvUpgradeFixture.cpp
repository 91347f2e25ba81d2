#include "tests/support/OvUpgradeFixture.h"

#include "data/OvDbCreator.h"
#include "data/OvDialogs.h"
#include "shared/OvError.h"
#include "tests/support/OvTestDatabase.h"

#include <QFile>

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
    if (!creator.createDatabaseFromScript(params, version1Script(), false))
        throw TOvError(QStringLiteral("Cannot build the version-1 database: ") + creator.lastError());
}

QString version1TemplatePath()
{
    static const QString path = TOvTestDatabase::templateFor(QStringLiteral("v1-"), version1Script());
    return path;
}

QString copyVersion1(const QString &dir, const QString &fileName)
{
    return TOvTestDatabase::copyOf(version1TemplatePath(), dir, fileName);
}

} // namespace OvUpgradeFixture
