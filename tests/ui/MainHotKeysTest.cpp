#include "domain/settings/OvHotKeys.h"
#include "ui/main/OvX11HotKeys.h"

#include <gtest/gtest.h>

namespace {
struct TKeyCase
{
    char character; // 0: use key
    int key;
    std::uint32_t keysym;
};

// X keysyms of the keys of the hot-key list.
const TKeyCase KeyCases[] = {
    {'A', 0, 0x61}, {'S', 0, 0x73},           {'Z', 0, 0x7a},           {'0', 0, 0x30},
    {'9', 0, 0x39}, {0, 3, 0xff09} /* Tab */, {0, 9, 0x20} /* Space */, {0, 0, 0},
};

TEST(MainHotKeys, LettersDigitsAndNamedKeys)
{
    for (const TKeyCase &c : KeyCases) {
        const int key = c.character ? TOvHotKeyKeys::fromCharacter(c.character) : c.key;
        EXPECT_EQ(TOvX11HotKeys::keysym(key), c.keysym)
            << "key " << key << " " << TOvHotKeyKeys::name(key).toStdString();
    }
}

TEST(MainHotKeys, EveryKeyOfTheListHasAKeysym)
{
    for (int key = 1; key <= TOvHotKeyKeys::Count; ++key)
        EXPECT_NE(TOvX11HotKeys::keysym(key), 0u) << TOvHotKeyKeys::name(key).toStdString();
    EXPECT_EQ(TOvX11HotKeys::keysym(TOvHotKeyKeys::Count + 1), 0u);
}

TEST(MainHotKeys, FunctionAndKeypadKeysAreTheirOwn)
{
    int f1 = 0, numpad0 = 0;
    for (int key = 1; key <= TOvHotKeyKeys::Count; ++key) {
        if (TOvHotKeyKeys::name(key) == QStringLiteral("F1"))
            f1 = key;
        if (TOvHotKeyKeys::name(key) == QStringLiteral("Numpad0"))
            numpad0 = key;
    }
    ASSERT_GT(f1, 0);
    ASSERT_GT(numpad0, 0);
    EXPECT_EQ(TOvX11HotKeys::keysym(f1), 0xffbeu);
    EXPECT_EQ(TOvX11HotKeys::keysym(numpad0), 0xffb0u);
}

TEST(MainHotKeys, ModifierMasks)
{
    EXPECT_EQ(TOvX11HotKeys::modifierMask(TOvHotKey::Ctrl | TOvHotKey::Alt), 4 | 8);
    EXPECT_EQ(TOvX11HotKeys::modifierMask(TOvHotKey::Shift | TOvHotKey::Win), 1 | 64);
    EXPECT_EQ(TOvX11HotKeys::modifierMask(0), 0);
}

TEST(MainHotKeys, WithoutX11NothingIsGrabbed)
{
    // The tests run offscreen: there is no X server to grab keys on.
    TOvX11HotKeys hotKeys;
    EXPECT_FALSE(hotKeys.available());
    bool pressed = false;
    EXPECT_FALSE(hotKeys.registerHotKey(TOvHotKeyList::Restore, TOvHotKeyList::defaults()[0],
                                        [&] { pressed = true; }));
    hotKeys.unregister(TOvHotKeyList::Restore);
    EXPECT_FALSE(pressed);
}
} // namespace
