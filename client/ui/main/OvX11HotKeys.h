#pragma once

#include "domain/settings/OvHotKeys.h"

#include <QAbstractNativeEventFilter>

#include <QList>

#include <array>
#include <cstdint>

// The global hot keys of an X11 session: each key is grabbed on the root window, so its press
// reaches this program whatever window has the focus. Where there is no X11 connection (Wayland,
// offscreen) nothing can be grabbed and every Register answers false.
class TOvX11HotKeys : public TOvGlobalHotKeys, public QAbstractNativeEventFilter
{
public:
    TOvX11HotKeys();
    ~TOvX11HotKeys() override;
    TOvX11HotKeys(const TOvX11HotKeys &) = delete;
    TOvX11HotKeys &operator=(const TOvX11HotKeys &) = delete;

    bool registerHotKey(int slot, const TOvHotKey &hotKey, std::function<void()> onPressed) override;
    void unregister(int slot) override;

    // Whether keys can be grabbed at all here.
    bool available() const { return m_connection != nullptr; }

    // The X keysym of a key of the hot-key list, 0 for none.
    static std::uint32_t keysym(int key);
    // The X modifier mask of a modifier set of TOvHotKey.
    static std::uint16_t modifierMask(int modifiers);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct TGrab
    {
        QList<std::uint8_t> keycodes;
        std::uint16_t modifiers = 0;
        std::function<void()> onPressed;
    };

    void ungrab(TGrab &grab);

    struct xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    struct _XCBKeySymbols *m_symbols = nullptr;
    std::array<TGrab, TOvHotKeyList::Count> m_grabs;
};
