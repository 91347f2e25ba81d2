#pragma once

#include "data/rtf/OvRtfCommon.h"

#include <string_view>

// The control words the RTF reader acts on; private to the reader.

namespace OvRtfInternal {

enum class TOvRtfWord : quint8
{
    Unknown,
    // header
    Ansi,
    Mac,
    Pc,
    Pca,
    Ansicpg,
    Deff,
    // destinations
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    Pn,
    Upr,
    Ud,
    SkipDest,
    // special characters
    Par,
    Line,
    Tab,
    Cell,
    Symbol, // a word standing for one character (\emdash, \bullet, ...)
    U,
    Uc,
    Bin,
    // character properties
    Plain,
    Font,
    FontSize,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Foreground,
    Background,
    Super,
    Sub,
    NoSuperSub,
    Hidden,
    // paragraph properties
    Pard,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    PnBullet,
    PnBody,
    PnCont,
    PnLevel,
    PnNumbering, // \pndec and friends; the numbering is in the table's extra field
    Ls,
    Ilvl,
    // tables
    FontCharset,
    FontCodepage,
    Red,
    Green,
    Blue,
    List,
    ListLevel,
    LevelNfc,
    ListId,
    ListOverride,
};

struct TOvRtfWordInfo
{
    TOvRtfWord word = TOvRtfWord::Unknown;
    char16_t extra = 0; // the character of a Symbol word, the numbering of PnNumbering
};

// The meaning of a control word's name; Unknown for names the reader does not act on.
TOvRtfWordInfo lookupWord(std::string_view name);

// The list type of a list level's \levelnfc number.
TOvListType listTypeForNfc(int nfc);

} // namespace OvRtfInternal
