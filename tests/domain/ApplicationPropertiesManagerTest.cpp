#include "domain/settings/ApplicationPropertiesManager.h"

#include "domain/settings/Settings.h"
#include "shared/OvError.h"
#include "tests/domain/SettingsTestEnv.h"

#include <gtest/gtest.h>

namespace {

class ApplicationPropertiesManagerTest : public ::testing::Test
{
protected:
    std::unique_ptr<TOvAppPropertiesMng> create()
    {
        return std::make_unique<TOvAppPropertiesMng>(env.folders(),
                                                     std::make_unique<TFakeSecretStore>(&keyring));
    }
    std::unique_ptr<TOvAppPropertiesMng> createWithoutKeyring()
    {
        return std::make_unique<TOvAppPropertiesMng>(env.folders(), std::make_unique<TOvNoSecretStore>());
    }
    TSettings settingsFile() const { return TSettings(env.settingsFile()); }

    TSettingsTestEnv env;
    TFakeSecretStore::TState keyring;
};

struct TDefaultCase
{
    TOvSetting id;
    QVariant expected;
};

void expectDefaults(const TOvAppPropertiesMng &props, const TSettingsTestEnv &env, const char *context)
{
    const TDefaultCase cases[] = {
        {TOvSetting::URL, QString(env.settingsFolder() + QStringLiteral("DataBase/db.gdb"))},
        {TOvSetting::User, QStringLiteral("sysdba")},
        {TOvSetting::Password, QStringLiteral("plovdaxen")},
        {TOvSetting::Remember, false},
        {TOvSetting::LastUserID, -1},
        {TOvSetting::InitialAdminPassword, QStringLiteral("admin")},
        {TOvSetting::MaxFileSize, 20},
        {TOvSetting::MinimizeToTray, false},
        {TOvSetting::AutoStart, false},
        {TOvSetting::StartupMinimize, false},
        {TOvSetting::RowHeight, 22},
        {TOvSetting::DTRoundType, 1},
        {TOvSetting::ReminderSoundEnable, true},
        {TOvSetting::ReminderSoundFile, env.path(QStringLiteral("opt/share/orvanplan/Sound/reminder.wav"))},
        {TOvSetting::NotificationSoundEnable, true},
        {TOvSetting::NotificationSoundFile,
         env.path(QStringLiteral("opt/share/orvanplan/Sound/notification.wav"))},
        {TOvSetting::CheckNotificationPeriod, 60000},
        {TOvSetting::CheckReminderPeriod, 60000},
        {TOvSetting::HighlightOverdueTask, true},
        {TOvSetting::OverdueTaskColor, 4629503},
        {TOvSetting::ViewNoteAsPlainText, false},
    };
    static_assert(std::size(cases) == size_t(TOvSetting::Count));
    for (const TDefaultCase &c : cases) {
        const TOvSettingDef &def = TOvAppPropertiesMng::definition(c.id);
        EXPECT_EQ(props.value(c.id), c.expected)
            << context << ": " << def.section.toStdString() << "/" << def.key.toStdString();
    }
}

TEST_F(ApplicationPropertiesManagerTest, EverySettingHasItsDefaultWithoutAFile)
{
    const auto props = create();
    expectDefaults(*props, env, "missing file");
    // Colour 4629503 is red 255, green 163, blue 70 in blue-green-red order.
    EXPECT_EQ(props->overdueTaskColor() & 0xFF, 255);
    EXPECT_EQ((props->overdueTaskColor() >> 8) & 0xFF, 163);
    EXPECT_EQ((props->overdueTaskColor() >> 16) & 0xFF, 70);
}

TEST_F(ApplicationPropertiesManagerTest, BrokenSettingsFilesGiveTheDefaults)
{
    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"empty", QByteArray()},
        {"garbage", QByteArray("\x00\x01\xFF\xFE\x7F garbage\n=\n[[[]]\n\x80\x81", 26)},
        {"keys outside any section", QByteArray("URL=/x.gdb\nuser=bob\n")},
        {"unreadable values",
         QByteArray(
             "[Database]\nLastUserID=abc\n[General]\nRowHeight=1e3\nDTRoundType=\nMinimizeToTray=y\n")},
    };
    for (const auto &c : cases) {
        TSettingsTestEnv::writeFile(env.settingsFile(), c.content);
        const auto props = create();
        expectDefaults(*props, env, c.name);
    }
}

