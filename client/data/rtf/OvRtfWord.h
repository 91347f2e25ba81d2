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
    StyleSheet,
    LevelText,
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
    Up,
    Down,
    // associated character properties: East Asian (\dbch) or right-to-left (\rtlch) text
    CharClass, // \dbch, \rtlch and the words that leave those classes; the class in extra
    AssocBold,
    AssocItalic,
    AssocFontSize,
    AssocFont,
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
    Style,
    OutlineLevel,
    // tables
    InTable,
    TableDepth,
    Row,
    RowDefaults,
    RowGap,
    RowLeft,
    RowAlign, // the alignment in extra
    RowHeader,
    CellRight,
    CellBorder,  // the side in extra
    OtherBorder, // paragraph, row and page borders: what follows is not a cell's
    BorderStyle, // the style in extra
    BorderWidth,
    BorderColour,
    CellVerticalAlign, // the alignment in extra
    CellBackground,
    CellMerge, // 1 \clmgf, 2 \clmrg, 3 \clvmgf, 4 \clvmrg in extra
    // header tables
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
    char16_t extra = 0; // the character of a Symbol word; what the word's comment names
};

// The meaning of a control word's name; Unknown for names the reader does not act on.
TOvRtfWordInfo lookupWord(std::string_view name);

// The list type of a list level's \levelnfc number (-1 when it has none) and, for a bullet
// level, the bullet of its \leveltext.
TOvListType listTypeForLevel(int nfc, char16_t bullet);

} // namespace OvRtfInternal
