#pragma once

#include <QtGlobal>

// What the RTF reader and writer share; private to the RTF reader and writer.

namespace OvRtfInternal {

enum class TOvListType : quint8
{
    None,
    Bullet, // a disc
    Circle,
    Square,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman
};

inline bool isBullet(TOvListType type)
{
    return type == TOvListType::Bullet || type == TOvListType::Circle || type == TOvListType::Square;
}

// One twip is 1/1440 inch; document lengths are pixels at 96 per inch.
constexpr double kTwipsPerPixel = 15.0;

// The width a table of 100 % takes in RTF: the text width of a letter page with one-inch margins.
constexpr int kTextWidthTwips = 9360;

// The deepest list level RTF knows (\ilvl0 .. \ilvl8).
constexpr int kListLevels = 9;

} // namespace OvRtfInternal
