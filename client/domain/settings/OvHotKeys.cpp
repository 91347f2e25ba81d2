#include "domain/settings/OvHotKeys.h"

#include "domain/settings/Settings.h"

namespace {

struct TKeyDef
{
    const char *name;
    Qt::Key key;
    bool keypad;
};

// Numbered from 1; the first 23 are the named keys before the digits.
const TKeyDef NamedKeys[] = {
    {"Cancel", Qt::Key_Cancel, false},
    {"Back", Qt::Key_Backspace, false},
    {"Tab", Qt::Key_Tab, false},
    {"Clear", Qt::Key_Clear, false},
    {"Return", Qt::Key_Return, false},
    {"Pause", Qt::Key_Pause, false},
    {"Capital", Qt::Key_CapsLock, false},
    {"Escape", Qt::Key_Escape, false},
    {"Space", Qt::Key_Space, false},
    {"Prior", Qt::Key_PageUp, false},
    {"Next", Qt::Key_PageDown, false},
    {"End", Qt::Key_End, false},
    {"Home", Qt::Key_Home, false},
    {"Left", Qt::Key_Left, false},
    {"Up", Qt::Key_Up, false},
    {"Right", Qt::Key_Right, false},
    {"Down", Qt::Key_Down, false},
    {"Select", Qt::Key_Select, false},
    {"Execute", Qt::Key_Execute, false},
    {"Snapshot", Qt::Key_Print, false},
    {"Insert", Qt::Key_Insert, false},
    {"Delete", Qt::Key_Delete, false},
    {"Help", Qt::Key_Help, false},
};
constexpr int FirstDigit = 24;    // 0..9
constexpr int FirstLetter = 34;   // A..Z
constexpr int FirstNumpad = 60;   // Numpad0..Numpad9
constexpr int FirstKeypadOp = 70; // Multiply .. Divide
const TKeyDef KeypadOps[] = {
    {"Multiply", Qt::Key_Asterisk, true}, {"Add", Qt::Key_Plus, true},
    {"Separator", Qt::Key_Comma, true},   {"Subtract", Qt::Key_Minus, true},
    {"Decimal", Qt::Key_Period, true},    {"Divide", Qt::Key_Slash, true},
};
constexpr int FirstFunction = 76; // F1..F24
const TKeyDef LastKeys[] = {
    {"Numlock", Qt::Key_NumLock, false},
    {"Scroll", Qt::Key_ScrollLock, false},
    {"Apps", Qt::Key_Menu, false},
};
constexpr int FirstLast = 100;

static_assert(std::size(NamedKeys) == FirstDigit - 1);
static_assert(FirstFunction + 24 == FirstLast);
static_assert(FirstLast + int(std::size(LastKeys)) - 1 == TOvHotKeyKeys::Count);
static_assert(FirstLetter == TOvHotKeyKeys::LetterA);

const QString SectionPrefix = QStringLiteral("HotKey");

} // namespace

QString TOvHotKeyKeys::name(int key)
{
    if (key < 1 || key > Count)
        return {};
    if (key < FirstDigit)
        return QString::fromLatin1(NamedKeys[key - 1].name);
    if (key < FirstLetter)
        return QString(QChar(u'0' + (key - FirstDigit)));
    if (key < FirstNumpad)
        return QString(QChar(u'A' + (key - FirstLetter)));
    if (key < FirstKeypadOp)
        return QStringLiteral("Numpad") + QString::number(key - FirstNumpad);
    if (key < FirstFunction)
        return QString::fromLatin1(KeypadOps[key - FirstKeypadOp].name);
    if (key < FirstLast)
        return u'F' + QString::number(key - FirstFunction + 1);
    return QString::fromLatin1(LastKeys[key - FirstLast].name);
}

