#include "../exchange/OcxmlTestSupport.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"
#include "tests/tools/OrvanCtlTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A local database with the import procedures, not attached (orvanctl opens it itself).
class OrvanCtlImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = TOvTestDatabase::copyTemplate(dir.path());
        TFbDatabase db;
        db.attach(path, QString::fromLatin1(TOvTestDatabase::User),
                  QString::fromLatin1(TOvTestDatabase::Password));
    }

    TOrvanCtlRun import(const QString &file, const QString &as = QStringLiteral("2"))
    {
        return runOrvanCtl({QStringLiteral("import"), path, file, QStringLiteral("--as"), as});
    }

    int taskCount()
    {
        TFbDatabase db;
        db.attach(path, QString::fromLatin1(TOvTestDatabase::User),
                  QString::fromLatin1(TOvTestDatabase::Password));
        TFbTransaction tr(db, TFbTransaction::readParams());
        tr.start();
        return TFbQuery::scalar(tr, QStringLiteral("select count(*) from tasks")).toInt();
    }

    QTemporaryDir dir;
    QString path;
};
} // namespace

TEST_F(OrvanCtlImport, PrintsWhatItCreatedAndSkipped)
{
    const TOrvanCtlRun first = import(ocxmlFixture(QStringLiteral("full.ocxml")));
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("categories   created 3, skipped 0")))
        << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("tasks        created 2, skipped 1 (1 with a link)")));
    EXPECT_TRUE(first.out.contains(QStringLiteral("resources    created 2, skipped 0")));
    EXPECT_TRUE(first.out.contains(QStringLiteral("assignments  created 2, skipped 1")));
    EXPECT_EQ(taskCount(), 1 + 3 + 2);

    const TOrvanCtlRun again = import(ocxmlFixture(QStringLiteral("full.ocxml")));
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("tasks        created 0, skipped 3")))
        << again.out.toStdString();
    EXPECT_EQ(taskCount(), 1 + 3 + 2);
}

TEST_F(OrvanCtlImport, FailsWithTheReason)
{
    struct Case
    {
        QStringList args;
        int code;
        const char *message;
    } cases[] = {
        {{ocxmlFixture(QStringLiteral("priority_out_of_range.ocxml")), QStringLiteral("--as"),
          QStringLiteral("2")},
         1,
         "The file was not imported. Task at line 14: the priority 6 is not a level from 0 to 5"},
        {{ocxmlFixture(QStringLiteral("not_xml.ocxml")), QStringLiteral("--as"), QStringLiteral("2")},
         1,
         "The file was not imported. The file is not well-formed XML"},
        {{QStringLiteral("/nonexistent/list.ocxml"), QStringLiteral("--as"), QStringLiteral("2")},
         1,
         "does not exist"},
        {{ocxmlFixture(QStringLiteral("full.ocxml")), QStringLiteral("--as"), QStringLiteral("1")},
         1,
         "resource 1 (Unassigned) is not an administrator"},
        {{ocxmlFixture(QStringLiteral("full.ocxml")), QStringLiteral("--as"), QStringLiteral("999999")},
         1,
         "there is no resource 999999"},
        {{ocxmlFixture(QStringLiteral("full.ocxml"))}, 2, "--as RESOURCE_ID is required"},
        {{ocxmlFixture(QStringLiteral("full.ocxml")), QStringLiteral("--as"), QStringLiteral("admin")},
         2,
         "--as needs the id of a resource, not 'admin'"},
        {{QStringLiteral("--as"), QStringLiteral("2")}, 2, "DATABASE and FILE are required"},
        {{ocxmlFixture(QStringLiteral("full.ocxml")), QStringLiteral("extra"), QStringLiteral("--as"),
          QStringLiteral("2")},
         2,
         "unexpected argument 'extra'"},
    };
    for (const Case &c : cases) {
        const TOrvanCtlRun run = runOrvanCtl(QStringList{QStringLiteral("import"), path} + c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message)))
            << c.args.join(QLatin1Char(' ')).toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    EXPECT_EQ(taskCount(), 1);
    EXPECT_TRUE(TOvCtl::usage().contains(QStringLiteral("import DATABASE FILE --as RESOURCE_ID")));
}
