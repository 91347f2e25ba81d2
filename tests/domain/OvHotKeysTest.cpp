#include "domain/settings/OvHotKeys.h"

#include "domain/settings/ApplicationPropertiesManager.h"
#include "domain/settings/Settings.h"
#include "tests/domain/SettingsTestEnv.h"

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
        EXPECT_EQ(TOvHotKeyKeys::name(c.key), QString::fromLatin1(c.name)) << c.key;
        EXPECT_EQ(TOvHotKeyKeys::qtKey(c.key), c.qtKey) << c.key;
        EXPECT_EQ(TOvHotKeyKeys::isKeypad(c.key), c.keypad) << c.key;
    }
    EXPECT_EQ(TOvHotKeyKeys::fromCharacter('S'), 52);
    EXPECT_EQ(TOvHotKeyKeys::fromCharacter('s'), 52);
    EXPECT_EQ(TOvHotKeyKeys::fromCharacter('5'), 29);
    EXPECT_EQ(TOvHotKeyKeys::fromCharacter('#'), 0);
}

TEST(OvHotKeysTest, EntryGivesQtKeyAndModifiers)
{
    EXPECT_EQ(CtrlAltS.toKeyCombination(), QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_S));
    const TOvHotKey all{60, TOvHotKey::AllModifiers, true};
    EXPECT_EQ(all.toKeyCombination(),
              QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier |
                                  Qt::KeypadModifier,
                              Qt::Key_0));
    EXPECT_EQ(TOvHotKey{}.toKeyCombination().key(), Qt::Key_unknown);
    EXPECT_FALSE((TOvHotKey{52, 0, false}.isActive()));
    EXPECT_FALSE((TOvHotKey{0, 2, true}.isActive()));
}

TEST(OvHotKeysTest, DefaultsAreCtrlAltSHAndT)
{
    const auto defaults = TOvHotKeyList::defaults();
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
        const QString fileName = env.path(QStringLiteral("Dsk/orvanplan_hotkey_pro.dsk"));
        if (c.content)
            TSettingsTestEnv::writeFile(fileName, c.content);
        TOvHotKeyList list;
        EXPECT_TRUE(list.load(fileName)) << c.name;
        EXPECT_EQ(list.all(), TOvHotKeyList::defaults()) << c.name;
        // ... and written back, so the file now holds three entries.
        TOvHotKeyList reread;
        EXPECT_FALSE(reread.load(fileName)) << c.name;
        EXPECT_EQ(reread.all(), TOvHotKeyList::defaults()) << c.name;
        EXPECT_EQ(TSettings(fileName).sections().size(), 3) << c.name;
    }
}

TEST(OvHotKeysTest, SavedEntriesLoadAsTheyWere)
{
    TSettingsTestEnv env;
    const QString fileName = env.path(QStringLiteral("hk.dsk"));
    TOvHotKeyList list;
    list.set(TOvHotKeyList::Restore, TOvHotKey{76, TOvHotKey::Shift, true});
    list.set(TOvHotKeyList::Minimize, TOvHotKey{0, 0, false});
    list.set(TOvHotKeyList::NewTask, TOvHotKey{102, TOvHotKey::Win | TOvHotKey::Ctrl, false});
    list.save(fileName);
    TOvHotKeyList reread;
    EXPECT_FALSE(reread.load(fileName));
    EXPECT_EQ(reread.all(), list.all());
}

// Records what the settings object hands to the hot-key component.
class TRecordingHotKeys : public TOvGlobalHotKeys
{
public:
    bool registerHotKey(int slot, const TOvHotKey &hotKey, std::function<void()> onPressed) override
    {
        registered[slot] = {hotKey, std::move(onPressed)};
        return true;
    }
    void unregister(int slot) override { registered.remove(slot); }
    void press(int slot) { registered.value(slot).second(); }

    QMap<int, std::pair<TOvHotKey, std::function<void()>>> registered;
};

TEST(OvHotKeysTest, ActiveEntriesAreRegisteredWithTheirCommands)
{
    TSettingsTestEnv env;
    TOvAppPropertiesMng props(env.folders(), std::make_unique<TOvNoSecretStore>());
    TRecordingHotKeys component;
    QStringList ran;
    props.setAMHotKeys(&component);
    props.setHotKeyOnRestore([&] { ran << QStringLiteral("restore"); });
    props.setHotKeyOnHide([&] { ran << QStringLiteral("hide"); });
    props.registerHotKeys();
    // No new-task command bound yet: that slot holds nothing.
    EXPECT_EQ(component.registered.keys(), (QList<int>{TOvHotKeyList::Restore, TOvHotKeyList::Minimize}));
    EXPECT_EQ(component.registered[TOvHotKeyList::Restore].first, CtrlAltS);

    props.setHotKeyOnNewTask([&] { ran << QStringLiteral("new task"); });
    props.registerHotKeys();
    component.press(TOvHotKeyList::Minimize);
    component.press(TOvHotKeyList::NewTask);
    component.press(TOvHotKeyList::Restore);
    EXPECT_EQ(ran,
              (QStringList{QStringLiteral("hide"), QStringLiteral("new task"), QStringLiteral("restore")}));

    // Switching an entry off releases it at once; a new key replaces the old one.
    props.setHotKey(TOvHotKeyList::NewTask, TOvHotKey{53, TOvHotKey::Ctrl | TOvHotKey::Alt, false});
    EXPECT_FALSE(component.registered.contains(TOvHotKeyList::NewTask));
    props.setHotKey(TOvHotKeyList::Restore, TOvHotKey{76, TOvHotKey::Shift, true});
    EXPECT_EQ(component.registered[TOvHotKeyList::Restore].first, (TOvHotKey{76, TOvHotKey::Shift, true}));

    // Save writes the changed entries; a new settings object reads them.
    props.save();
    TOvAppPropertiesMng reread(env.folders(), std::make_unique<TOvNoSecretStore>());
    EXPECT_EQ(reread.hotKeys().all(), props.hotKeys().all());
}

TEST(OvHotKeysTest, SettingEntriesBeforeRegistrationGrabsNothing)
{
    TSettingsTestEnv env;
    TOvAppPropertiesMng props(env.folders(), std::make_unique<TOvNoSecretStore>());
    TRecordingHotKeys component;
    props.setAMHotKeys(&component);
    props.setHotKeyOnRestore([] {});
    props.setHotKey(TOvHotKeyList::Restore, CtrlAltT);
    EXPECT_TRUE(component.registered.isEmpty());
}

} // namespace
