#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"
#include "tests/tools/OrvanCtlTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
        TOvTestServer::shareFolder(dir.path());
    }

    TOrvanCtlRun run(QStringList args)
    {
        args << QStringLiteral("--password-file") << QStringLiteral("-");
        return runOrvanCtl(args, TOvTestServer::password() + QLatin1Char('\n'));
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

namespace {
// A checklist of one category with `tasks` tasks and as many resources.
QByteArray bigChecklist(int tasks)
{
    QByteArray xml = "<OCXML><Body><CategoryManager><CategoryRoot><SubCategories><Category>"
                     "<id>{C-BIG}</id><name>Big</name></Category></SubCategories></CategoryRoot>"
                     "</CategoryManager><TaskManager><Tasks>";
    for (int i = 0; i < tasks; ++i)
        xml += "<Task><Id>{T-" + QByteArray::number(i) + "}</Id><Name>Task " + QByteArray::number(i) +
               "</Name><CategoryId>{C-BIG}</CategoryId></Task>";
    xml += "</Tasks></TaskManager><ResourceManager><Resources>";
    for (int i = 0; i < tasks; ++i)
        xml += "<Resource><id>{R-" + QByteArray::number(i) + "}</id><name>Person " + QByteArray::number(i) +
               "</name></Resource>";
    xml += "</Resources></ResourceManager></Body></OCXML>";
    return xml;
}
} // namespace

// Two imports of one file at the same time, in two processes through the server: the second
// one either finds the first one's objects and skips them, or fails with its reason having
// written nothing. No object is ever created twice.
TEST_F(OrvanCtlOnServer, ConcurrentImportsOfOneFileCreateNothingTwice)
{
    constexpr int Tasks = 5000;
    const QString file = TOvTestDatabase::copyTemplate(dir.path(), QStringLiteral("shared.fdb"));
    const QString connection = TOvTestServer::connection(file);
    const QString checklist = dir.filePath(QStringLiteral("big.ocxml"));
    {
        QFile out(checklist);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bigChecklist(Tasks));
    }

    auto start = [&](QProcess &process) {
        process.start(QStringLiteral(OV_ORVANCTL_BINARY),
                      {QStringLiteral("import"), connection, checklist, QStringLiteral("--as"),
                       QStringLiteral("2"), QStringLiteral("--password-file"), QStringLiteral("-")});
        ASSERT_TRUE(process.waitForStarted(10000));
        process.write(TOvTestServer::password().toUtf8() + '\n');
        ASSERT_TRUE(process.waitForBytesWritten(10000));
        process.closeWriteChannel();
    };

    TFbDatabase watcher;
    watcher.attach(connection, TOvTestServer::user(), TOvTestServer::password());
    // True once another attachment is writing the tasks of its import.
    auto importWriting = [&] {
        TFbTransaction tr(watcher, TFbTransaction::readParams());
        tr.start();
        return TFbQuery::scalar(tr,
                                QStringLiteral("select count(*) from mon$statements s join "
                                               "mon$attachments a on a.mon$attachment_id=s.mon$attachment_id "
                                               "where a.mon$attachment_id<>current_connection and "
                                               "s.mon$sql_text containing 'SP_OCXML_TASK'"))
                   .toInt() > 0;
    };

    QProcess first;
    start(first);
    QElapsedTimer waited;
    waited.start();
    while (!importWriting() && !first.waitForFinished(5) && waited.elapsed() < 120000) {
    }
    QProcess second;
    start(second);
    ASSERT_TRUE(first.waitForFinished(300000));
    ASSERT_TRUE(second.waitForFinished(300000));
    const QString firstOut = QString::fromUtf8(first.readAllStandardOutput());
    const QString secondOut = QString::fromUtf8(second.readAllStandardOutput());
    const QString secondErr = QString::fromUtf8(second.readAllStandardError());

    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_TRUE(firstOut.contains(QStringLiteral("tasks        created %1, skipped 0").arg(Tasks)))
        << firstOut.toStdString();
    if (second.exitCode() == 0)
        EXPECT_TRUE(secondOut.contains(QStringLiteral("tasks        created 0, skipped %1").arg(Tasks)))
            << secondOut.toStdString();
    else
        EXPECT_TRUE(secondErr.contains(QLatin1String("Another import is being written to this database")))
            << secondErr.toStdString();

    TFbTransaction tr(watcher, TFbTransaction::readParams());
    tr.start();
    for (const char *table : {"tasks", "resources"}) {
        const QString twice =
            QStringLiteral("select count(*) from (select guid from %1 where guid is not null "
                           "group by guid having count(*)>1)")
                .arg(QLatin1String(table));
        EXPECT_EQ(TFbQuery::scalar(tr, twice).toInt(), 0) << table;
    }
    EXPECT_EQ(
        TFbQuery::scalar(tr, QStringLiteral("select count(*) from tasks where guid starting with '{T-'"))
            .toInt(),
        Tasks);
}
