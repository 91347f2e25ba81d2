#include "shared/OvRegistrationStore.h"
#include "shared/OvError.h"
#include "shared/SrvProp.h"
#include "tests/support/OvGTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>

namespace {

class OvRegistrationStoreTest : public ::testing::Test
{
protected:
    QString storePath() const { return m_dir.filePath(QStringLiteral("Orvan Works/Orvan Beacon.ini")); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(OvRegistrationStoreTest, WriteKeepsOtherValuesAndGroups)
{
    {
        QDir().mkpath(QFileInfo(storePath()).absolutePath());
        QSettings settings(storePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Default/UserName"), QStringLiteral("SYSDBA"));
        settings.setValue(QStringLiteral("SvcProp/Demo/Name"), QStringLiteral("Demo"));
    }
    TOvRegistrationStore store(storePath());
    const QByteArray binary("\0\x01\xff\n[x]=y", 9);
    store.writeValue(QStringLiteral("SvcProp"), QStringLiteral("Data"), binary);

    EXPECT_EQ(store.readBinary(QStringLiteral("SvcProp"), QStringLiteral("Data")), binary);
    EXPECT_EQ(store.readString(QStringLiteral("Default"), QStringLiteral("UserName")),
              QStringLiteral("SYSDBA"));
    EXPECT_EQ(store.readString(QStringLiteral("SvcProp/Demo"), QStringLiteral("Name")),
              QStringLiteral("Demo"));
    EXPECT_TRUE(store.groupExists(QStringLiteral("SvcProp/Demo")));
    EXPECT_FALSE(store.groupExists(QStringLiteral("Missing")));
    EXPECT_FALSE(store.readBinary(QStringLiteral("SvcProp"), QStringLiteral("Other")).has_value());

    // Nothing but the store is left in its folder: no temporary or lock files.
    const QStringList files = QDir(QFileInfo(storePath()).absolutePath())
                                  .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(files, QStringList{QStringLiteral("Orvan Beacon.ini")});
}

TEST_F(OvRegistrationStoreTest, MissingFileReadsAsEmptyAndIsCreatedOnWrite)
{
    TOvRegistrationStore store(storePath());
    EXPECT_FALSE(store.groupExists(QStringLiteral("SvcProp")));
    EXPECT_EQ(store.readString(QStringLiteral("Default"), QStringLiteral("UserName")), QString());
    store.writeValue(QStringLiteral("SvcProp"), QStringLiteral("Data"), QByteArray("x"));
    EXPECT_TRUE(QFileInfo::exists(storePath()));
}

TEST_F(OvRegistrationStoreTest, FileIsKeptFromOtherUsers)
{
    TOvRegistrationStore store(storePath());
    store.writeValue(QStringLiteral("SvcProp"), QStringLiteral("Data"), QByteArray("secret"));
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(storePath()).constData(), &info), 0);
    const mode_t mode = info.st_mode & 07777;
    const group *admins = ::getgrnam("orvan");
    if (admins && info.st_gid == admins->gr_gid)
        EXPECT_EQ(mode, static_cast<mode_t>(0640));
    else
        EXPECT_EQ(mode, static_cast<mode_t>(0600));
}

TEST_F(OvRegistrationStoreTest, FailedWriteLeavesTheOldFile)
{
    TOvRegistrationStore store(storePath());
    store.writeValue(QStringLiteral("SvcProp"), QStringLiteral("Data"), QByteArray("old"));
    // The folder is replaced by a file, so no new file can be made beside the store.
    TOvRegistrationStore blocked(m_dir.filePath(QStringLiteral("Orvan Works/Orvan Beacon.ini/sub.ini")));
    EXPECT_THROW(blocked.writeValue(QStringLiteral("SvcProp"), QStringLiteral("Data"), QByteArray("new")),
                 TOvError);
    EXPECT_EQ(store.readBinary(QStringLiteral("SvcProp"), QStringLiteral("Data")), QByteArray("old"));
}

TEST_F(OvRegistrationStoreTest, SaveRaisesWhenTheStoreCannotBeWritten)
{
    QFile blocker(m_dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TSrvProperties props(m_dir.filePath(QStringLiteral("not-a-folder/Orvan Beacon.ini")));
    EXPECT_THROW(props.save(), TOvError);
}

TEST_F(OvRegistrationStoreTest, SystemStoreIsFoundThroughXdgConfigDirs)
{
    // Qt reads XDG_CONFIG_DIRS once per process, at the first scope-based settings object.
    const QByteArray saved = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_dir.path()) + ":/etc/xdg");
    const QString path = TOvRegistrationStore::systemFilePath();
    qputenv("XDG_CONFIG_DIRS", saved);
    if (path.startsWith(QStringLiteral("/etc/xdg")))
        GTEST_SKIP() << "the system paths were read before this test in this process";
    EXPECT_EQ(path, storePath());
}

// The installation defaults and the demonstration database are written by hand; an unquoted
// comma makes an INI value a list, which must still read as the text that was written.
TEST_F(OvRegistrationStoreTest, HandWrittenTextsWithCommasReadAsWritten)
{
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; installed by hand\n"
               "[Default]\n"
               "UserName=SYSDBA\n"
               "Password=pa,ss\n"
               "DBPath=/srv/a, b/\n"
               "AppPath=\"/opt/x,y\"\n"
               "Trailing=one,\n"
               "[SvcProp]\n"
               "Demo\\Name=Demo, training ; shown to every client\n"
               "Demo\\Host=localhost\n");
    file.close();

    TSrvProperties props(storePath());
    props.loadDefaults();
    EXPECT_EQ(props.userName(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(props.password(), QStringLiteral("pa,ss"));
    EXPECT_EQ(props.dbPath(), QStringLiteral("/srv/a, b/"));

    const TOvRegistrationStore store(storePath());
    const QString defaults = QStringLiteral("Default");
    EXPECT_EQ(store.readString(defaults, QStringLiteral("AppPath")), QStringLiteral("/opt/x,y"));
    EXPECT_EQ(store.readString(defaults, QStringLiteral("Trailing")), QStringLiteral("one,"));
    EXPECT_EQ(store.readString(QStringLiteral("SvcProp/Demo"), QStringLiteral("Name")),
              QStringLiteral("Demo, training"));
    EXPECT_EQ(store.readString(QStringLiteral("SvcProp/Demo"), QStringLiteral("Host")),
              QStringLiteral("localhost"));
}