Qt::Key TOvHotKeyKeys::qtKey(int key)
{
    if (key < 1 || key > Count)
        return Qt::Key_unknown;
    if (key < FirstDigit)
        return NamedKeys[key - 1].key;
    if (key < FirstLetter)
        return Qt::Key(Qt::Key_0 + (key - FirstDigit));
    if (key < FirstNumpad)
        return Qt::Key(Qt::Key_A + (key - FirstLetter));
    if (key < FirstKeypadOp)
        return Qt::Key(Qt::Key_0 + (key - FirstNumpad));
    if (key < FirstFunction)
        return KeypadOps[key - FirstKeypadOp].key;
    if (key < FirstLast)
        return Qt::Key(Qt::Key_F1 + (key - FirstFunction));
    return LastKeys[key - FirstLast].key;
}

bool TOvHotKeyKeys::isKeypad(int key)
{
    return key >= FirstNumpad && key < FirstFunction;
}

int TOvHotKeyKeys::fromCharacter(char c)
{
    if (c >= '0' && c <= '9')
        return FirstDigit + (c - '0');
    if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return FirstLetter + (c - 'A');
    return 0;
}

QKeyCombination TOvHotKey::toKeyCombination() const
{
    const Qt::Key qtKey = TOvHotKeyKeys::qtKey(key);
    if (qtKey == Qt::Key_unknown)
        return QKeyCombination(Qt::Key_unknown);
    Qt::KeyboardModifiers mods;
    if (modifiers & Shift)
        mods |= Qt::ShiftModifier;
    if (modifiers & Ctrl)
        mods |= Qt::ControlModifier;
    if (modifiers & Alt)
        mods |= Qt::AltModifier;
    if (modifiers & Win)
        mods |= Qt::MetaModifier;
    if (TOvHotKeyKeys::isKeypad(key))
        mods |= Qt::KeypadModifier;
    return QKeyCombination(mods, qtKey);
}

TOvHotKeyList::TOvHotKeyList() : m_keys(defaults())
{
}

std::array<TOvHotKey, TOvHotKeyList::Count> TOvHotKeyList::defaults()
{
    const int ctrlAlt = TOvHotKey::Ctrl | TOvHotKey::Alt;
    return {TOvHotKey{TOvHotKeyKeys::fromCharacter('S'), ctrlAlt, true},
            TOvHotKey{TOvHotKeyKeys::fromCharacter('H'), ctrlAlt, true},
            TOvHotKey{TOvHotKeyKeys::fromCharacter('T'), ctrlAlt, true}};
}

bool TOvHotKeyList::load(const QString &fileName)
{
    const TSettings file(fileName);
    std::array<TOvHotKey, Count> read;
    int readable = 0;
    for (int slot = 0; slot < Count; ++slot) {
        const QString section = SectionPrefix + QString::number(slot);
        const QVariant key = file.readValue(section, QStringLiteral("Key"), QVariant());
        const QVariant mods = file.readValue(section, QStringLiteral("Modifiers"), QVariant());
        if (!key.isValid() || !mods.isValid())
            break;
        bool keyOk = false;
        bool modsOk = false;
        read[slot].key = key.toString().toInt(&keyOk);
        read[slot].modifiers = mods.toString().toInt(&modsOk);
        read[slot].enabled = file.readBool(section, QStringLiteral("Enabled"), false);
        if (!keyOk || !modsOk || read[slot].key < 0 || read[slot].key > TOvHotKeyKeys::Count ||
            read[slot].modifiers < 0 || read[slot].modifiers > TOvHotKey::AllModifiers)
            break;
        ++readable;
    }
    if (readable == Count) {
        m_keys = read;
        return false;
    }
    m_keys = defaults();
    try {
        save(fileName);
    } catch (const std::exception &) {
        // Reading must not fail; the defaults are in use and the next save writes them.
    }
    return true;
}

void TOvHotKeyList::save(const QString &fileName) const
{
    TSettings file(fileName);
    for (int slot = 0; slot < Count; ++slot) {
        const QString section = SectionPrefix + QString::number(slot);
        file.writeValue(section, QStringLiteral("Key"), m_keys[slot].key);
        file.writeValue(section, QStringLiteral("Modifiers"), m_keys[slot].modifiers);
        file.writeValue(section, QStringLiteral("Enabled"), m_keys[slot].enabled);
    }
    file.save();
}
