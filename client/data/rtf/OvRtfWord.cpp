#include "data/rtf/OvRtfWord.h"

#include "data/rtf/OvRtfTable.h"

#include <unordered_map>
#include <utility>

namespace OvRtfInternal {

namespace {

const std::unordered_map<std::string_view, TOvRtfWordInfo> &wordTable()
{
    using W = TOvRtfWord;
    static const std::unordered_map<std::string_view, TOvRtfWordInfo> table = [] {
        std::unordered_map<std::string_view, TOvRtfWordInfo> t;
        const std::pair<std::string_view, W> plain[] = {
            {"ansi", W::Ansi},
            {"mac", W::Mac},
            {"pc", W::Pc},
            {"pca", W::Pca},
            {"ansicpg", W::Ansicpg},
            {"deff", W::Deff},
            {"fonttbl", W::FontTable},
            {"colortbl", W::ColorTable},
            {"listtable", W::ListTable},
            {"listoverridetable", W::ListOverrideTable},
            {"stylesheet", W::StyleSheet},
            {"leveltext", W::LevelText},
            {"pn", W::Pn},
            {"upr", W::Upr},
            {"ud", W::Ud},
            {"par", W::Par},
            {"sect", W::Par},
            {"page", W::Par},
            {"row", W::Row},
            {"nestrow", W::Par},
            {"line", W::Line},
            {"tab", W::Tab},
            {"cell", W::Cell},
            {"nestcell", W::Tab},
            {"u", W::U},
            {"uc", W::Uc},
            {"bin", W::Bin},
            {"plain", W::Plain},
            {"f", W::Font},
            {"fs", W::FontSize},
            {"b", W::Bold},
            {"i", W::Italic},
            {"ulnone", W::UnderlineNone},
            {"strike", W::Strike},
            {"striked", W::Strike},
            {"cf", W::Foreground},
            {"highlight", W::Background},
            {"cb", W::Background},
            {"chcbpat", W::Background},
            {"super", W::Super},
            {"sub", W::Sub},
            {"nosupersub", W::NoSuperSub},
            {"v", W::Hidden},
            {"deleted", W::Hidden},
            {"up", W::Up},
            {"dn", W::Down},
            {"ab", W::AssocBold},
            {"ai", W::AssocItalic},
            {"afs", W::AssocFontSize},
            {"af", W::AssocFont},
            {"s", W::Style},
            {"outlinelevel", W::OutlineLevel},
            {"intbl", W::InTable},
            {"itap", W::TableDepth},
            {"trowd", W::RowDefaults},
            {"trgaph", W::RowGap},
            {"trleft", W::RowLeft},
            {"trhdr", W::RowHeader},
            {"cellx", W::CellRight},
            {"brdrw", W::BorderWidth},
            {"brdrcf", W::BorderColour},
            {"clcbpat", W::CellBackground},
            {"pard", W::Pard},
            {"ql", W::AlignLeft},
            {"qc", W::AlignCenter},
            {"qr", W::AlignRight},
            {"qj", W::AlignJustify},
            {"qd", W::AlignJustify},
            {"li", W::LeftIndent},
            {"lin", W::LeftIndent},
            {"ri", W::RightIndent},
            {"rin", W::RightIndent},
            {"fi", W::FirstIndent},
            {"sb", W::SpaceBefore},
            {"sa", W::SpaceAfter},
            {"pnlvlblt", W::PnBullet},
            {"pnlvlbody", W::PnBody},
            {"pnlvlcont", W::PnCont},
            {"pnlvl", W::PnLevel},
            {"ls", W::Ls},
            {"ilvl", W::Ilvl},
            {"fcharset", W::FontCharset},
            {"cpg", W::FontCodepage},
            {"red", W::Red},
            {"green", W::Green},
            {"blue", W::Blue},
            {"list", W::List},
            {"listlevel", W::ListLevel},
            {"levelnfc", W::LevelNfc},
            {"levelnfcn", W::LevelNfc},
            {"listid", W::ListId},
            {"listoverride", W::ListOverride},
        };
        for (const auto &[name, word] : plain)
            t[name] = {word, 0};
        const std::pair<std::string_view, TOvRtfWordInfo> withExtra[] = {
            {"dbch", {W::CharClass, 1}},
            {"rtlch", {W::CharClass, 2}},
            {"ltrch", {W::CharClass, 0}},
            {"loch", {W::CharClass, 0}},
            {"hich", {W::CharClass, 0}},
            {"trql", {W::RowAlign, 0}},
            {"trqc", {W::RowAlign, 1}},
            {"trqr", {W::RowAlign, 2}},
            {"clbrdrt", {W::CellBorder, SideTop}},
            {"clbrdrl", {W::CellBorder, SideLeft}},
            {"clbrdrb", {W::CellBorder, SideBottom}},
            {"clbrdrr", {W::CellBorder, SideRight}},
            {"clvertalt", {W::CellVerticalAlign, 0}},
            {"clvertalc", {W::CellVerticalAlign, 1}},
            {"clvertalb", {W::CellVerticalAlign, 2}},
            {"clmgf", {W::CellMerge, 1}},
            {"clmrg", {W::CellMerge, 2}},
            {"clvmgf", {W::CellMerge, 3}},
            {"clvmrg", {W::CellMerge, 4}},
        };
        for (const auto &[name, info] : withExtra)
            t[name] = info;
        for (std::string_view name : {"brdrt", "brdrb", "brdrl", "brdrr", "brdrbtw", "brdrbar", "box",
                                      "brdrbox", "trbrdrt", "trbrdrl", "trbrdrb", "trbrdrr", "trbrdrh",
                                      "trbrdrv", "chbrdr", "pgbrdrt", "pgbrdrl", "pgbrdrb", "pgbrdrr"})
            t[name] = {W::OtherBorder, 0};
        using B = TOvRtfBorderStyle;
        const std::pair<std::string_view, B> borders[] = {
            {"brdrnone", B::None},         {"brdrnil", B::None},       {"brdrtbl", B::None},
            {"brdrs", B::Single},          {"brdrth", B::Single},      {"brdrsh", B::Single},
            {"brdrhair", B::Single},       {"brdrinset", B::Single},   {"brdroutset", B::Single},
            {"brdremboss", B::Single},     {"brdrengrave", B::Single}, {"brdrframe", B::Single},
            {"brdrdb", B::Double},         {"brdrtriple", B::Double},  {"brdrdot", B::Dotted},
            {"brdrdash", B::Dashed},       {"brdrdashsm", B::Dashed},  {"brdrdashd", B::DotDash},
            {"brdrdashdd", B::DotDotDash},
        };
        for (const auto &[name, style] : borders)
            t[name] = {W::BorderStyle, char16_t(style)};
        for (std::string_view name :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
              "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t[name] = {W::Underline, 0};
        const std::pair<std::string_view, char16_t> symbols[] = {
            {"emdash", 0x2014},  {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
            {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
            {"enspace", 0x2002}, {"qmspace", 0x2005},   {"zwj", 0x200D},       {"zwnj", 0x200C},
            {"ltrmark", 0x200E}, {"rtlmark", 0x200F},
        };
        for (const auto &[name, ch] : symbols)
            t[name] = {W::Symbol, ch};
        const std::pair<std::string_view, TOvListType> numbering[] = {
            {"pndec", TOvListType::Decimal},      {"pnlcltr", TOvListType::LowerAlpha},
            {"pnucltr", TOvListType::UpperAlpha}, {"pnlcrm", TOvListType::LowerRoman},
            {"pnucrm", TOvListType::UpperRoman},
        };
        for (const auto &[name, type] : numbering)
            t[name] = {W::PnNumbering, char16_t(type)};
        // Destinations whose content is not text of the document.
        for (std::string_view name :
             {"info",       "pict",         "object",       "header",   "headerl",    "headerr",
              "headerf",    "footer",       "footerl",      "footerr",  "footerf",    "footnote",
              "annotation", "pntext",       "pntxta",       "pntxtb",   "listtext",   "fldinst",
              "xe",         "tc",           "txe",          "rxe",      "themedata",  "colorschememapping",
              "datastore",  "latentstyles", "xmlnstbl",     "revtbl",   "rsidtbl",    "filetbl",
              "listname",   "levelnumbers", "shp",          "shpinst",  "nonshppict", "shppict",
              "docvar",     "userprops",    "author",       "operator", "title",      "subject",
              "keywords",   "comment",      "doccomm",      "company",  "template",   "generator",
              "bkmkstart",  "bkmkend",      "objdata",      "fchars",   "lchars",     "pgdsctbl",
              "mmathPr",    "atnid",        "atnauthor",    "atndate",  "atnref",     "atrfstart",
              "atrfend",    "ftnsep",       "ftnsepc",      "ftncn",    "aftnsep",    "aftnsepc",
              "aftncn",     "background",   "listpicture",  "pnseclvl", "falt",       "panose",
              "fontemb",    "fontfile",     "passwordhash", "defchp",   "defpap",     "private",
              "printim",    "wgrffmtfilter"})
            t[name] = {W::SkipDest, 0};
        return t;
    }();
    return table;
}

} // namespace

TOvRtfWordInfo lookupWord(std::string_view name)
{
    const auto &table = wordTable();
    const auto it = table.find(name);
    return it == table.end() ? TOvRtfWordInfo{} : it->second;
}

TOvListType listTypeForLevel(int nfc, char16_t bullet)
{
    switch (nfc) {
    case 1:
        return TOvListType::UpperRoman;
    case 2:
        return TOvListType::LowerRoman;
    case 3:
        return TOvListType::UpperAlpha;
    case 4:
        return TOvListType::LowerAlpha;
    case 255:
        return TOvListType::None; // a level that shows no number, as headings use
    case -1:
    case 23:
        break;
    default:
        return TOvListType::Decimal;
    }
    switch (bullet) {
    case 0x25E6: // white bullet
    case 0x25CB: // white circle
    case 'o':    // in Courier New, as Word writes its second level
        return TOvListType::Circle;
    case 0x25AA: // black small square
    case 0x25A0: // black square
    case 0x25FE:
    case 0xF0A7: // Wingdings square
    case 0xF06E:
        return TOvListType::Square;
    default:
        return TOvListType::Bullet;
    }
}

} // namespace OvRtfInternal
