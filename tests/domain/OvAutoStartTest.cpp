#include "domain/settings/OvAutoStart.h"

#include "shared/OvError.h"
#include "tests/domain/SettingsTestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(OvAutoStartTest, ProgramPathIsQuotedAndEscapedForTheExecKey)
{
    const struct
    {
        const char *path;
        const char *exec;
    } cases[] = {
        {"/usr/bin/orvanplan", R"("/usr/bin/orvanplan")"},
        {"/home/me/My Programs/orvanplan", R"("/home/me/My Programs/orvanplan")"},
        {"/opt/$HOME/a`b`/orvanplan", R"("/opt/\\$HOME/a\\`b\\`/orvanplan")"},
        {"/opt/say \"hi\"/orvanplan", R"("/opt/say \\"hi\\"/orvanplan")"},
        {"/opt/back\\slash/orvanplan", R"("/opt/back\\\\slash/orvanplan")"},
        {"/opt/100%/orvanplan", R"("/opt/100%%/orvanplan")"},
        {"/opt/new\nline/orvanplan", R"("/opt/new\nline/orvanplan")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TOvAutoStart::execValue(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}

TEST(OvAutoStartTest, EntryIsWrittenWhenOnAndRemovedWhenOff)
{
    TSettingsTestEnv env;
    const QString entry = env.path(QStringLiteral("config/autostart/orvanplan.desktop"));
    const TOvAutoStart autoStart(entry, QStringLiteral("/opt/orvan/bin/orvanplan"));
    EXPECT_FALSE(autoStart.isRegistered());
    autoStart.apply(true);
    EXPECT_EQ(TSettingsTestEnv::readFile(entry), QByteArray("[Desktop Entry]\n"
                                                            "Type=Application\n"
                                                            "Name=Orvan Planner Professional\n"
                                                            "Exec=\"/opt/orvan/bin/orvanplan\"\n"
                                                            "Terminal=false\n"
                                                            "X-GNOME-Autostart-enabled=true\n"));
    autoStart.apply(true); // already there: stays as it is
    EXPECT_TRUE(autoStart.isRegistered());

    // An entry of an older install with another path is brought up to date.
    const TOvAutoStart moved(entry, QStringLiteral("/usr/bin/orvanplan"));
    moved.apply(true);
    EXPECT_TRUE(TSettingsTestEnv::readFile(entry).contains("Exec=\"/usr/bin/orvanplan\"\n"));

    autoStart.apply(false);
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_NO_THROW(autoStart.apply(false));
}

TEST(OvAutoStartTest, UnwritableEntryThrows)
{
    TSettingsTestEnv env;
    TSettingsTestEnv::writeFile(env.path(QStringLiteral("config/autostart")), "a file, not a folder");
    const TOvAutoStart autoStart(env.path(QStringLiteral("config/autostart/orvanplan.desktop")),
                                 QStringLiteral("/usr/bin/orvanplan"));
    EXPECT_THROW(autoStart.apply(true), TOvError);
}

} // namespace
