#include "data/OvDialogs.h"
#include "data/OvPermissions.h"
#include "data/dm_dm_u.h"
#include "fb/FbCommon.h"
#include "fb/FbQuery.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class TRecordingDialogs : public TOvSilentDialogs
{
public:
    void error(const QString &text) override { errors.append(text); }
    void information(const QString &text) override { infos.append(text); }
    QStringList errors;
    QStringList infos;
};

// A database module connected to a fresh test database.
class DbModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testDb.detach();
        dm.setErrorLogPath(logDir.filePath(QStringLiteral("sql_error.log")));
        dm.connect(testDb.path(), QString::fromLatin1(TOvTestDatabase::User),
                   QString::fromLatin1(TOvTestDatabase::Password));
    }

    qint64 insertTask(const QString &name, qint64 parent)
    {
        const qint64 id = dm.nextId();
        TOvTestDatabase::execWrite(
            dm.tr_w(),
            QStringLiteral("insert into tasks (id, id_parent, name, task_type) values (:id, :p, :n, 2)"),
            {{"id", id}, {"p", parent}, {"n", name}});
        dm.tr_w().commit();
        return id;
    }

    TOvTestDatabase testDb;
    QTemporaryDir logDir;
    TRecordingDialogs dialogs;
    TOvSession session;
    Tdm_db dm{dialogs, session};
};
} // namespace

TEST_F(DbModule, IdentifiersRootAndAdministratorGroup)
{
    const qint64 first = dm.nextId();
    EXPECT_GT(first, 1000);
    EXPECT_GT(dm.nextId(), first);
    EXPECT_EQ(dm.rootTaskId(), 101);
    EXPECT_GT(dm.adminGroupId(), 0);
    dm.disconnect();
    EXPECT_EQ(dm.nextId(), 0);
}

TEST_F(DbModule, RightsChecksOfTheAdministrator)
{
    const qint64 root = dm.rootTaskId();
    EXPECT_TRUE(TOvPermissions(dm).checkCreate(root, 2));
    EXPECT_TRUE(TOvPermissions(dm).checkEditable(root, 2));
    EXPECT_TRUE(TOvPermissions(dm).checkDelete(root, 2));
    EXPECT_TRUE(TOvPermissions(dm).checkTaskVisibility(root, 2));
    EXPECT_FALSE(TOvPermissions(dm).checkParentForTask(root, root));
}

TEST_F(DbModule, TaskStateAssigneesAndComments)
{
    const qint64 task = insertTask(QStringLiteral("Write the report"), dm.rootTaskId());
    EXPECT_FALSE(TOvPermissions(dm).isTaskDeleted(task));
    TOvTestDatabase::execWrite(
        dm.tr_w(), QStringLiteral("insert into assignments (id_task, id_resource) values (:t, 2)"),
        {{"t", task}});
    dm.tr_w().commit();
    const QMap<qint64, QString> assignees = dm.getTaskAssignees(task);
    EXPECT_EQ(assignees.keys(), QList<qint64>{2});

    const QString countSql =
        QStringLiteral("select count(*) from task_comments c join task_log_s s on s.id = "
                       "c.id_task_log_s join task_log l on l.id = s.id_task_log where l.id_task = :t");
    dm.addTaskComment(QByteArray(), QString(), task);
    dm.addTaskComment(QByteArray("{\\rtf1 }"), QStringLiteral(""), task);
    dm.tr_r().commit();
    dm.tr_r().start();
    EXPECT_EQ(TFbQuery::scalar(dm.tr_r(), countSql, {{"t", task}}).toInt(), 0);
    // A comment belongs to the 'comment' line of the newest history row of the item.
    const qint64 log = dm.nextId();
    TOvTestDatabase::execWrite(
        dm.tr_w(),
        QStringLiteral("insert into task_log (id, date_modified, id_resource, id_task) "
                       "values (:id, current_timestamp, 2, :t)"),
        {{"id", log}, {"t", task}});
    TOvTestDatabase::execWrite(
        dm.tr_w(),
        QStringLiteral("insert into task_log_s (id, id_task_log, field_name, description) "
                       "values (:id, :log, 'comment', 'Comment')"),
        {{"id", dm.nextId()}, {"log", log}});
    dm.tr_w().commit();
    const QByteArray rtf("{\\rtf1\\ansi Looks good}");
    dm.addTaskComment(rtf, QStringLiteral("Looks good"), task);
    dm.tr_r().commit();
    dm.tr_r().start();
    EXPECT_EQ(TFbQuery::scalar(dm.tr_r(), countSql, {{"t", task}}).toInt(), 1);
    EXPECT_FALSE(dm.tr_w().isActive());
}

TEST_F(DbModule, SoleConnectionSeesASecondAttachment)
{
    EXPECT_TRUE(dm.isSoleConnection());
    TFbDatabase second;
    second.attach(testDb.path(), QStringLiteral("SYSDBA"), QStringLiteral("x"));
    EXPECT_FALSE(dm.isSoleConnection());
    second.detach();
    EXPECT_TRUE(dm.isSoleConnection());
}

