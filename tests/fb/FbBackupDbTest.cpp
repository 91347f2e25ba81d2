#include "fb/FbBackup.h"
#include "shared/OvError.h"
#include "tests/fb/FbTestSupport.h"
#include "tests/support/OvGTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

// The target's name appears only once the backup is complete: a backup cut short at any moment
// leaves nothing that looks like a good one.
TEST(FbBackup, LocalBackupAppearsUnderItsNameOnlyWhenComplete)
{
    TFbEmptyDatabase source;
    source.db.detach();
    const QString target = source.dir.filePath(QStringLiteral("saved.gbk"));
    int lines = 0;
    bool targetSeenEarly = false;
    TFbBackup(QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"))
        .run(source.path, target, [&](const QString &) {
            ++lines;
            targetSeenEarly = targetSeenEarly || QFileInfo::exists(target);
        });
    EXPECT_GT(lines, 0);
    EXPECT_FALSE(targetSeenEarly);
    EXPECT_GT(QFileInfo(target).size(), 0);
    EXPECT_EQ(filesIn(source.dir.path()),
              (QStringList{QStringLiteral("empty.gdb"), QStringLiteral("saved.gbk")}));
}

TEST(FbBackup, FailedLocalBackupLeavesNoFileAndAnExistingOneIsKept)
{
    QTemporaryDir dir;
    const TFbBackup backup(QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    EXPECT_THROW(
        backup.run(dir.filePath(QStringLiteral("missing.gdb")), dir.filePath(QStringLiteral("b.gbk"))),
        TOvError);
    EXPECT_TRUE(filesIn(dir.path()).isEmpty()) << filesIn(dir.path()).join(QLatin1Char(' ')).toStdString();

    TFbEmptyDatabase source;
    source.db.detach();
    const QString kept = dir.filePath(QStringLiteral("kept.gbk"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("an older backup");
    file.close();
    try {
        backup.run(source.path, kept);
        ADD_FAILURE() << "an existing file was replaced";
    } catch (const TOvError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("exists already"))) << error.what();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("an older backup"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("kept.gbk")});
}