TEST_F(ApplicationPropertiesManagerTest, TruncatedFileKeepsTheKeysBeforeTheCut)
{
    {
        const auto props = createWithoutKeyring();
        props->setUser(QStringLiteral("alice"));
        props->setRowHeight(30);
        props->setViewNoteAsPlainText(true);
        props->save();
    }
    const QByteArray whole = TSettingsTestEnv::readFile(env.settingsFile());
    const qsizetype cut = whole.indexOf("RowHeight=30") + int(strlen("RowHeight=3"));
    TSettingsTestEnv::writeFile(env.settingsFile(), whole.left(cut));
    const auto props = createWithoutKeyring();
    EXPECT_EQ(props->user(), QStringLiteral("alice"));
    EXPECT_EQ(props->rowHeight(), 3);           // the cut line reads as what is left of it
    EXPECT_FALSE(props->viewNoteAsPlainText()); // after the cut: default
    EXPECT_EQ(props->checkReminderPeriod(), 60000);
}

TEST_F(ApplicationPropertiesManagerTest, FileWithoutDatabaseSectionGivesDatabaseDefaults)
{
    TSettingsTestEnv::writeFile(env.settingsFile(),
                                "[General]\nRowHeight=18\n[TaskList]\nHighlightOverdueTask=N\n");
    const auto props = create();
    EXPECT_EQ(props->url(), env.settingsFolder() + QStringLiteral("DataBase/db.gdb"));
    EXPECT_EQ(props->user(), QStringLiteral("sysdba"));
    EXPECT_EQ(props->lastUserID(), -1);
    EXPECT_EQ(props->rowHeight(), 18);
    EXPECT_FALSE(props->highlightOverdueTask());
}

TEST_F(ApplicationPropertiesManagerTest, LowerCaseYReadsAsFalse)
{
    TSettingsTestEnv::writeFile(env.settingsFile(), "[Database]\nremember=y\n[General]\nAutoStart=Y\n");
    const auto props = create();
    EXPECT_FALSE(props->remember());
    EXPECT_TRUE(props->autoStart());
}

TEST_F(ApplicationPropertiesManagerTest, SavedSettingsLoadAgainAndForeignSectionsSurvive)
{
    TSettingsTestEnv::writeFile(env.settingsFile(), "[123456]\nExpanded=1,2,3\n");
    {
        const auto props = createWithoutKeyring();
        props->setURL(QStringLiteral("server/3051:/srv/db/tasks.gdb"));
        props->setUser(QStringLiteral("planner"));
        props->setPassword(QStringLiteral("s3cret with blanks "));
        props->setRemember(true);
        props->setLastUserID(1007);
        props->setMaxFileSize(55);
        props->setMinimizeToTray(true);
        props->setStartupMinimize(true);
        props->setRowHeight(0);
        props->setDTRoundType(2);
        props->setReminderSoundEnable(false);
        props->setReminderSoundFile(QStringLiteral("/snd/r.wav"));
        props->setNotificationSoundEnable(false);
        props->setNotificationSoundFile(QStringLiteral("/snd/n.wav"));
        props->setCheckNotificationPeriod(30000);
        props->setCheckReminderPeriod(120000);
        props->setHighlightOverdueTask(false);
        props->setOverdueTaskColor(255);
        props->setViewNoteAsPlainText(true);
        props->save();
    }
    const auto props = createWithoutKeyring();
    EXPECT_EQ(props->url(), QStringLiteral("server/3051:/srv/db/tasks.gdb"));
    EXPECT_EQ(props->user(), QStringLiteral("planner"));
    EXPECT_EQ(props->password(), QStringLiteral("s3cret with blanks "));
    EXPECT_TRUE(props->remember());
    EXPECT_EQ(props->lastUserID(), 1007);
    EXPECT_EQ(props->maxFileSize(), 55);
    EXPECT_TRUE(props->minimizeToTray());
    EXPECT_TRUE(props->startupMinimize());
    EXPECT_EQ(props->rowHeight(), 0);
    EXPECT_EQ(props->dtRoundType(), 2);
    EXPECT_FALSE(props->reminderSoundEnable());
    EXPECT_EQ(props->reminderSoundFile(), QStringLiteral("/snd/r.wav"));
    EXPECT_FALSE(props->notificationSoundEnable());
    EXPECT_EQ(props->notificationSoundFile(), QStringLiteral("/snd/n.wav"));
    EXPECT_EQ(props->checkNotificationPeriod(), 30000);
    EXPECT_EQ(props->checkReminderPeriod(), 120000);
    EXPECT_FALSE(props->highlightOverdueTask());
    EXPECT_EQ(props->overdueTaskColor(), 255);
    EXPECT_TRUE(props->viewNoteAsPlainText());

    const TSettings file = settingsFile();
    EXPECT_EQ(file.readString(QStringLiteral("123456"), QStringLiteral("Expanded")), QStringLiteral("1,2,3"));
    EXPECT_EQ(file.readString(QStringLiteral("Database"), QStringLiteral("remember")), QStringLiteral("Y"));
}

