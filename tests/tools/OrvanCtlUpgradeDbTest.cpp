#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"
#include "tests/support/OvUpgradeFixture.h"
#include "tests/tools/OrvanCtlTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
void setVersion(const QString &path, const QString &version)
{
    TFbDatabase db;
    db.attach(path, QString::fromLatin1(TOvTestDatabase::User),
              QString::fromLatin1(TOvTestDatabase::Password));
    TFbTransaction tr(db, TFbTransaction::writeParams());
    tr.start();
    TFbQuery query(tr);
    query.execute(QStringLiteral("update db_prop set data=:v where name='meta_version'"), {{"v", version}});
    tr.commit();
}

QStringList backupsIn(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("backup_*.gbk")}, QDir::Files);
}
} // namespace

TEST(OrvanCtlUpgrade, BacksUpThenUpgradesStepByStepAndThenHasNothingToDo)
{
    QTemporaryDir dir;
    const QString path = OvUpgradeFixture::copyVersion1(dir.path());
    const TOrvanCtlRun run = runOrvanCtl({QStringLiteral("upgrade"), path});
    ASSERT_EQ(run.code, 0) << run.err.toStdString() << run.out.toStdString();
    for (int version = 2; version <= 22; ++version)
        EXPECT_TRUE(run.out.contains(QStringLiteral("  Step to version %1\n").arg(version))) << version;
    EXPECT_LT(run.out.indexOf(QLatin1String("Backing up database...")),
              run.out.indexOf(QLatin1String("Step to")));
    EXPECT_TRUE(run.out.contains(QLatin1String("The database is at schema version 22.")));
    EXPECT_EQ(backupsIn(dir.path()).size(), 1);

    const TOrvanCtlRun again = runOrvanCtl({QStringLiteral("upgrade"), path});
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(again.out.contains(QLatin1String("nothing to do"))) << again.out.toStdString();
    EXPECT_EQ(backupsIn(dir.path()).size(), 1) << "a current database is not backed up again";
}

TEST(OrvanCtlUpgrade, RefusesWithTheReason)
{
    struct Case
    {
        const char *version;
        const char *reason;
    } cases[] = {
        {"23", "newer than this program's 22"},
        {"abc", "is not a version number"},
        {"", "is not a version number"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = OvUpgradeFixture::copyVersion1(dir.path());
        setVersion(path, QString::fromLatin1(c.version));
        const TOrvanCtlRun run = runOrvanCtl({QStringLiteral("upgrade"), path});
        EXPECT_EQ(run.code, 1) << c.version;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.reason))) << run.err.toStdString();
        EXPECT_TRUE(backupsIn(dir.path()).isEmpty()) << c.version;
    }
}

TEST(OrvanCtlUpgrade, RefusesWhileAnotherAttachmentExists)
{
    QTemporaryDir dir;
    const QString path = OvUpgradeFixture::copyVersion1(dir.path());
    TFbDatabase other;
    other.attach(path, QString::fromLatin1(TOvTestDatabase::User),
                 QString::fromLatin1(TOvTestDatabase::Password));
    const TOrvanCtlRun run = runOrvanCtl({QStringLiteral("upgrade"), path});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("There is more than one connection to this database.")))
        << run.err.toStdString();
    EXPECT_TRUE(backupsIn(dir.path()).isEmpty());
    TFbTransaction tr(other, TFbTransaction::readParams());
    tr.start();
    EXPECT_EQ(
        TFbQuery::scalar(tr, QStringLiteral("select data from db_prop where name='meta_version'")).toString(),
        QStringLiteral("1"));
}

TEST(OrvanCtlUpgrade, ReadOnlyDatabaseIsRefusedBeforeAnyBackup)
{
    QTemporaryDir dir;
    const QString path = OvUpgradeFixture::copyVersion1(dir.path());
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"),
               {QStringLiteral("-mode"), QStringLiteral("read_only"), QStringLiteral("-user"),
                QString::fromLatin1(TOvTestDatabase::User), path});
    ASSERT_TRUE(gfix.waitForFinished(60000));
    ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAllStandardError().toStdString();

    const TOrvanCtlRun run = runOrvanCtl({QStringLiteral("upgrade"), path});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("read-only database"))) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QLatin1String("Backing up"))) << run.out.toStdString();
    EXPECT_TRUE(backupsIn(dir.path()).isEmpty());
}

TEST(OrvanCtlBackup, WritesABackupAndNeverReplacesAFile)
{
    QTemporaryDir dir;
    const QString path = OvUpgradeFixture::copyVersion1(dir.path());
    const QString file = dir.filePath(QStringLiteral("saved.gbk"));
    const TOrvanCtlRun run = runOrvanCtl({QStringLiteral("backup"), path, file});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_GT(QFileInfo(file).size(), 0);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Backed up %1 to %2.").arg(path, file)));

    const TOrvanCtlRun again = runOrvanCtl({QStringLiteral("backup"), path, file});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QLatin1String("exists already"))) << again.err.toStdString();

    const TOrvanCtlRun missing = runOrvanCtl({QStringLiteral("backup"), path});
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(missing.err.contains(QLatin1String("backup: DATABASE and FILE are required.")));
}
