#pragma once

#include <QKeyCombination>
#include <QString>

#include <array>
#include <functional>

// One global hot key: a key of the hot-key key list (1 to 102; 0 = none), a modifier set and
// whether it is switched on.
struct TOvHotKey
{
    enum TModifier
    {
        Shift = 1,
        Ctrl = 2,
        Alt = 4,
        Win = 8
    };
    static constexpr int AllModifiers = Shift | Ctrl | Alt | Win;

    int key = 0;
    int modifiers = 0;
    bool enabled = false;

    // The Qt key and modifiers (number pad keys carry the keypad modifier); an invalid
    // combination for no key.
    QKeyCombination toKeyCombination() const;
    // Whether it should be grabbed: switched on and with a key.
    bool isActive() const { return enabled && key > 0; }

    friend bool operator==(const TOvHotKey &, const TOvHotKey &) = default;
};

// The keys a hot key may use, numbered from 1 in the order the options dialog lists them:
// Cancel, Back, Tab, ..., the digits, the letters, the number pad, F1 to F24, Numlock, Scroll, Apps.
class TOvHotKeyKeys
{
public:
    static constexpr int Count = 102;
    static constexpr int LetterA = 34;

    // "A", "F12", "Numpad0"...; empty outside 1..Count.
    static QString name(int key);
    // Qt::Key_unknown outside 1..Count.
    static Qt::Key qtKey(int key);
    static bool isKeypad(int key);
    // The list number of a letter or digit ('S' gives 52); 0 for any other character.
    static int fromCharacter(char c);
};

// The three global hot keys and their file: restore the main window, minimise it, new task.
class TOvHotKeyList
{
public:
    enum TSlot
    {
        Restore = 0,
        Minimize = 1,
        NewTask = 2
    };
    static constexpr int Count = 3;

    TOvHotKeyList();

    // Ctrl+Alt+S, Ctrl+Alt+H and Ctrl+Alt+T, all switched on.
    static std::array<TOvHotKey, Count> defaults();

    // Reads the file. When it does not hold three readable entries, all three become the
    // defaults and are written back (a failure to write is ignored; the next save tries again).
    // True when the defaults were taken.
    bool load(const QString &fileName);
    // Throws TOvError when the file cannot be written.
    void save(const QString &fileName) const;

    const TOvHotKey &at(int slot) const { return m_keys.at(slot); }
    void set(int slot, const TOvHotKey &hotKey) { m_keys.at(slot) = hotKey; }
    const std::array<TOvHotKey, Count> &all() const { return m_keys; }

private:
    std::array<TOvHotKey, Count> m_keys;
};

// The hot-key component of the user interface: grabs keys for the whole session. The settings
// object hands it each active entry with the command to run.
class TOvGlobalHotKeys
{
public:
    virtual ~TOvGlobalHotKeys() = default;

    // Grabs the key of the slot (releasing what the slot held) and calls onPressed whenever it is
    // pressed; false when the system refused it (then the slot holds nothing).
    virtual bool registerHotKey(int slot, const TOvHotKey &hotKey, std::function<void()> onPressed) = 0;
    virtual void unregister(int slot) = 0;
};
