#include "OvHotKeys.h"

#include "ApplicationPropertiesManager.h"
#include "Settings.h"
#include "SettingsTestEnv.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

const TOvHotKey CtrlAltS{52, TOvHotKey::Ctrl | TOvHotKey::Alt, true};
const TOvHotKey CtrlAltH{41, TOvHotKey::Ctrl | TOvHotKey::Alt, true};
const TOvHotKey CtrlAltT{53, TOvHotKey::Ctrl | TOvHotKey::Alt, true};

TEST(OvHotKeysTest, KeyListMatchesTheOptionsDialog)
{
    const struct
    {
        int key;
        const char *name;
        Qt::Key qtKey;
        bool keypad;
    } cases[] = {
        {1, "Cancel", Qt::Key_Cancel, false},
        {2, "Back", Qt::Key_Backspace, false},
        {8, "Escape", Qt::Key_Escape, false},
        {10, "Prior", Qt::Key_PageUp, false},
        {23, "Help", Qt::Key_Help, false},
        {24, "0", Qt::Key_0, false},
        {33, "9", Qt::Key_9, false},
        {34, "A", Qt::Key_A, false},
        {59, "Z", Qt::Key_Z, false},
        {60, "Numpad0", Qt::Key_0, true},
        {69, "Numpad9", Qt::Key_9, true},
        {70, "Multiply", Qt::Key_Asterisk, true},
        {75, "Divide", Qt::Key_Slash, true},
        {76, "F1", Qt::Key_F1, false},
        {99, "F24", Qt::Key_F24, false},
        {100, "Numlock", Qt::Key_NumLock, false},
        {101, "Scroll", Qt::Key_ScrollLock, false},
        {102, "Apps", Qt::Key_Menu, false},
        {0, "", Qt::Key_unknown, false},
        {103, "", Qt::Key_unknown, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TOvHotKeyKeys::Name(c.key), QString::fromLatin1(c.name)) << c.key;
        EXPECT_EQ(TOvHotKeyKeys::QtKey(c.key), c.qtKey) << c.key;
        EXPECT_EQ(TOvHotKeyKeys::IsKeypad(c.key), c.keypad) << c.key;
    }
    EXPECT_EQ(TOvHotKeyKeys::FromCharacter('S'), 52);
    EXPECT_EQ(TOvHotKeyKeys::FromCharacter('s'), 52);
    EXPECT_EQ(TOvHotKeyKeys::FromCharacter('5'), 29);
    EXPECT_EQ(TOvHotKeyKeys::FromCharacter('#'), 0);
}

TEST(OvHotKeysTest, EntryGivesQtKeyAndModifiers)
{
    EXPECT_EQ(CtrlAltS.ToKeyCombination(), QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_S));
    const TOvHotKey all{60, TOvHotKey::AllModifiers, true};
    EXPECT_EQ(all.ToKeyCombination(),
              QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier |
                                  Qt::KeypadModifier,
                              Qt::Key_0));
    EXPECT_EQ(TOvHotKey{}.ToKeyCombination().key(), Qt::Key_unknown);
    EXPECT_FALSE((TOvHotKey{52, 0, false}.IsActive()));
    EXPECT_FALSE((TOvHotKey{0, 2, true}.IsActive()));
}

TEST(OvHotKeysTest, DefaultsAreCtrlAltSHAndT)
{
    const auto defaults = TOvHotKeyList::Defaults();
    EXPECT_EQ(defaults[TOvHotKeyList::Restore], CtrlAltS);
    EXPECT_EQ(defaults[TOvHotKeyList::Minimize], CtrlAltH);
    EXPECT_EQ(defaults[TOvHotKeyList::NewTask], CtrlAltT);
}

TEST(OvHotKeysTest, FileWithoutThreeGoodEntriesIsReplacedByTheDefaults)
{
    const struct
    {
        const char *name;
        const char *content; // nullptr: no file
    } cases[] = {
        {"no file", nullptr},
        {"empty", ""},
        {"two entries",
         "[HotKey0]\nKey=34\nModifiers=1\nEnabled=N\n[HotKey1]\nKey=35\nModifiers=1\nEnabled=N\n"},
        {"key out of range",
         "[HotKey0]\nKey=34\nModifiers=1\nEnabled=N\n[HotKey1]\nKey=35\nModifiers=1\nEnabled=N\n"
         "[HotKey2]\nKey=500\nModifiers=1\nEnabled=N\n"},
        {"modifiers out of range",
         "[HotKey0]\nKey=34\nModifiers=16\nEnabled=N\n[HotKey1]\nKey=35\nModifiers=1\nEnabled=N\n"
         "[HotKey2]\nKey=36\nModifiers=1\nEnabled=N\n"},
        {"garbage", "\x01\x02[HotKey0\nKey=x\n"},
    };
    for (const auto &c : cases) {
        TSettingsTestEnv env;
        const QString fileName = env.Path(QStringLiteral("Dsk/orvanplan_hotkey_pro.dsk"));
        if (c.content)
            TSettingsTestEnv::WriteFile(fileName, c.content);
        TOvHotKeyList list;
        EXPECT_TRUE(list.Load(fileName)) << c.name;
        EXPECT_EQ(list.All(), TOvHotKeyList::Defaults()) << c.name;
        // ... and written back, so the file now holds three entries.
        TOvHotKeyList reread;
        EXPECT_FALSE(reread.Load(fileName)) << c.name;
        EXPECT_EQ(reread.All(), TOvHotKeyList::Defaults()) << c.name;
        EXPECT_EQ(TSettings(fileName).Sections().size(), 3) << c.name;
    }
}

