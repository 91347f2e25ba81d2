#include "tests/support/OvGTest.h"
#include "tests/tools/OrvanCtlTestSupport.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(OrvanCtl, CreateThenInfo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.gdb"));
    const TOrvanCtlRun created =
        runOrvanCtl({QStringLiteral("create"), path, QStringLiteral("--name"), QStringLiteral("X")});
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    EXPECT_TRUE(created.out.contains(QStringLiteral("Created database")));

    const TOrvanCtlRun info = runOrvanCtl({QStringLiteral("info"), path});
    ASSERT_EQ(info.code, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Schema version:  22"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Page size:       16384")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("Tasks:           1"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Resources:       2"))) << info.out.toStdString();

    const TOrvanCtlRun again =
        runOrvanCtl({QStringLiteral("create"), path, QStringLiteral("--name"), QStringLiteral("X")});
    EXPECT_EQ(again.code, 1);
    // The message names the file the administrator gave, not the database's display name.
    EXPECT_TRUE(again.err.contains(QStringLiteral("Database '%1' already exists").arg(path)))
        << again.err.toStdString();
}

TEST(OrvanCtl, BadArgumentsGiveUsageAndExitCodes)
{
    struct Case
    {
        QStringList args;
        int code;
        const char *message;
    } cases[] = {
        {{}, 2, "Usage: orvanctl"},
        {{QStringLiteral("frobnicate")}, 2, "Unknown command 'frobnicate'"},
        {{QStringLiteral("create"), QStringLiteral("/tmp/never.gdb")}, 2, "--name NAME is required"},
        {{QStringLiteral("create"), QStringLiteral("--name"), QStringLiteral("X")},
         2,
         "DATABASE is required"},
        {{QStringLiteral("create"), QStringLiteral("srv:/db/x.gdb"), QStringLiteral("--name"),
          QStringLiteral("X")},
         2,
         "needs a password"},
        {{QStringLiteral("info"), QStringLiteral("/nonexistent/dir/none.gdb")}, 1, "orvanctl info:"},
        {{QStringLiteral("info"), QStringLiteral("/x.gdb"), QStringLiteral("--password-file")},
         2,
         "Missing value after '--password-file'"},
        {{QStringLiteral("info"), QStringLiteral("/x.gdb"), QStringLiteral("--frobnicate")},
         2,
         "Unknown option 'frobnicate'"},
        {{QStringLiteral("info"), QStringLiteral("/x.gdb"), QStringLiteral("/y.gdb")},
         2,
         "unexpected argument '/y.gdb'"},
    };
    for (const Case &c : cases) {
        const TOrvanCtlRun run = runOrvanCtl(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message)))
            << c.args.join(QLatin1Char(' ')).toStdString() << ": " << run.err.toStdString();
    }
    EXPECT_EQ(runOrvanCtl({QStringLiteral("--help")}).code, 0);
}

TEST(OrvanCtl, PasswordComesFromAFileOrStandardInput)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.gdb"));
    const QString pwFile = dir.filePath(QStringLiteral("pw"));
    QFile f(pwFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("masterkey\n");
    f.close();
    EXPECT_EQ(runOrvanCtl({QStringLiteral("create"), path, QStringLiteral("--name"), QStringLiteral("P"),
                           QStringLiteral("--password-file"), pwFile})
                  .code,
              0);
    const TOrvanCtlRun info =
        runOrvanCtl({QStringLiteral("info"), path, QStringLiteral("--password-file"), QStringLiteral("-")},
                    QStringLiteral("masterkey\n"));
    EXPECT_EQ(info.code, 0) << info.err.toStdString();
    EXPECT_FALSE(info.out.contains(QStringLiteral("masterkey")));
}

// A port that accepts connections and then never speaks: every command gives up after the
// connect time-out and says that the server did not answer.
class OrvanCtlSilentServer : public ::testing::TestWithParam<const char *>
{
};

TEST_P(OrvanCtlSilentServer, IsReportedAsNotAnswering)
{
    QTcpServer silent; // the kernel completes the connections; nobody reads or writes
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString host = QStringLiteral("127.0.0.1/%1").arg(silent.serverPort());
    QStringList args{QString::fromLatin1(GetParam()), host + QStringLiteral(":/srv/x.gdb"),
                     QStringLiteral("--password-file"), QStringLiteral("-")};
    if (args.first() == QLatin1String("create"))
        args << QStringLiteral("--name") << QStringLiteral("X");
    const TOrvanCtlRun run = runOrvanCtl(args, QStringLiteral("pw\n"));
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("The database server %1 did not answer within 10 seconds.").arg(host)))
        << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, OrvanCtlSilentServer, ::testing::Values("info", "create"));
