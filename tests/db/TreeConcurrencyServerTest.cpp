// Two clients moving parts of the same tree at once through the server: the second writer gets
// the update conflict at once, and nothing of its statement stays behind.
#include "fb/FbCommon.h"
#include "tests/db/SchemaDbSupport.h"
#include "tests/support/OvGTest.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TwoWriters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TOvTestServer::available()) << "scripts/test.sh starts the server these tests need";
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther | QFile::WriteOther);
        const QString file = TOvTestDatabase::copyTemplate(dir.path(), QStringLiteral("tree.gdb"));
        {
            // Build the tree with the embedded engine, then hand the file to the server.
            TFbDatabase local;
            local.attach(file, QString::fromLatin1(TOvTestDatabase::User),
                         QString::fromLatin1(TOvTestDatabase::Password));
            TFbTransaction tr(local, TFbTransaction::writeParams());
            tr.start();
            const auto add = [&](qint64 id, qint64 parent) {
                TFbQuery q(tr);
                q.execute(QStringLiteral(
                              "insert into tasks (id, id_parent, name, id_owner) values (%1, %2, 'n', 2)")
                              .arg(id)
                              .arg(parent));
            };
            // x holds y holds z; p and q are elsewhere.
            add(2001, 101);  // x
            add(2002, 2001); // y
            add(2003, 2002); // z
            for (int i = 0; i < 50; ++i)
                add(3000 + i, 2002 + (i % 2));
            add(2004, 101); // p
            add(2005, 101); // q
            tr.commit();
            local.detach();
        }
        for (auto *db : {&a, &b})
            db->attach(TOvTestServer::connection(file), TOvTestServer::user(), TOvTestServer::password());
    }

    static void exec(TFbTransaction &tr, const QString &sql)
    {
        TFbQuery q(tr);
        q.execute(sql);
    }

    void expectConsistent()
    {
        TFbTransaction check(a, TFbTransaction::readParams());
        check.start();
        const TSchemaOracle oracle([&](const QString &sql) { return rowsOf(check, sql); });
        EXPECT_TRUE(oracle.storedClosure() == oracle.expectedClosure());
        EXPECT_TRUE(oracle.storedGrants() == oracle.expectedGrants());
        EXPECT_TRUE(oracle.wrongFirstLevelOwners().empty());
    }

    QTemporaryDir dir;
    TFbDatabase a;
    TFbDatabase b;
};

} // namespace

TEST_F(TwoWriters, OverlappingMovesConflictAndTheLoserLeavesNothing)
{
    TFbTransaction first(a, TFbTransaction::writeParams());
    TFbTransaction second(b, TFbTransaction::writeParams());
    first.start();
    second.start();
    exec(first, QStringLiteral("update tasks set id_parent = 2004 where id = 2001")); // x under p
    try {
        exec(second,
             QStringLiteral("update tasks set id_parent = 2005 where id = 2002")); // y, inside x, under q
        FAIL() << "the second move went through";
    } catch (const TOvError &error) {
        EXPECT_TRUE(FbStatus::isLockConflict(error)) << error.what();
    }
    // The second client's transaction holds nothing of its move and can commit what is left.
    EXPECT_EQ(
        TFbQuery::scalar(second, QStringLiteral("select id_parent from tasks where id = 2002")).toLongLong(),
        2001);
    second.commit();
    first.commit();
    expectConsistent();
    TFbTransaction read(b, TFbTransaction::readParams());
    read.start();
    EXPECT_EQ(TFbQuery::scalar(
                  read, QStringLiteral(
                            "select distance from task_tree_cnt where id_parent = 2004 and id_slave = 2003"))
                  .toInt(),
              3);
}

TEST_F(TwoWriters, CrossingMovesCannotMakeACycle)
{
    TFbTransaction first(a, TFbTransaction::writeParams());
    TFbTransaction second(b, TFbTransaction::writeParams());
    first.start();
    second.start();
    exec(first, QStringLiteral("update tasks set id_parent = 2005 where id = 2001")); // x under q
    try {
        exec(second,
             QStringLiteral("update tasks set id_parent = 2003 where id = 2005")); // q under z, inside x
        FAIL() << "both moves went through";
    } catch (const TOvError &error) {
        EXPECT_TRUE(FbStatus::isLockConflict(error)) << error.what();
    }
    second.rollback();
    first.commit();
    expectConsistent();
}
