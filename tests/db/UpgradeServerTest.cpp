#include "tests/db/UpgradeTestSupport.h"

#include "data/OvDbCreator.h"
#include "data/OvDbUpgrader.h"
#include "data/dm_dm_u.h"
#include "fb/FbDatabase.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvSchemaSnapshot.h"
#include "tests/support/OvTestDatabase.h"
#include "tests/support/OvUpgradeFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace UpgradeTest;

namespace {
// A version-1 database made on the server of scripts/test.sh, in a folder the server may write.
class UpgradeServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TOvTestServer::available()) << "scripts/test.sh starts the server these tests need";
        ASSERT_TRUE(dir.isValid());
        TOvTestServer::shareFolder(dir.path());
        file = dir.filePath(QStringLiteral("shared.gdb"));
        connection = TOvTestServer::connection(file);
        OvUpgradeFixture::createVersion1(connection, TOvTestServer::user(), TOvTestServer::password());
    }

    TFbDatabase &attached()
    {
        side = std::make_unique<TFbDatabase>();
        side->attach(connection, TOvTestServer::user(), TOvTestServer::password());
        return *side;
    }
    void detach() { side.reset(); }

    QStringList schemaOf(const QString &target)
    {
        TFbDatabase db;
        db.attach(target, TOvTestServer::user(), TOvTestServer::password());
        return OvSchemaSnapshot::metadata(db);
    }

    // A new database made on the same server from the program's creation script.
    QStringList newDatabaseSchema()
    {
        const QString target = TOvTestServer::connection(dir.filePath(QStringLiteral("new.gdb")));
        TOvSilentDialogs silent;
        TOvDbCreator creator(silent);
        const TOvDbCreator::TParams params{target, TOvTestServer::user(), TOvTestServer::password(),
                                           QStringLiteral("New"), QStringLiteral("1")};
        EXPECT_TRUE(creator.createDatabase(params, false)) << creator.lastError().toStdString();
        return schemaOf(target);
    }

    TOvDbUpgrader &upgrader()
    {
        m_upgrader = std::make_unique<TOvDbUpgrader>(dm, dialogs);
        m_upgrader->setAnnouncePause(0);
        m_upgrader->setBeforeStepHook([this](int version) {
            steps << version;
            if (beforeStep)
                beforeStep(version);
        });
        return *m_upgrader;
    }

    void connect() { dm.connect(connection, TOvTestServer::user(), TOvTestServer::password()); }

    // isql-fb in another process, attached to the database until it is told to quit.
    std::unique_ptr<QProcess> otherProcess(const QByteArray &statements)
    {
        auto isql = std::make_unique<QProcess>();
        isql->start(QStringLiteral("isql-fb"),
                    {QStringLiteral("-q"), QStringLiteral("-user"), TOvTestServer::user(),
                     QStringLiteral("-password"), TOvTestServer::password(), connection});
        EXPECT_TRUE(isql->waitForStarted(10000));
        isql->write("set autoddl off;\n" + statements + "select 'attached' from rdb$database;\n");
        EXPECT_TRUE(isql->waitForReadyRead(20000));
        while (!isql->readAllStandardOutput().contains("attached") && isql->waitForReadyRead(20000)) {
        }
        return isql;
    }
    static void quit(QProcess &isql)
    {
        isql.write("rollback;\nquit;\n");
        isql.closeWriteChannel();
        EXPECT_TRUE(isql.waitForFinished(20000));
    }

    QTemporaryDir dir;
    QString file;
    QString connection;
    TScriptedDialogs dialogs;
    TOvSession session;
    Tdm_db dm{dialogs, session};
    std::unique_ptr<TFbDatabase> side;
    QList<int> steps;
    std::function<void(int)> beforeStep;

private:
    std::unique_ptr<TOvDbUpgrader> m_upgrader;
};
} // namespace

