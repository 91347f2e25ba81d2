#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/main/Main.h"

#include <QDir>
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

QString fixture(const char *name)
{
    return QDir(QStringLiteral(OV_TEST_EXCHANGE_FIXTURES_DIR)).filePath(QString::fromLatin1(name));
}

class MainImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testDb.detach();
        dm.setErrorLogPath(files.filePath(QStringLiteral("sql_error.log")));
        dm.connect(testDb.path(), QString::fromLatin1(TOvTestDatabase::User),
                   QString::fromLatin1(TOvTestDatabase::Password));
        session.currentUserId = 2;
        session.isAdmin = true;
        window.setServices(&dm, &session, &events, &dialogs, nullptr);
    }
    int taskCount()
    {
        TFbTransaction tr(dm.database(), TFbTransaction::readParams());
        tr.start();
        return TFbQuery::scalar(tr, QStringLiteral("select count(*) from tasks")).toInt();
    }

    TOvTestDatabase testDb;
    QTemporaryDir files;
    TRecordingDialogs dialogs;
    TOvSession session;
    Tdm_db dm{dialogs, session};
    TOvEventManager events;
    TFrmMain window;
};

struct TBadFile
{
    const char *label;
    const char *fixture; // nullptr: a file that does not exist
};

class MainImportRefused : public MainImport, public ::testing::WithParamInterface<TBadFile>
{
};

TEST_P(MainImportRefused, TellsWhyTheFileWasNotImported)
{
    const int before = taskCount();
    const QString path =
        GetParam().fixture ? fixture(GetParam().fixture) : files.filePath(QStringLiteral("gone.ocxml"));
    window.setOpenFileNameProvider([&] { return path; });
    window.action(QStringLiteral("ActionImportOCXML"))->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    const QString message = dialogs.errors.first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("The file was not imported.\n"))) << message.toStdString();
    // The reason follows on its own line.
    EXPECT_GT(message.size(), QStringLiteral("The file was not imported.\n").size() + 5)
        << message.toStdString();
    EXPECT_TRUE(dialogs.infos.isEmpty());
    EXPECT_EQ(taskCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MainImportRefused,
    ::testing::Values(TBadFile{"NotXml", "not_xml.ocxml"}, TBadFile{"Truncated", "truncated.ocxml"},
                      TBadFile{"OtherRoot", "other_root.ocxml"}, TBadFile{"BadDate", "bad_date.ocxml"},
                      TBadFile{"Missing", nullptr}),
    [](const ::testing::TestParamInfo<TBadFile> &info) { return std::string(info.param.label); });

TEST_F(MainImport, GoodFileIsImportedIntoTheRoot)
{
    const int before = taskCount();
    window.importOCXMLFile(fixture("full.ocxml"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(dialogs.infos.size(), 1);
    EXPECT_TRUE(dialogs.infos.first().startsWith(QStringLiteral("The file was imported")))
        << dialogs.infos.first().toStdString();
    EXPECT_GT(taskCount(), before);
}

TEST_F(MainImport, CancelledFileDialogImportsNothing)
{
    const int before = taskCount();
    window.setOpenFileNameProvider([] { return QString(); });
    window.action(QStringLiteral("ActionImportOCXML"))->trigger();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.infos.isEmpty());
    EXPECT_EQ(taskCount(), before);
}

TEST_F(MainImport, OnlyAdministratorsImport)
{
    session.isAdmin = false;
    window.updateWindowActions();
    EXPECT_FALSE(window.action(QStringLiteral("ActionImportOCXML"))->isEnabled());
    bool asked = false;
    window.setOpenFileNameProvider([&] {
        asked = true;
        return fixture("full.ocxml");
    });
    window.importOCXML();
    EXPECT_FALSE(asked);
}

TEST(MainImportFilter, FileDialogOffersChecklists)
{
    EXPECT_EQ(TFrmMain::ocxmlFileFilter(), QStringLiteral("Orvan Checklist XML(*.ocxml)"));
}
} // namespace