TEST_F(ApplicationPropertiesManagerTest, NewFileListsTheKeysInTableOrderWithStartupMinimizeLast)
{
    createWithoutKeyring()->save();
    const TSettings file = settingsFile();
    EXPECT_EQ(file.sections(), (QStringList{QStringLiteral("Database"), QStringLiteral("Attachment"),
                                            QStringLiteral("General"), QStringLiteral("TaskList")}));
    EXPECT_EQ(file.keys(QStringLiteral("Database")),
              (QStringList{QStringLiteral("URL"), QStringLiteral("user"), QStringLiteral("password"),
                           QStringLiteral("remember"), QStringLiteral("LastUserID")}));
    const QStringList general = file.keys(QStringLiteral("General"));
    ASSERT_EQ(general.size(), 11);
    EXPECT_EQ(general.first(), QStringLiteral("MinimizeToTray"));
    EXPECT_EQ(general.last(), QStringLiteral("StartupMinimize"));
    EXPECT_EQ(file.keys(QStringLiteral("TaskList")),
              (QStringList{QStringLiteral("HighlightOverdueTask"), QStringLiteral("OverdueTaskColor"),
                           QStringLiteral("ViewNoteAsPlainText")}));
}

TEST_F(ApplicationPropertiesManagerTest, SignallingSettersCallTheHandlerOnlyWhenTheValueDiffers)
{
    const auto props = create();
    int calls = 0;
    props->setOnChange([&] { ++calls; });

    const struct
    {
        const char *name;
        std::function<void(bool other)> set; // sets the default (false) or another value (true)
    } setters[] = {
        {"RowHeight", [&](bool other) { props->setRowHeight(other ? 30 : 22); }},
        {"DTRoundType", [&](bool other) { props->setDTRoundType(other ? 0 : 1); }},
        {"OverdueTaskColor", [&](bool other) { props->setOverdueTaskColor(other ? 1 : 4629503); }},
        {"HighlightOverdueTask", [&](bool other) { props->setHighlightOverdueTask(!other); }},
        {"MinimizeToTray", [&](bool other) { props->setMinimizeToTray(other); }},
        {"ViewNoteAsPlainText", [&](bool other) { props->setViewNoteAsPlainText(other); }},
    };
    for (const auto &s : setters) {
        calls = 0;
        s.set(false);
        EXPECT_EQ(calls, 0) << s.name << " set to the value it has";
        s.set(true);
        EXPECT_EQ(calls, 1) << s.name << " changed";
        s.set(true);
        EXPECT_EQ(calls, 1) << s.name << " set again to the same value";
    }

    calls = 0;
    props->setMaxFileSize(99);
    props->setURL(QStringLiteral("/other.gdb"));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(props->maxFileSize(), 99);
}

TEST_F(ApplicationPropertiesManagerTest, UpdateBracketAnnouncesOnceAtTheOutermostEnd)
{
    const auto props = create();
    int calls = 0;
    props->setOnChange([&] { ++calls; });
    props->beginUpdate();
    props->beginUpdate();
    props->setRowHeight(10);
    props->setDTRoundType(0);
    props->endUpdate();
    EXPECT_EQ(calls, 0);
    props->setMinimizeToTray(true);
    props->endUpdate();
    EXPECT_EQ(calls, 1);

    props->beginUpdate();
    props->endUpdate();
    EXPECT_EQ(calls, 1) << "a bracket without change announces nothing";
    props->endUpdate(); // unbalanced: ignored
    props->changed();
    EXPECT_EQ(calls, 2);
}

TEST_F(ApplicationPropertiesManagerTest, LoadSignalsAChange)
{
    const auto props = create();
    int calls = 0;
    props->setOnChange([&] { ++calls; });
    props->load();
    EXPECT_EQ(calls, 1);
}

