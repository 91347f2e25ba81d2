#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "fb/FbCommon.h"
#include "fb/FbQuery.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A copy of the template database opened through the server, so that a second process can
// attach to it too.
class ServerDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TOvTestServer::available()) << "scripts/test.sh starts the server these tests need";
        dir.setAutoRemove(true);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther | QFile::WriteOther);
        file = TOvTestDatabase::copyTemplate(dir.path(), QStringLiteral("shared.gdb"));
        connection = TOvTestServer::connection(file);
    }

    QTemporaryDir dir;
    QString file;
    QString connection;
    TOvSilentDialogs dialogs;
    TOvSession session;
};
} // namespace

TEST_F(ServerDatabase, SecondProcessMakesTheConnectionShared)
{
    Tdm_db dm(dialogs, session);
    dm.connect(connection, TOvTestServer::user(), TOvTestServer::password());
    EXPECT_TRUE(dm.isSoleConnection());

    // isql-fb in another process holds an attachment while it waits for its input.
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), TOvTestServer::user(),
                QStringLiteral("-password"), TOvTestServer::password(), connection});
    ASSERT_TRUE(isql.waitForStarted(10000));
    isql.write("select 'attached' from rdb$database;\n");
    ASSERT_TRUE(isql.waitForReadyRead(20000));
    EXPECT_FALSE(dm.isSoleConnection());
    isql.write("quit;\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(20000));
    EXPECT_TRUE(dm.isSoleConnection());
}

TEST_F(ServerDatabase, LockConflictBetweenTwoAttachmentsFailsAtOnce)
{
    TFbDatabase first;
    first.attach(connection, TOvTestServer::user(), TOvTestServer::password());
    TFbDatabase second;
    second.attach(connection, TOvTestServer::user(), TOvTestServer::password());
    TFbTransaction holder(first, TFbTransaction::writeParams());
    holder.start();
    TFbQuery::scalar(holder, QStringLiteral("select id from tasks where id=101 for update with lock"));
    TFbTransaction other(second, TFbTransaction::writeParams());
    try {
        TOvTestDatabase::execWrite(other, QStringLiteral("update tasks set name = name where id = 101"));
        FAIL() << "the second writer was not refused";
    } catch (const TOvError &error) {
        EXPECT_TRUE(FbStatus::isLockConflict(error)) << error.what();
    }
    holder.commit();
    other.rollback();
    TOvTestDatabase::execWrite(other, QStringLiteral("update tasks set name = name where id = 101"));
    other.commit();
}
