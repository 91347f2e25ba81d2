#include "domain/settings/OvAppFolders.h"

#include "tests/domain/SettingsTestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(OvAppFoldersTest, FilesLieInThePerUserFolder)
{
    TSettingsTestEnv env;
    const TOvAppFolders folders = env.folders();
    const QString s = env.settingsFolder();
    EXPECT_EQ(folders.programFolder(), env.path(QStringLiteral("opt/bin/")));
    EXPECT_EQ(folders.programName(), QStringLiteral("orvanplan"));
    EXPECT_EQ(folders.settingsFolder(), s);
    EXPECT_EQ(folders.settingsFile(), s + QStringLiteral("orvanplan.ini"));
    EXPECT_EQ(folders.dskFolder(), s + QStringLiteral("Dsk/"));
    EXPECT_EQ(folders.toolbarsLayoutFile(), s + QStringLiteral("Dsk/orvanplan_toolbars_pro.dsk"));
    EXPECT_EQ(folders.panelsLayoutFile(), s + QStringLiteral("Dsk/orvanplan_panels_pro.dsk"));
    EXPECT_EQ(folders.layoutVersionFile(), s + QStringLiteral("Dsk/orvanplan_dskversion_pro.dsk"));
    EXPECT_EQ(folders.hotKeyFile(), s + QStringLiteral("Dsk/orvanplan_hotkey_pro.dsk"));
    EXPECT_EQ(folders.printPreviewFile(), s + QStringLiteral("Dsk/orvanplan_printpreview_pro.dsk"));
    EXPECT_EQ(folders.mainFormLayoutFile(), s + QStringLiteral("Dsk/FrmMain.dsk"));
    EXPECT_EQ(folders.dskFile(QStringLiteral("TFrmEditTask_pro.dsk")),
              s + QStringLiteral("Dsk/TFrmEditTask_pro.dsk"));
    EXPECT_EQ(folders.backupFolder(), s + QStringLiteral("Backup/"));
    EXPECT_EQ(folders.soundFolder(), s + QStringLiteral("Sound/"));
    EXPECT_EQ(folders.sqlErrorLogFile(), s + QStringLiteral("sql_error.log"));
    EXPECT_EQ(folders.sqlLogFile(), s + QStringLiteral("sql.log"));
    EXPECT_EQ(folders.defaultDatabaseFile(), s + QStringLiteral("DataBase/db.gdb"));
    EXPECT_EQ(folders.helpFile(), env.path(QStringLiteral("opt/share/orvanplan/Help/orvanplan.html")));
    EXPECT_EQ(folders.autoStartFile(), env.path(QStringLiteral("config/autostart/orvanplan.desktop")));
}

TEST(OvAppFoldersTest, ProgramWithAnExtensionHasItReplaced)
{
    TSettingsTestEnv env;
    TOvAppFolders::TEnvironment e = env.environment();
    e.programFile = env.path(QStringLiteral("opt/bin/orvanplan.bin"));
    const TOvAppFolders folders(e);
    EXPECT_EQ(folders.settingsFile(), env.settingsFolder() + QStringLiteral("orvanplan.ini"));
    EXPECT_EQ(folders.hotKeyFile(), env.settingsFolder() + QStringLiteral("Dsk/orvanplan_hotkey_pro.dsk"));
}

TEST(OvAppFoldersTest, PathIniOrADebuggerSwitchesToTheProgramFolder)
{
    const struct
    {
        const char *name;
        const char *pathIni; // nullptr: no file
        bool debugger;
        bool programFolder;
    } cases[] = {
        {"no file", nullptr, false, false},
        {"use_app_path=1", "[main]\nuse_app_path=1\n", false, true},
        {"use_app_path=5", "[MAIN]\nuse_app_path=5\n", false, true},
        {"use_app_path=0", "[main]\nuse_app_path=0\n", false, false},
        {"not a number", "[main]\nuse_app_path=yes\n", false, false},
        {"other section", "[other]\nuse_app_path=1\n", false, false},
        {"debugger attached", nullptr, true, true},
        {"debugger wins over 0", "[main]\nuse_app_path=0\n", true, true},
    };
    for (const auto &c : cases) {
        TSettingsTestEnv env;
        if (c.pathIni)
            TSettingsTestEnv::writeFile(env.path(QStringLiteral("opt/bin/ov_path.ini")), c.pathIni);
        const TOvAppFolders folders = env.folders(c.debugger);
        EXPECT_EQ(folders.settingsFolder(),
                  c.programFolder ? env.path(QStringLiteral("opt/bin/")) : env.settingsFolder())
            << c.name;
        EXPECT_EQ(folders.settingsFile(), folders.settingsFolder() + QStringLiteral("orvanplan.ini"))
            << c.name;
    }
}

TEST(OvAppFoldersTest, ProcessFoldersFollowTheXdgVariables)
{
    TSettingsTestEnv env;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", env.path(QStringLiteral("xdgdata")).toUtf8());
    qputenv("XDG_CONFIG_HOME", env.path(QStringLiteral("xdgconfig")).toUtf8());
    const TOvAppFolders::TEnvironment e = TOvAppFolders::processEnvironment();
    oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);

    EXPECT_EQ(e.dataHome, env.path(QStringLiteral("xdgdata")));
    EXPECT_EQ(e.configHome, env.path(QStringLiteral("xdgconfig")));
    EXPECT_TRUE(e.shareFolder.endsWith(QStringLiteral("/share/orvanplan")));
    TOvAppFolders::TEnvironment noDebugger = e;
    noDebugger.debuggerAttached = false;
    const TOvAppFolders folders(noDebugger);
    EXPECT_EQ(folders.settingsFolder(), env.path(QStringLiteral("xdgdata/Orvan Planner Professional/")));
    EXPECT_EQ(folders.autoStartFile(), env.path(QStringLiteral("xdgconfig/autostart/orvanplan.desktop")));
}

TEST(OvAppFoldersTest, OwnSoundCopyWinsOverTheInstalledOne)
{
    TSettingsTestEnv env;
    const TOvAppFolders folders = env.folders();
    EXPECT_EQ(folders.soundFile(QStringLiteral("reminder.wav")),
              env.path(QStringLiteral("opt/share/orvanplan/Sound/reminder.wav")));
    TSettingsTestEnv::writeFile(folders.soundFolder() + QStringLiteral("reminder.wav"), "RIFF");
    EXPECT_EQ(folders.soundFile(QStringLiteral("reminder.wav")),
              folders.soundFolder() + QStringLiteral("reminder.wav"));
}

} // namespace