TEST_F(DbModule, LockConflictIsShownLoggedAndRaised)
{
    TFbDatabase other;
    other.attach(testDb.path(), QStringLiteral("SYSDBA"), QStringLiteral("x"));
    TFbTransaction lockHolder(other, TFbTransaction::writeParams());
    lockHolder.start();
    // The lock is taken when the row is fetched.
    TFbQuery::scalar(lockHolder, QStringLiteral("select id from tasks where id=101 for update with lock"));

    try {
        dm.tr_w().start();
        TFbQuery::scalar(dm.tr_w(), QStringLiteral("select id from tasks where id=101 for update with lock"));
        FAIL() << "no lock conflict";
    } catch (const TOvError &error) {
        EXPECT_TRUE(FbStatus::isLockConflict(error)) << error.what();
    }
    EXPECT_EQ(dialogs.infos,
              QStringList{QStringLiteral(
                  "You can't edit this record now. Another user is editing this record at the moment.")});
    QFile log(dm.errorLog().filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(
        QStringLiteral(" -=SQL-Error=-\nSender.ClassName - TFbQuery\nSQL: select id from tasks where "
                       "id=101 for update with lock\nError Message: ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
}

TEST_F(DbModule, LostConnectionIsHandledOnceAndEndsTheOperationSilently)
{
    int lost = 0;
    dm.setConnectionLostHandler([&] { ++lost; });
    dm.setStartupComplete(true);
    {
        TFbDatabase killer;
        killer.attach(testDb.path(), QStringLiteral("SYSDBA"), QStringLiteral("x"));
        TFbTransaction tr(killer, TFbTransaction::writeParams());
        TOvTestDatabase::execWrite(tr,
                                   QStringLiteral("delete from mon$attachments where mon$attachment_id <> "
                                                  "current_connection"));
        tr.commit();
    }
    EXPECT_THROW(dm.nextId(), TOvSilentAbort);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(dm.isConnected());
    EXPECT_EQ(dm.nextId(), 0); // disconnected now: nothing to do
}

TEST(DbModuleConnect, LocalPathOpensWithoutProbeAndUnreachableHostShowsTheMessage)
{
    TOvTestDatabase testDb;
    testDb.detach();
    TRecordingDialogs dialogs;
    TOvSession session;
    Tdm_db dm(dialogs, session);
    EXPECT_TRUE(dm.openStored(testDb.path(), QStringLiteral("SYSDBA"), QStringLiteral("x")));
    EXPECT_TRUE(dm.tr_r().isActive());
    EXPECT_TRUE(dialogs.errors.isEmpty());

    Tdm_db unreachable(dialogs, session);
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nothing listens there now
    const QString host = QStringLiteral("127.0.0.1/%1").arg(port);
    EXPECT_FALSE(unreachable.openStored(host + QStringLiteral(":/nowhere.gdb"), QStringLiteral("SYSDBA"),
                                        QStringLiteral("x")));
    EXPECT_FALSE(unreachable.isConnected());
    EXPECT_EQ(dialogs.errors,
              QStringList{QStringLiteral("Error while connecting to SQL server on host '%1'").arg(host)});
}

TEST(DbModuleConnect, ProbeUsesThePortAfterTheSlash)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    EXPECT_TRUE(Tdm_db::probeHost(QStringLiteral("127.0.0.1/%1").arg(server.serverPort()), 2000));
    EXPECT_FALSE(Tdm_db::probeHost(QString(), 2000));
}

TEST_F(DbModule, DefaultStatusImagesGoToTheFirstGroupOnce)
{
    const QList<QByteArray> images = {QByteArray("img0"), QByteArray("img1"), QByteArray("img2")};
    dm.ensureDefaultStatusImages(images);
    dm.tr_r().commit();
    dm.tr_r().start();
    TFbQuery statuses(dm.tr_r());
    statuses.execute(
        QStringLiteral("select S.id, S.bitmap from statuses S where S.id_status_group = (select first 1 "
                       "SG.id from status_groups SG order by SG.follow) order by S.follow"));
    QList<QByteArray> stored;
    QList<qint64> ids;
    while (statuses.next()) {
        ids.append(statuses.value(0).toLongLong());
        stored.append(statuses.value(1).toByteArray());
    }
    ASSERT_GT(stored.size(), images.size()); // the default workflow has more statuses than images here
    for (qsizetype i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i], i < images.size() ? images[i] : QByteArray()) << i;

    // Once a status has an image nothing is replaced.
    dm.ensureDefaultStatusImages({QByteArray("other")});
    dm.tr_r().commit();
    dm.tr_r().start();
    EXPECT_EQ(TFbQuery::scalar(dm.tr_r(), QStringLiteral("select bitmap from statuses where id = :id"),
                               {{"id", ids.first()}})
                  .toByteArray(),
              images.first());
}
