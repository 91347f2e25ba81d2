#pragma once

#include <QtGlobal>

// What the RTF reader and writer share; private to the RTF reader and writer.

namespace OvRtfInternal {

enum class TOvListType : quint8
{
    None,
    Bullet,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman
};

// One twip is 1/1440 inch; document lengths are pixels at 96 per inch.
constexpr double kTwipsPerPixel = 15.0;

} // namespace OvRtfInternal