TEST_F(UpgradeServer, VersionOneBecomesTheSchemaOfANewDatabaseAndKeepsItsData)
{
    TOldContent old = fillVersion1(attached());
    detach();
    beforeStep = [&](int version) {
        if (version == 9) {
            addComments(attached(), old);
            detach();
        }
    };
    connect();
    TOvDbUpgrader &up = upgrader();
    ASSERT_TRUE(up.checkVersion()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(up.databaseVersion(), 22);
    EXPECT_EQ(steps.size(), 21);
    // The server wrote the backup beside the database, under the name the server knows it by.
    EXPECT_EQ(QFileInfo(up.lastBackupFile()).absolutePath(), dir.path());
    EXPECT_TRUE(QFileInfo(up.lastBackupFile()).isFile());
    dm.disconnect();

    expectSchemaOfANewDatabase(schemaOf(connection), newDatabaseSchema());

    TFbDatabase &db = attached();
    TOldContent now;
    snapshotRows(db, now);
    EXPECT_EQ(now.taskRows, old.taskRows);
    EXPECT_EQ(now.effective, old.effective);
    EXPECT_EQ(now.resources, old.resources);
    EXPECT_TRUE(OvSchemaSnapshot::missingFrom(old.rights, now.rights).isEmpty());
    for (auto it = old.notes.cbegin(); it != old.notes.cend(); ++it) {
        EXPECT_EQ(scalar(db, QStringLiteral("select note from tasks where id=:id"), {{"id", it.key()}})
                      .toByteArray(),
                  it.value());
    }
    for (auto it = old.comments.cbegin(); it != old.comments.cend(); ++it) {
        EXPECT_EQ(scalar(db, QStringLiteral("select comment_text from mv_task_comments where id_task=:id"),
                         {{"id", it.key()}})
                      .toByteArray(),
                  it.value());
    }
}

TEST_F(UpgradeServer, BackupOnTheServerRestoresWithGbakIntoAnEqualDatabase)
{
    fillVersion1(attached());
    detach();
    connect();
    const QString backup = upgrader().backup();
    dm.disconnect();
    ASSERT_TRUE(QFileInfo(backup).isFile());

    const QString restored = TOvTestServer::connection(dir.filePath(QStringLiteral("restored.gdb")));
    QProcess gbak;
    gbak.start(QStringLiteral("gbak"),
               {QStringLiteral("-c"), backup, restored, QStringLiteral("-user"), TOvTestServer::user(),
                QStringLiteral("-password"), TOvTestServer::password()});
    ASSERT_TRUE(gbak.waitForFinished(120000));
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().toStdString();

    TFbDatabase copy;
    copy.attach(restored, TOvTestServer::user(), TOvTestServer::password());
    TFbDatabase &original = attached();
    EXPECT_EQ(OvSchemaSnapshot::metadata(copy), OvSchemaSnapshot::metadata(original));
    EXPECT_EQ(OvSchemaSnapshot::data(copy), OvSchemaSnapshot::data(original));
}

TEST_F(UpgradeServer, ClientInAnotherProcessMakesTheUpgradeAskRetryOrAbort)
{
    connect();
    auto other = otherProcess({});
    dialogs.retryAnswers = {TOvDialogs::TRetryAnswer::Retry, TOvDialogs::TRetryAnswer::Abort};
    EXPECT_FALSE(upgrader().checkVersion());
    EXPECT_EQ(dialogs.retries.size(), 2);
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("backup_*")}).isEmpty());

    // The other client ends while the message is shown; Retry then upgrades.
    dialogs.retries.clear();
    dialogs.retryAnswers = {TOvDialogs::TRetryAnswer::Retry};
    dialogs.onRetry = [&] { quit(*other); };
    EXPECT_TRUE(upgrader().checkVersion()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogs.retries.size(), 1);
    EXPECT_EQ(upgrader().databaseVersion(), 22);
}

TEST_F(UpgradeServer, ClientAttachingDuringTheStepsStopsThemAtACompleteVersion)
{
    TOldContent old = fillVersion1(attached());
    detach();
    // Another client starts while the steps run and changes the statuses without committing.
    std::unique_ptr<QProcess> other;
    beforeStep = [&](int version) {
        if (version == 10 && !other)
            other = otherProcess("update statuses set name = name;\n");
    };
    connect();
    EXPECT_FALSE(upgrader().checkVersion());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QLatin1String("update conflicts with concurrent update")))
        << dialogs.errors.first().toStdString();
    EXPECT_EQ(upgrader().databaseVersion(), 9);
    dm.disconnect();
    ASSERT_TRUE(other);
    quit(*other);

    dialogs.errors.clear();
    connect();
    EXPECT_TRUE(upgrader().checkVersion()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    dm.disconnect();
    expectSchemaOfANewDatabase(schemaOf(connection), newDatabaseSchema());
    TOldContent now;
    snapshotRows(attached(), now);
    EXPECT_EQ(now.taskRows, old.taskRows);
}