TEST_F(ApplicationPropertiesManagerTest, WithoutKeyringThePasswordStaysInAPrivateFile)
{
    keyring.available = false;
    {
        const auto props = create();
        props->setPassword(QStringLiteral("hunter2"));
        props->save();
    }
    const TSettings file = settingsFile();
    EXPECT_EQ(file.readString(QStringLiteral("Database"), QStringLiteral("password")),
              QStringLiteral("hunter2"));
    EXPECT_EQ(QFileInfo(env.settingsFile()).permissions() & TSettingsTestEnv::AccessBits,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(create()->password(), QStringLiteral("hunter2"));
}

TEST_F(ApplicationPropertiesManagerTest, WithKeyringThePasswordStaysOutOfTheFile)
{
    {
        const auto props = create();
        props->setPassword(QStringLiteral("hunter2"));
        props->save();
        EXPECT_EQ(keyring.secrets.value(props->passwordSecretKey()), QStringLiteral("hunter2"));
    }
    EXPECT_FALSE(TSettingsTestEnv::readFile(env.settingsFile()).contains("hunter2"));
    EXPECT_FALSE(settingsFile().hasKey(QStringLiteral("Database"), QStringLiteral("password")));

    const auto props = create();
    EXPECT_EQ(props->password(), QStringLiteral("hunter2"));
    const int writes = keyring.writes;
    props->save();
    EXPECT_EQ(keyring.writes, writes) << "an unchanged password is not written again";
}

TEST_F(ApplicationPropertiesManagerTest, PasswordKeptInTheFileMovesToTheKeyringWhenOneAnswers)
{
    TSettingsTestEnv::writeFile(env.settingsFile(), "[Database]\npassword=fromfile\n");
    const auto props = create();
    EXPECT_EQ(props->password(), QStringLiteral("fromfile"));
    props->save();
    EXPECT_EQ(keyring.secrets.value(props->passwordSecretKey()), QStringLiteral("fromfile"));
    EXPECT_FALSE(TSettingsTestEnv::readFile(env.settingsFile()).contains("fromfile"));
}

TEST_F(ApplicationPropertiesManagerTest, KeyringThatFailsToStoreLeavesThePasswordInTheFile)
{
    keyring.failWrites = true;
    const auto props = create();
    props->setPassword(QStringLiteral("hunter2"));
    props->save();
    EXPECT_EQ(settingsFile().readString(QStringLiteral("Database"), QStringLiteral("password")),
              QStringLiteral("hunter2"));
    EXPECT_EQ(create()->password(), QStringLiteral("hunter2"));
}

TEST_F(ApplicationPropertiesManagerTest, UnreachableKeyringNeverGetsItsPasswordOverwrittenByTheDefault)
{
    {
        const auto props = create();
        props->setPassword(QStringLiteral("hunter2"));
        props->save();
    }
    keyring.available = false; // e.g. a session without the keyring service
    {
        const auto props = create();
        EXPECT_EQ(props->password(), QStringLiteral("plovdaxen")); // stand-in
        props->setRowHeight(40);
        props->save();
    }
    EXPECT_FALSE(settingsFile().hasKey(QStringLiteral("Database"), QStringLiteral("password")));
    keyring.available = true;
    EXPECT_EQ(create()->password(), QStringLiteral("hunter2"));

    // A password typed in while the keyring is away is the new one: it goes to the file.
    keyring.available = false;
    {
        const auto props = create();
        props->setPassword(QStringLiteral("typed"));
        props->save();
    }
    keyring.available = true;
    EXPECT_EQ(create()->password(), QStringLiteral("typed"));
}

TEST_F(ApplicationPropertiesManagerTest, SaveIntoAnUnwritableFolderThrowsButStillAppliesTheRest)
{
    // The settings file's name is taken by a folder, so it cannot be replaced.
    QDir().mkpath(env.settingsFile());
    const auto props = create();
    props->setAutoStart(true);
    EXPECT_THROW(props->save(), TOvError);
    EXPECT_TRUE(QFileInfo::exists(env.path(QStringLiteral("config/autostart/orvanplan.desktop"))));
    EXPECT_TRUE(QFileInfo::exists(env.folders().hotKeyFile()));
}

TEST_F(ApplicationPropertiesManagerTest, SaveAppliesAutoStart)
{
    const QString entry = env.path(QStringLiteral("config/autostart/orvanplan.desktop"));
    const auto props = create();
    props->setAutoStart(true);
    props->save();
    const QByteArray text = TSettingsTestEnv::readFile(entry);
    EXPECT_TRUE(text.contains("Name=Orvan Planner Professional\n"));
    EXPECT_TRUE(text.contains(
        QByteArray("Exec=\"" + env.path(QStringLiteral("opt/bin/orvanplan")).toUtf8() + "\"\n")));
    props->setAutoStart(false);
    props->save();
    EXPECT_FALSE(QFileInfo::exists(entry));
    props->save(); // nothing to remove: no failure
}

TEST_F(ApplicationPropertiesManagerTest, OwnSoundFileIsTheDefaultWhenPresent)
{
    TSettingsTestEnv::writeFile(env.settingsFolder() + QStringLiteral("Sound/reminder.wav"), "RIFF");
    const auto props = create();
    EXPECT_EQ(props->reminderSoundFile(), env.settingsFolder() + QStringLiteral("Sound/reminder.wav"));
    EXPECT_EQ(props->notificationSoundFile(),
              env.path(QStringLiteral("opt/share/orvanplan/Sound/notification.wav")));
}

TEST_F(ApplicationPropertiesManagerTest, LayoutVersion)
{
    const auto props = create();
    EXPECT_EQ(props->layoutVersion(), -1);
    props->storeLayoutVersion();
    EXPECT_EQ(props->layoutVersion(), 29);
    EXPECT_EQ(TSettings(env.folders().layoutVersionFile())
                  .readString(QStringLiteral("General"), QStringLiteral("Version")),
              QStringLiteral("29"));
    TSettingsTestEnv::writeFile(env.folders().layoutVersionFile(), "[General]\nVersion=garbage\n");
    EXPECT_EQ(props->layoutVersion(), -1);
}

TEST_F(ApplicationPropertiesManagerTest, CreatesTheFoldersItNeeds)
{
    const auto props = create();
    for (const char *folder : {"", "Dsk/", "Backup/", "Sound/"})
        EXPECT_TRUE(QFileInfo(env.settingsFolder() + QLatin1String(folder)).isDir()) << folder;
    EXPECT_EQ(QFileInfo(env.settingsFolder()).permissions() & TSettingsTestEnv::AccessBits,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

struct TDurationCase
{
    int style;
    double days;
    const char *expected;
};

constexpr double Hour = 1.0 / 24;
constexpr double Minute = 1.0 / 1440;

TEST(DurationTextTest, StylesGiveTheirTexts)
{
    const TDurationCase cases[] = {
        // style 0: days, hours and minutes, each part only when there is one
        {0, 1 + 2 * Hour + 5 * Minute, "1d 2h 5m"},
        {0, 12 * Hour, " 12h"},
        {0, 1 * Hour, " 1h"},
        {0, 1 * Hour + 30 * Minute, " 1h 30m"},
        {0, 45 * Minute, " 45m"},
        {0, 2, "2d"},
        {0, 1 + 30 * Minute, "1d 30m"},
        {0, 0, ""},
        {0, -1.5, "-1d 12h"},
        // style 1: total hours and minutes
        {1, 1 + 2 * Hour + 5 * Minute, "26h 5m"},
        {1, -0.5, "-12h 0m"},
        {1, 0, "0h 0m"},
        {1, 3 * Minute, "0h 3m"},
        {1, 10 * Hour - 1e-12, "10h 0m"}, // rounding noise just below a full hour
        {1, 3 + 59 * Minute + 59.4 / 86400, "72h 59m"},
        // style 2: days and hours rounded to the nearest hour
        {2, 1 + 2 * Hour + 40 * Minute, "1d 3h"},
        {2, 1 + 2 * Hour + 20 * Minute, "1d 2h"},
        {2, 1 + 23 * Hour + 45 * Minute, "2d 0h"},
        {2, -(5 * Hour), "-0d 5h"},
        // styles the options do not offer fall back to hours
        {7, 1 + 2 * Hour + 5 * Minute, "26h 5m"},
        {-1, 0.25, "6h 0m"},
    };
    for (const TDurationCase &c : cases)
        EXPECT_EQ(TOvAppPropertiesMng::durationText(c.style, c.days), QString::fromUtf8(c.expected))
            << "style " << c.style << ", " << c.days << " days";
}

TEST(DurationTextTest, NonFiniteDurationsGiveAnEmptyText)
{
    EXPECT_EQ(TOvAppPropertiesMng::durationText(1, std::numeric_limits<double>::quiet_NaN()), QString());
    EXPECT_EQ(TOvAppPropertiesMng::durationText(0, std::numeric_limits<double>::infinity()), QString());
}

TEST_F(ApplicationPropertiesManagerTest, DurationTextUsesTheStoredStyle)
{
    const auto props = create();
    props->setDTRoundType(2);
    EXPECT_EQ(props->durationText(1 + 2 * Hour + 40 * Minute), QStringLiteral("1d 3h"));
}

} // namespace
