#include "ui/main/OvX11HotKeys.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {
// Lock modifiers the user may have on; a grab is made for each combination so that Caps Lock
// or Num Lock do not switch the hot keys off.
constexpr std::uint16_t NumLockMask = XCB_MOD_MASK_2;
constexpr std::uint16_t CapsLockMask = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t LockVariants[] = {0, NumLockMask, CapsLockMask, NumLockMask | CapsLockMask};
constexpr std::uint16_t RelevantMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

std::uint32_t keysymOfQtKey(Qt::Key key, bool keypad)
{
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 0xffb0 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk:
            return 0xffaa;
        case Qt::Key_Plus:
            return 0xffab;
        case Qt::Key_Comma:
            return 0xffac;
        case Qt::Key_Minus:
            return 0xffad;
        case Qt::Key_Period:
            return 0xffae;
        case Qt::Key_Slash:
            return 0xffaf;
        default:
            return 0;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'a' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Cancel:
        return 0xff69;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Clear:
        return 0xff0b;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Pause:
        return 0xff13;
    case Qt::Key_CapsLock:
        return 0xffe5;
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_Select:
        return 0xff60;
    case Qt::Key_Execute:
        return 0xff62;
    case Qt::Key_Print:
        return 0xff61;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Help:
        return 0xff6a;
    case Qt::Key_NumLock:
        return 0xff7f;
    case Qt::Key_ScrollLock:
        return 0xff14;
    case Qt::Key_Menu:
        return 0xff67;
    default:
        return 0;
    }
}
} // namespace

TOvX11HotKeys::TOvX11HotKeys()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
    if (!screen.rem) {
        m_connection = nullptr;
        return;
    }
    m_root = screen.data->root;
    m_symbols = xcb_key_symbols_alloc(m_connection);
    qGuiApp->installNativeEventFilter(this);
}

TOvX11HotKeys::~TOvX11HotKeys()
{
    if (!m_connection)
        return;
    for (TGrab &grab : m_grabs)
        ungrab(grab);
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
    xcb_key_symbols_free(m_symbols);
    xcb_flush(m_connection);
}

std::uint32_t TOvX11HotKeys::keysym(int key)
{
    const Qt::Key qtKey = TOvHotKeyKeys::qtKey(key);
    if (qtKey == Qt::Key_unknown)
        return 0;
    return keysymOfQtKey(qtKey, TOvHotKeyKeys::isKeypad(key));
}

std::uint16_t TOvX11HotKeys::modifierMask(int modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & TOvHotKey::Shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & TOvHotKey::Ctrl)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & TOvHotKey::Alt)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & TOvHotKey::Win)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

bool TOvX11HotKeys::registerHotKey(int slot, const TOvHotKey &hotKey, std::function<void()> onPressed)
{
    if (slot < 0 || slot >= int(m_grabs.size()))
        return false;
    TGrab &grab = m_grabs[size_t(slot)];
    ungrab(grab);
    if (!m_connection || !hotKey.isActive())
        return false;
    const std::uint32_t sym = keysym(hotKey.key);
    if (!sym)
        return false;
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, sym);
    if (!codes)
        return false;
    grab.modifiers = modifierMask(hotKey.modifiers);
    bool refused = false;
    for (xcb_keycode_t *code = codes; *code != XCB_NO_SYMBOL && !refused; ++code) {
        for (std::uint16_t lock : LockVariants) {
            const xcb_void_cookie_t cookie =
                xcb_grab_key_checked(m_connection, 1, m_root, grab.modifiers | lock, *code,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                // Another program holds this key.
                std::free(error);
                refused = true;
                break;
            }
        }
        grab.keycodes.append(*code);
    }
    std::free(codes);
    if (refused || grab.keycodes.isEmpty()) {
        ungrab(grab);
        return false;
    }
    grab.onPressed = std::move(onPressed);
    xcb_flush(m_connection);
    return true;
}

void TOvX11HotKeys::unregister(int slot)
{
    if (slot >= 0 && slot < int(m_grabs.size()))
        ungrab(m_grabs[size_t(slot)]);
}

void TOvX11HotKeys::ungrab(TGrab &grab)
{
    if (m_connection) {
        for (std::uint8_t code : std::as_const(grab.keycodes))
            for (std::uint16_t lock : LockVariants)
                xcb_ungrab_key(m_connection, code, m_root, grab.modifiers | lock);
        if (!grab.keycodes.isEmpty())
            xcb_flush(m_connection);
    }
    grab = TGrab();
}

bool TOvX11HotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto *press = static_cast<const xcb_key_press_event_t *>(message);
    if (press->event != m_root)
        return false;
    const std::uint16_t state = press->state & RelevantMask;
    for (const TGrab &grab : m_grabs) {
        if (grab.onPressed && grab.modifiers == state && grab.keycodes.contains(press->detail)) {
            // The command may change the grabs; run a copy.
            const auto command = grab.onPressed;
            command();
            return true;
        }
    }
    return false;
}