TEST(OvHotKeysTest, SavedEntriesLoadAsTheyWere)
{
    TSettingsTestEnv env;
    const QString fileName = env.Path(QStringLiteral("hk.dsk"));
    TOvHotKeyList list;
    list.Set(TOvHotKeyList::Restore, TOvHotKey{76, TOvHotKey::Shift, true});
    list.Set(TOvHotKeyList::Minimize, TOvHotKey{0, 0, false});
    list.Set(TOvHotKeyList::NewTask, TOvHotKey{102, TOvHotKey::Win | TOvHotKey::Ctrl, false});
    list.Save(fileName);
    TOvHotKeyList reread;
    EXPECT_FALSE(reread.Load(fileName));
    EXPECT_EQ(reread.All(), list.All());
}

// Records what the settings object hands to the hot-key component.
class TRecordingHotKeys : public TOvGlobalHotKeys
{
public:
    bool Register(int slot, const TOvHotKey &hotKey, std::function<void()> onPressed) override
    {
        registered[slot] = {hotKey, std::move(onPressed)};
        return true;
    }
    void Unregister(int slot) override { registered.remove(slot); }
    void Press(int slot) { registered.value(slot).second(); }

    QMap<int, std::pair<TOvHotKey, std::function<void()>>> registered;
};

TEST(OvHotKeysTest, ActiveEntriesAreRegisteredWithTheirCommands)
{
    TSettingsTestEnv env;
    TOvAppPropertiesMng props(env.Folders(), std::make_unique<TOvNoSecretStore>());
    TRecordingHotKeys component;
    QStringList ran;
    props.SetAMHotKeys(&component);
    props.SetHotKeyOnRestore([&] { ran << QStringLiteral("restore"); });
    props.SetHotKeyOnHide([&] { ran << QStringLiteral("hide"); });
    props.RegisterHotKeys();
    // No new-task command bound yet: that slot holds nothing.
    EXPECT_EQ(component.registered.keys(), (QList<int>{TOvHotKeyList::Restore, TOvHotKeyList::Minimize}));
    EXPECT_EQ(component.registered[TOvHotKeyList::Restore].first, CtrlAltS);

    props.SetHotKeyOnNewTask([&] { ran << QStringLiteral("new task"); });
    props.RegisterHotKeys();
    component.Press(TOvHotKeyList::Minimize);
    component.Press(TOvHotKeyList::NewTask);
    component.Press(TOvHotKeyList::Restore);
    EXPECT_EQ(ran,
              (QStringList{QStringLiteral("hide"), QStringLiteral("new task"), QStringLiteral("restore")}));

    // Switching an entry off releases it at once; a new key replaces the old one.
    props.SetHotKey(TOvHotKeyList::NewTask, TOvHotKey{53, TOvHotKey::Ctrl | TOvHotKey::Alt, false});
    EXPECT_FALSE(component.registered.contains(TOvHotKeyList::NewTask));
    props.SetHotKey(TOvHotKeyList::Restore, TOvHotKey{76, TOvHotKey::Shift, true});
    EXPECT_EQ(component.registered[TOvHotKeyList::Restore].first, (TOvHotKey{76, TOvHotKey::Shift, true}));

    // Save writes the changed entries; a new settings object reads them.
    props.Save();
    TOvAppPropertiesMng reread(env.Folders(), std::make_unique<TOvNoSecretStore>());
    EXPECT_EQ(reread.HotKeys().All(), props.HotKeys().All());
}

TEST(OvHotKeysTest, SettingEntriesBeforeRegistrationGrabsNothing)
{
    TSettingsTestEnv env;
    TOvAppPropertiesMng props(env.Folders(), std::make_unique<TOvNoSecretStore>());
    TRecordingHotKeys component;
    props.SetAMHotKeys(&component);
    props.SetHotKeyOnRestore([] {});
    props.SetHotKey(TOvHotKeyList::Restore, CtrlAltT);
    EXPECT_TRUE(component.registered.isEmpty());
}

} // namespace
