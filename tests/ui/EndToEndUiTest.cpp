#include "tests/ui/EndToEndTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

using namespace startuptest;

namespace {

using EndToEndUiTest = TEndToEndFixture;

TEST_F(EndToEndUiTest, AFreshHomeGetsALocalDatabaseThroughTheWizardAndSignsIn)
{
    const QStringList script = {
        QStringLiteral("wait FrmDataBaseWizard"), QStringLiteral("click FrmDataBaseWizard btnOk"),
        QStringLiteral("wait FrmLogin"),          QStringLiteral("set FrmLogin edPassword admin"),
        QStringLiteral("click FrmLogin btnOk"),   QStringLiteral("wait FrmMain"),
        QStringLiteral("title FrmMain"),          QStringLiteral("close FrmMain"),
    };
    const TRun first = run(script);
    ASSERT_TRUE(first.finished) << first.output.toStdString();
    EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(QStringLiteral("done: close FrmMain"))) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(
        QStringLiteral("title of FrmMain: Orvan Planner Professional [ User: Administrator ] [DataBase: %1]")
            .arg(databaseFile())))
        << first.output.toStdString();
    EXPECT_TRUE(QFileInfo(databaseFile()).isFile());

    // What the session leaves behind: the connection in the settings, the window's layout.
    const TSettings settings(settingsFolder() + QStringLiteral("orvanplan.ini"));
    EXPECT_EQ(settings.readString(QStringLiteral("Database"), QStringLiteral("URL")), databaseFile());
    EXPECT_FALSE(settings.readBool(QStringLiteral("Database"), QStringLiteral("remember"), true));
    EXPECT_TRUE(QFileInfo::exists(settingsFolder() + QStringLiteral("Dsk/FrmMain.dsk")));
    EXPECT_FALSE(QFileInfo::exists(settingsFolder() + QStringLiteral("sql_error.log")));

    // The next start finds the database in the wizard and opens it, as it is.
    renameRootTask(QStringLiteral("Kept"));
    const TRun second = run(script);
    ASSERT_TRUE(second.finished) << second.output.toStdString();
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QStringLiteral("done: close FrmMain"))) << second.output.toStdString();
    EXPECT_EQ(rootTaskName(), QStringLiteral("Kept"));
}

TEST_F(EndToEndUiTest, CancellingTheWizardEndsTheProgramWithoutAWindow)
{
    const TRun run1 =
        run({QStringLiteral("wait FrmDataBaseWizard"), QStringLiteral("click FrmDataBaseWizard btnCancel")});
    ASSERT_TRUE(run1.finished) << run1.output.toStdString();
    EXPECT_EQ(run1.exitCode, 1) << run1.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(databaseFile()));
}

struct TSignalCase
{
    const char *label;
    int stage; // 0 the wizard, 1 the login (a database is open), 2 the main window
    int exitCode;
};

class EndToEndSignalUiTest : public TEndToEndFixture, public ::testing::WithParamInterface<TSignalCase>
{
};

// The session ends (logout, shutdown) while a dialog or the main window is open.
TEST_P(EndToEndSignalUiTest, TerminationEndsTheProgramCleanly)
{
    const TSignalCase &c = GetParam();
    QStringList script = {QStringLiteral("wait FrmDataBaseWizard")};
    if (c.stage >= 1)
        script << QStringLiteral("click FrmDataBaseWizard btnOk") << QStringLiteral("wait FrmLogin");
    if (c.stage >= 2)
        script << QStringLiteral("set FrmLogin edPassword admin") << QStringLiteral("click FrmLogin btnOk")
               << QStringLiteral("wait FrmMain");
    // Something that never comes, so the program waits where it is for the signal.
    script << QStringLiteral("wait NoSuchWindow");
    const TRun result = run(script, script[script.size() - 2],
                            [](QProcess &process) { ::kill(pid_t(process.processId()), SIGTERM); });
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains(QStringLiteral("failed"))) << result.output.toStdString();
    EXPECT_EQ(QFileInfo::exists(databaseFile()), c.stage >= 1);
    if (c.stage >= 1) {
        EXPECT_EQ(TSettings(settingsFolder() + QStringLiteral("orvanplan.ini"))
                      .readString(QStringLiteral("Database"), QStringLiteral("URL")),
                  databaseFile());
    }
    // The window's layout is kept as the user left it.
    EXPECT_EQ(QFileInfo::exists(settingsFolder() + QStringLiteral("Dsk/FrmMain.dsk")), c.stage >= 2);
}

INSTANTIATE_TEST_SUITE_P(Places, EndToEndSignalUiTest,
                         ::testing::Values(TSignalCase{"InTheWizard", 0, 1}, TSignalCase{"InTheLogin", 1, 1},
                                           TSignalCase{"InTheMainWindow", 2, 0}),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
