#include "data/DbScripts.h"
#include "data/OvDbCreator.h"
#include "data/OvDialogs.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Records what the creation shows.
class TRecordingDialogs : public TOvSilentDialogs
{
public:
    void error(const QString &text) override { errors.append(text); }
    void showBusy(const QString &text) override { busy.append(text); }
    void updateBusy(const QString &text) override { busy.append(text); }
    void hideBusy(bool) override { ++hidden; }
    QStringList errors;
    QStringList busy;
    int hidden = 0;
};

TOvDbCreator::TParams paramsFor(const QString &path)
{
    return {path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QStringLiteral("Team"),
            QStringLiteral("12345")};
}

QStringList header()
{
    return {QStringLiteral("SET SQL DIALECT 3;"),
            QStringLiteral("SET NAMES NONE;"),
            QStringLiteral("SET AUTODDL ON;"),
            QString(),
            QString(),
            QString(),
            QString(),
            QString(),
            QString()};
}
} // namespace

TEST(DbCreator, CreatesTheSchemaAndReportsProgress)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.gdb"));
    TRecordingDialogs dialogs;
    TOvDbCreator creator(dialogs);
    ASSERT_TRUE(creator.createDatabase(paramsFor(path), true)) << creator.lastError().toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    ASSERT_FALSE(dialogs.busy.isEmpty());
    EXPECT_EQ(dialogs.busy.first(), QStringLiteral("Creating Database..."));
    if (dialogs.busy.size() > 1) {
        EXPECT_EQ(dialogs.busy.at(1), QStringLiteral("Executing command... (10)"));
    }
    EXPECT_EQ(dialogs.hidden, 1);

    TFbDatabase db;
    db.attach(path, QStringLiteral("SYSDBA"), QStringLiteral("x"));
    TFbTransaction tr(db, TFbTransaction::readParams());
    EXPECT_EQ(
        TFbQuery::scalar(tr, QStringLiteral("select data from db_prop where name='meta_version'")).toString(),
        QString::number(DbScripts::ClientVersion));
    tr.commit();
    db.detach();

    // Another program sees the project's parameters.
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
    isql.write("show database; show sql dialect;\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    const QString output = QString::fromUtf8(isql.readAllStandardOutput());
    EXPECT_TRUE(output.contains(QStringLiteral("PAGE_SIZE 16384"))) << output.toStdString();
    // The schema is built without forced writes; the finished database has them again.
    EXPECT_TRUE(output.contains(QStringLiteral("Forced Writes are ON"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Default Character set: NONE"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("database SQL dialect is: 3"))) << output.toStdString();
}

TEST(DbCreator, ExistingFileIsReportedAndLeftUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taken.gdb"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database");
    }
    TRecordingDialogs dialogs;
    TOvDbCreator creator(dialogs);
    EXPECT_FALSE(creator.createDatabase(paramsFor(path), true));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors.first(),
              QStringLiteral("Error while creating database:\nDatabase 'Team' already exists"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a database"));
}

TEST(DbCreator, MissingFolderIsReportedInTheServersWords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no/such/folder/x.gdb"));
    TRecordingDialogs dialogs;
    TOvDbCreator creator(dialogs);
    EXPECT_FALSE(creator.createDatabase(paramsFor(path), true));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_FALSE(dialogs.errors.first().contains(QStringLiteral("already exists")))
        << dialogs.errors.first().toStdString();
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("No such file or directory")))
        << dialogs.errors.first().toStdString();
}

TEST(DbCreator, FailingStatementDropsTheHalfBuiltDatabase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("half.gdb"));
    QStringList script = header();
    script << QStringLiteral("create table t (a integer);")
           << QStringLiteral("insert into nowhere values (1);");
    TRecordingDialogs dialogs;
    TOvDbCreator creator(dialogs);
    EXPECT_FALSE(creator.createDatabaseFromScript(paramsFor(path), script, true));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().startsWith(QStringLiteral("Error while creating database:\n")));
    EXPECT_TRUE(dialogs.errors.first().endsWith(QStringLiteral("\n'insert into nowhere values (1)'")))
        << dialogs.errors.first().toStdString();
    EXPECT_FALSE(dialogs.errors.first().contains(QStringLiteral("masterkey")));
    EXPECT_EQ(dialogs.hidden, 1);
}

TEST(DbCreator, EmptyScriptFailsWithoutLeavingAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.gdb"));
    TOvSilentDialogs dialogs;
    TOvDbCreator creator(dialogs);
    EXPECT_FALSE(creator.createDatabaseFromScript(paramsFor(path), {QStringLiteral("  ")}, false));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(DbScripts, LoadScriptFindsTheCreationScriptOnly)
{
    QStringList lines;
    EXPECT_TRUE(DbScripts::loadScript(0, lines));
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_TRUE(DbScripts::loadScript(-3, lines));
    EXPECT_FALSE(DbScripts::loadScript(1, lines));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(DbScripts::loadScript(19, lines));
}
