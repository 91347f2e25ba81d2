#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "OrvanCtlTestSupport.h"
#include "OvGTest.h"
#include "OvTestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Databases on the test server, in a folder the server may write to.
class OrvanCtlOnServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TOvTestServer::available()) << "scripts/test.sh starts the server these tests need";
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    }

    TOrvanCtlRun run(QStringList args)
    {
        args << QStringLiteral("--password-file") << QStringLiteral("-");
        return RunOrvanCtl(args, TOvTestServer::password() + QLatin1Char('\n'));
    }

    QString createDatabase(const QString &fileName, const QString &name)
    {
        const QString file = dir.filePath(fileName);
        const TOrvanCtlRun created =
            run({QStringLiteral("create"), TOvTestServer::connection(file), QStringLiteral("--name"), name});
        EXPECT_EQ(created.code, 0) << created.err.toStdString();
        return file;
    }

    // The name of the root folder, read through the server.
    QString rootName(const QString &file)
    {
        TFbDatabase db;
        db.attach(TOvTestServer::connection(file), TOvTestServer::user(), TOvTestServer::password());
        TFbTransaction tr(db, TFbTransaction::readParams());
        tr.start();
        return TFbQuery::scalar(tr, QStringLiteral("select name from tasks where id_parent is null"))
            .toString();
    }

    QTemporaryDir dir;
};
} // namespace

// The services manager replaces whatever file it is given; the backup looks at the target through
// the server first and refuses anything that is there.
TEST_F(OrvanCtlOnServer, BackupNeverReplacesAFileOnTheServer)
{
    const QString a = createDatabase(QStringLiteral("a.fdb"), QStringLiteral("A"));
    const QString b = createDatabase(QStringLiteral("b.fdb"), QStringLiteral("B"));
    const QString source = TOvTestServer::connection(a);

    struct Case
    {
        QString target;
        const char *reason;
    } cases[] = {
        {b, "is a database on"},
        {dir.filePath(QStringLiteral("notes.txt")), "exists already"},
        {dir.path(), "exists already"},
        {QStringLiteral("relative.gbk"), "absolute path"},
    };
    QFile notes(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("kept as it is");
    notes.close();

    // Also while another attachment holds the target.
    TFbDatabase holder;
    holder.attach(TOvTestServer::connection(b), TOvTestServer::user(), TOvTestServer::password());
    for (const Case &c : cases) {
        const TOrvanCtlRun backup = run({QStringLiteral("backup"), source, c.target});
        EXPECT_EQ(backup.code, 1) << c.target.toStdString() << ": " << backup.out.toStdString();
        EXPECT_TRUE(backup.err.contains(QLatin1String(c.reason))) << backup.err.toStdString();
    }
    holder.detach();
    EXPECT_EQ(rootName(b), QStringLiteral("B"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("kept as it is"));

    const QString fresh = dir.filePath(QStringLiteral("a.gbk"));
    const TOrvanCtlRun backup = run({QStringLiteral("backup"), source, fresh});
    EXPECT_EQ(backup.code, 0) << backup.err.toStdString();
    EXPECT_GT(QFileInfo(fresh).size(), 0);
}

TEST_F(OrvanCtlOnServer, CreateOnAnExistingDatabaseNamesItsPath)
{
    const QString file = createDatabase(QStringLiteral("c.fdb"), QStringLiteral("C"));
    const QString connection = TOvTestServer::connection(file);
    const TOrvanCtlRun again =
        run({QStringLiteral("create"), connection, QStringLiteral("--name"), QStringLiteral("Other")});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("Database '%1' already exists").arg(connection)))
        << again.err.toStdString();
    EXPECT_EQ(rootName(file), QStringLiteral("C"));
}
