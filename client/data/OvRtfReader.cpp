#include "OvRtf.h"

#include "OvRtfCommon.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using OvRtfInternal::kTwipsPerPixel;
using OvRtfInternal::TOvListType;

// ---------------------------------------------------------------------------------------------
// Code pages

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five holes map to the C1 controls
// as Windows itself does, so no byte is lost.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendCp1252(QByteArrayView bytes, QString &out)
{
    out.reserve(out.size() + bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
}

// The code page a font's \fcharset implies; 0 for "the document's code page".
int codepageForCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0; // ANSI, default, symbol and unknown sets use the document's code page
    }
}

QList<QByteArray> codepageNames(int cp)
{
    switch (cp) {
    case 65001:
        return {"UTF-8"};
    case 20127:
        return {"US-ASCII"};
    case 10000:
        return {"macintosh"};
    case 20866:
        return {"KOI8-R"};
    case 21866:
        return {"KOI8-U"};
    case 932:
        return {"windows-31j", "Shift_JIS"};
    case 936:
        return {"windows-936", "GBK"};
    case 949:
        return {"windows-949", "EUC-KR"};
    case 950:
        return {"windows-950", "Big5"};
    default:
        break;
    }
    if (cp >= 28591 && cp <= 28605)
        return {"ISO-8859-" + QByteArray::number(cp - 28590)};
    const QByteArray n = QByteArray::number(cp);
    return {"windows-" + n, "cp" + n, "IBM" + n};
}

// Decodes the bytes of one code page; Windows-1252 (and anything Qt cannot decode) is built in.
class TOvCodepageDecoder
{
public:
    explicit TOvCodepageDecoder(int cp)
    {
        if (cp == 1252 || cp <= 0)
            return;
        for (const QByteArray &name : codepageNames(cp)) {
            auto decoder = std::make_unique<QStringDecoder>(name.constData());
            if (decoder->isValid()) {
                m_decoder = std::move(decoder);
                return;
            }
        }
    }

    void decode(QByteArrayView bytes, QString &out)
    {
        if (!m_decoder) {
            appendCp1252(bytes, out);
            return;
        }
        out += m_decoder->decode(bytes);
        m_decoder->resetState(); // a lead byte left dangling must not pair with later text
    }

private:
    std::unique_ptr<QStringDecoder> m_decoder;
};

// Strict UTF-8: no overlong forms, surrogates or truncated sequences.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p++;
        if (b < 0x80)
            continue;
        int more = 0;
        char32_t min = 0;
        char32_t cp = 0;
        if ((b & 0xE0) == 0xC0) {
            more = 1;
            min = 0x80;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            min = 0x800;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            min = 0x10000;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
    }
    return true;
}

// Text files that are no RTF: UTF-8 where valid, else the usual Windows code page.
QString decodePlainText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QString text;
    if (isValidUtf8(bytes))
        text = QString::fromUtf8(bytes);
    else
        appendCp1252(bytes, text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// ---------------------------------------------------------------------------------------------
// Reader state

struct TOvRtfCharProps
{
    int font = -1; // -1: the default font (\deff)
    int halfPoints = 24;
    int foreground = 0; // colour table index, 0 = automatic
    int background = 0;
    quint8 verticalAlign = 0; // 1 superscript, 2 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool operator==(const TOvRtfCharProps &) const = default;
};

struct TOvRtfListProps
{
    quint8 pnKind = 0; // 0 none, 1 bullet (\pnlvlblt), 2 numbered (\pnlvlbody, \pnlvlN)
    TOvListType pnNumbering = TOvListType::Decimal;
    quint8 pnLevel = 0; // \pnlvlN, 0 when not given
    int ls = 0;         // \lsN of the list table, 0 when none
    int ilvl = 0;
};

struct TOvRtfParaProps
{
    quint8 align = 0;   // 0 left, 1 centre, 2 right, 3 justified
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    TOvRtfListProps list;
};

enum class TOvRtfDest : quint8
{
    Text,
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    Pn,
    Skip
};

struct TOvRtfGroupState
{
    TOvRtfCharProps chr;
    TOvRtfParaProps para;
    TOvRtfDest dest = TOvRtfDest::Text;
    TOvRtfDest uprDest = TOvRtfDest::Text; // where the Unicode half of an \upr group goes
    quint8 uc = 1;
    bool inUpr = false;
    bool inPn = false; // inside a {\*\pn} group, whatever its destination became
};

struct TOvRtfRun
{
    QString text;
    TOvRtfCharProps props;
};

// The list a paragraph belongs to, resolved from \pn or \ls properties.
struct TOvRtfListRef
{
    TOvListType type = TOvListType::None;
    int level = 0;
    int key = 0; // paragraphs join one list only while type, level and key stay the same
};

struct TOvRtfFont
{
    QString name;
    int codepage = 0;
};

struct TOvRtfTables
{
    QHash<int, TOvRtfFont> fonts;
    QList<QColor> colours;
    int defaultFont = 0;

    const TOvRtfFont *font(int index) const
    {
        const auto it = fonts.constFind(index < 0 ? defaultFont : index);
        return it == fonts.constEnd() ? nullptr : &it.value();
    }
    QColor colour(int index) const { return index > 0 && index < colours.size() ? colours[index] : QColor(); }
};

// Receives the paragraphs the parser finds.
class TOvRtfSink
{
public:
    virtual ~TOvRtfSink() = default;
    virtual void paragraph(const std::vector<TOvRtfRun> &runs, const TOvRtfParaProps &para,
                           const TOvRtfListRef &list, const TOvRtfCharProps &endProps) = 0;
};

// Characters a document paragraph cannot hold become what the editors use for them.
void appendSanitised(QStringView text, QString &out)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\n' || u == '\r' || u == 0x0B || u == QChar::ParagraphSeparator)
            out += QChar(QChar::LineSeparator);
        else if ((u < 0x20 && u != '\t') || u == QChar::ObjectReplacementCharacter || u == 0xFEFF)
            continue;
        else
            out += c;
    }
}

// ---------------------------------------------------------------------------------------------
// Control words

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
            {"pn", W::Pn},
            {"upr", W::Upr},
            {"ud", W::Ud},
            {"par", W::Par},
            {"sect", W::Par},
            {"page", W::Par},
            {"row", W::Par},
            {"nestrow", W::Par},
            {"line", W::Line},
            {"tab", W::Tab},
            {"cell", W::Cell},
            {"nestcell", W::Cell},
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
             {"info",        "stylesheet",   "pict",      "object",       "header",
              "headerl",     "headerr",      "headerf",   "footer",       "footerl",
              "footerr",     "footerf",      "footnote",  "annotation",   "pntext",
              "pntxta",      "pntxtb",       "listtext",  "fldinst",      "xe",
              "tc",          "txe",          "rxe",       "themedata",    "colorschememapping",
              "datastore",   "latentstyles", "xmlnstbl",  "revtbl",       "rsidtbl",
              "filetbl",     "listname",     "leveltext", "levelnumbers", "shp",
              "shpinst",     "nonshppict",   "shppict",   "docvar",       "userprops",
              "author",      "operator",     "title",     "subject",      "keywords",
              "comment",     "doccomm",      "company",   "template",     "generator",
              "bkmkstart",   "bkmkend",      "objdata",   "fchars",       "lchars",
              "pgdsctbl",    "mmathPr",      "atnid",     "atnauthor",    "atndate",
              "atnref",      "atrfstart",    "atrfend",   "ftnsep",       "ftnsepc",
              "ftncn",       "aftnsep",      "aftnsepc",  "aftncn",       "background",
              "listpicture", "pnseclvl",     "falt",      "panose",       "fontemb",
              "fontfile",    "passwordhash", "defchp",    "defpap",       "private",
              "printim",     "wgrffmtfilter"})
            t[name] = {W::SkipDest, 0};
        return t;
    }();
    return table;
}

TOvRtfWordInfo lookupWord(std::string_view name)
{
    const auto &table = wordTable();
    const auto it = table.find(name);
    return it == table.end() ? TOvRtfWordInfo{} : it->second;
}

TOvListType listTypeForNfc(int nfc)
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
    case 23:
    case 255:
        return TOvListType::Bullet;
    default:
        return TOvListType::Decimal;
    }
}

// ---------------------------------------------------------------------------------------------
// Parser: a token loop over the bytes with an explicit group stack, so that neither nesting nor
// length can exhaust the call stack; memory grows with the text read, and the group stack stops
// growing at kMaxDepth (deeper content is dropped).

class TOvRtfParser
{
public:
    static constexpr int kMaxDepth = 10000;

    explicit TOvRtfParser(QByteArrayView data) : m_data(data)
    {
        m_stack.reserve(64);
        m_stack.emplace_back();
        bool high = false;
        for (char c : data) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                high = true;
                break;
            }
        }
        // Raw bytes above 0x7F are no proper RTF, yet some programs write UTF-8 straight in.
        m_rawUtf8 = high && isValidUtf8(data);
    }

    const TOvRtfTables &tables() const { return m_tables; }

    // The sink may read tables() while it receives paragraphs: a table always precedes the text
    // that refers to it.
    void run(TOvRtfSink &sink)
    {
        m_sink = &sink;
        const char *const begin = m_data.data();
        const char *const end = begin + m_data.size();
        m_pos = begin;
        m_end = end;
        while (m_pos < m_end && !m_done) {
            const char c = *m_pos;
            switch (c) {
            case '{':
                ++m_pos;
                openGroup();
                break;
            case '}':
                ++m_pos;
                closeGroup();
                break;
            case '\\':
                ++m_pos;
                controlToken();
                break;
            case '\r':
            case '\n':
                ++m_pos;
                break;
            case '\t':
                ++m_pos;
                word(TOvRtfWordInfo{TOvRtfWord::Tab, 0}, false, 0);
                break;
            default:
                textRun();
                break;
            }
        }
        finish();
    }

private:
    TOvRtfGroupState &state() { return m_stack.back(); }

    void openGroup()
    {
        flushBytes();
        m_star = false;
        m_ucSkip = 0;
        if (m_overflow > 0 || int(m_stack.size()) >= kMaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_stack.back());
    }

    void closeGroup()
    {
        flushBytes();
        m_star = false;
        m_ucSkip = 0;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.size() <= 1)
            return; // a stray brace outside the document
        if (m_stack.size() == 2) {
            // The document's own group closes: whatever follows is not part of it.
            finish();
            m_done = true;
            return;
        }
        const TOvRtfGroupState child = m_stack.back();
        m_stack.pop_back();
        TOvRtfGroupState &parent = m_stack.back();
        if (child.inPn && !parent.inPn && parent.dest == TOvRtfDest::Text) {
            // \pn describes the paragraph it stands in, although it is a group of its own.
            parent.para.list.pnKind = child.para.list.pnKind;
            parent.para.list.pnNumbering = child.para.list.pnNumbering;
            parent.para.list.pnLevel = child.para.list.pnLevel;
        }
        if (child.dest == TOvRtfDest::FontTable)
            commitFont();
    }

    void textRun()
    {
        m_star = false;
        const TOvRtfDest dest = m_overflow > 0 ? TOvRtfDest::Skip : state().dest;
        while (m_pos < m_end) {
            const char c = *m_pos;
            if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n' || c == '\t')
                return;
            ++m_pos;
            const auto b = static_cast<unsigned char>(c);
            if (m_ucSkip > 0) {
                --m_ucSkip;
                continue;
            }
            switch (dest) {
            case TOvRtfDest::Text:
                if (b >= 0x20)
                    appendByte(c, b >= 0x80 && m_rawUtf8);
                break;
            case TOvRtfDest::FontTable:
                if (c == ';') {
                    flushBytes();
                    commitFont();
                } else if (b >= 0x20) {
                    appendByte(c, b >= 0x80 && m_rawUtf8);
                }
                break;
            case TOvRtfDest::ColorTable:
                if (c == ';')
                    commitColour();
                break;
            default:
                break;
            }
        }
    }

    void appendByte(char c, bool utf8)
    {
        if (!m_bytes.isEmpty() && utf8 != m_bytesUtf8 && static_cast<unsigned char>(c) >= 0x80)
            flushBytes();
        if (m_bytes.isEmpty())
            m_bytesUtf8 = utf8;
        m_bytes += c;
    }

    void controlToken()
    {
        if (m_pos >= m_end)
            return;
        const char c = *m_pos;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            const char *nameBegin = m_pos;
            while (m_pos < m_end && ((*m_pos >= 'a' && *m_pos <= 'z') || (*m_pos >= 'A' && *m_pos <= 'Z')))
                ++m_pos;
            const std::string_view name(nameBegin, std::size_t(m_pos - nameBegin));
            bool hasParam = false;
            bool negative = false;
            qint64 value = 0;
            if (m_pos + 1 == m_end && *m_pos == '-') {
                m_pos = m_end; // "\fi-" cut off before its digits
                return;
            }
            if (m_pos < m_end && *m_pos == '-' && m_pos + 1 < m_end && m_pos[1] >= '0' && m_pos[1] <= '9') {
                negative = true;
                ++m_pos;
            }
            while (m_pos < m_end && *m_pos >= '0' && *m_pos <= '9') {
                hasParam = true;
                if (value < 1'000'000'000)
                    value = value * 10 + (*m_pos - '0');
                ++m_pos;
            }
            if (m_pos >= m_end)
                return; // cut off by the end of the data: "\u83" of "\u8364" must not become 'S'
            if (*m_pos == ' ')
                ++m_pos;
            const int param = int(std::clamp<qint64>(negative ? -value : value, -INT_MAX, INT_MAX));
            // Words longer than the format allows are nobody's: skip them as unknown.
            const TOvRtfWordInfo info = name.size() <= 32 ? lookupWord(name) : TOvRtfWordInfo{};
            word(info, hasParam, param);
            return;
        }
        ++m_pos;
        controlSymbol(c);
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void controlSymbol(char c)
    {
        if (c == '\'') {
            m_star = false;
            int value = 0;
            int digits = 0;
            while (digits < 2 && m_pos < m_end && hexValue(*m_pos) >= 0) {
                value = value * 16 + hexValue(*m_pos);
                ++m_pos;
                ++digits;
            }
            if (digits == 0)
                return;
            if (m_ucSkip > 0) {
                --m_ucSkip;
                return;
            }
            if (m_overflow > 0)
                return;
            const TOvRtfDest dest = state().dest;
            if (dest == TOvRtfDest::Text || dest == TOvRtfDest::FontTable) {
                if (!m_bytes.isEmpty() && m_bytesUtf8)
                    flushBytes();
                m_bytesUtf8 = false;
                m_bytes += char(value);
            }
            return;
        }
        if (c == '*') {
            m_star = true;
            return;
        }
        m_star = false;
        if (m_ucSkip > 0) {
            --m_ucSkip;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            if (m_overflow == 0 &&
                (state().dest == TOvRtfDest::Text || state().dest == TOvRtfDest::FontTable))
                appendByte(c, false);
            break;
        case '~':
            emitChar(0x00A0);
            break;
        case '-':
            emitChar(0x00AD);
            break;
        case '_':
            emitChar(0x2011);
            break;
        case '\n':
        case '\r':
            word(TOvRtfWordInfo{TOvRtfWord::Par, 0}, false, 0);
            break;
        default:
            break; // \: \| and others carry no text
        }
    }

    void skipBinary(int count)
    {
        const qint64 left = m_end - m_pos;
        m_pos += std::clamp<qint64>(count, 0, left);
    }

    void word(TOvRtfWordInfo info, bool hasParam, int param)
    {
        using W = TOvRtfWord;
        const bool star = std::exchange(m_star, false);
        if (info.word == W::Bin) {
            flushBytes();
            if (m_ucSkip > 0)
                --m_ucSkip;
            skipBinary(hasParam ? param : 0); // binary data is never text
            return;
        }
        if (m_ucSkip > 0) {
            --m_ucSkip; // a word in the fallback of \uN counts as one character
            return;
        }
        if (m_overflow > 0)
            return;
        flushBytes();
        TOvRtfGroupState &st = state();
        if (st.dest == TOvRtfDest::Skip) {
            if (info.word == W::Ud && st.inUpr)
                st.dest = st.uprDest;
            return;
        }
        switch (info.word) {
        case W::SkipDest:
            st.dest = TOvRtfDest::Skip;
            return;
        case W::FontTable:
            st.dest = TOvRtfDest::FontTable;
            return;
        case W::ColorTable:
            st.dest = TOvRtfDest::ColorTable;
            m_colourSet = false;
            m_colour = QColor(0, 0, 0);
            return;
        case W::ListTable:
            st.dest = TOvRtfDest::ListTable;
            return;
        case W::ListOverrideTable:
            st.dest = TOvRtfDest::ListOverrideTable;
            return;
        case W::Pn:
            if (st.dest == TOvRtfDest::Text) {
                st.dest = TOvRtfDest::Pn;
                st.inPn = true;
                st.para.list.pnKind = 0;
                st.para.list.pnNumbering = TOvListType::Decimal;
                st.para.list.pnLevel = 0;
            } else {
                st.dest = TOvRtfDest::Skip;
            }
            return;
        case W::Upr:
            st.uprDest = st.dest;
            st.inUpr = true;
            st.dest = TOvRtfDest::Skip; // the ANSI half; the \ud half is read instead
            return;
        case W::Ud:
            return; // outside \upr: its content is ordinary text
        default:
            break;
        }
        if (star) {
            // An unknown starred destination: skip it whole.
            st.dest = TOvRtfDest::Skip;
            return;
        }
        switch (info.word) {
        case W::Ansi:
            m_docCodepage = 1252;
            return;
        case W::Mac:
            m_docCodepage = 10000;
            return;
        case W::Pc:
            m_docCodepage = 437;
            return;
        case W::Pca:
            m_docCodepage = 850;
            return;
        case W::Ansicpg:
            if (hasParam && param > 0)
                m_docCodepage = param;
            return;
        case W::Deff:
            if (hasParam)
                m_tables.defaultFont = param;
            return;
        case W::Uc:
            if (hasParam)
                st.uc = quint8(qBound(0, param, 255));
            return;
        default:
            break;
        }
        switch (st.dest) {
        case TOvRtfDest::Text:
            textWord(st, info, hasParam, param);
            break;
        case TOvRtfDest::FontTable:
            fontTableWord(info, hasParam, param);
            break;
        case TOvRtfDest::ColorTable:
            colourTableWord(info, param);
            break;
        case TOvRtfDest::ListTable:
            listTableWord(info, hasParam, param);
            break;
        case TOvRtfDest::ListOverrideTable:
            listOverrideWord(info, param);
            break;
        case TOvRtfDest::Pn:
            pnWord(st, info, param);
            break;
        case TOvRtfDest::Skip:
            break;
        }
    }

    static bool flagOn(bool hasParam, int param) { return !hasParam || param != 0; }

    void textWord(TOvRtfGroupState &st, TOvRtfWordInfo info, bool hasParam, int param)
    {
        using W = TOvRtfWord;
        TOvRtfCharProps &c = st.chr;
        TOvRtfParaProps &p = st.para;
        switch (info.word) {
        case W::Par:
            endParagraph(st);
            break;
        case W::Line:
            emitChar(QChar::LineSeparator);
            break;
        case W::Tab:
        case W::Cell:
            emitChar('\t');
            break;
        case W::Symbol:
            emitChar(info.extra);
            break;
        case W::U:
            if (hasParam) {
                emitUnicode(param);
                m_ucSkip = st.uc;
            }
            break;
        case W::Plain:
            c = TOvRtfCharProps();
            break;
        case W::Font:
            c.font = hasParam ? param : -1;
            break;
        case W::FontSize:
            c.halfPoints = hasParam && param > 0 ? qMin(param, 3276) : 24;
            break;
        case W::Bold:
            c.bold = flagOn(hasParam, param);
            break;
        case W::Italic:
            c.italic = flagOn(hasParam, param);
            break;
        case W::Underline:
            c.underline = flagOn(hasParam, param);
            break;
        case W::UnderlineNone:
            c.underline = false;
            break;
        case W::Strike:
            c.strike = flagOn(hasParam, param);
            break;
        case W::Foreground:
            c.foreground = hasParam ? param : 0;
            break;
        case W::Background:
            c.background = hasParam ? param : 0;
            break;
        case W::Super:
            c.verticalAlign = flagOn(hasParam, param) ? 1 : 0;
            break;
        case W::Sub:
            c.verticalAlign = flagOn(hasParam, param) ? 2 : 0;
            break;
        case W::NoSuperSub:
            c.verticalAlign = 0;
            break;
        case W::Hidden:
            c.hidden = flagOn(hasParam, param);
            break;
        case W::Pard:
            p = TOvRtfParaProps();
            break;
        case W::AlignLeft:
            p.align = 0;
            break;
        case W::AlignCenter:
            p.align = 1;
            break;
        case W::AlignRight:
            p.align = 2;
            break;
        case W::AlignJustify:
            p.align = 3;
            break;
        case W::LeftIndent:
            p.leftIndent = clampTwips(param);
            break;
        case W::RightIndent:
            p.rightIndent = clampTwips(param);
            break;
        case W::FirstIndent:
            p.firstIndent = clampTwips(param);
            break;
        case W::SpaceBefore:
            p.spaceBefore = clampTwips(param);
            break;
        case W::SpaceAfter:
            p.spaceAfter = clampTwips(param);
            break;
        case W::Ls:
            p.list.ls = hasParam ? param : 0;
            break;
        case W::Ilvl:
            p.list.ilvl = qBound(0, param, 8);
            break;
        case W::PnBullet:
        case W::PnBody:
        case W::PnCont:
        case W::PnLevel:
        case W::PnNumbering:
            pnWord(st, info, param);
            break;
        default:
            break; // unknown or irrelevant words change nothing
        }
    }

    static int clampTwips(int twips) { return qBound(-31680, twips, 31680); }

    void pnWord(TOvRtfGroupState &st, TOvRtfWordInfo info, int param)
    {
        TOvRtfListProps &l = st.para.list;
        switch (info.word) {
        case TOvRtfWord::PnBullet:
            l.pnKind = 1;
            break;
        case TOvRtfWord::PnBody:
            l.pnKind = 2;
            break;
        case TOvRtfWord::PnCont:
            l.pnKind = 0;
            break;
        case TOvRtfWord::PnLevel:
            l.pnKind = 2;
            l.pnLevel = quint8(qBound(0, param, 9));
            break;
        case TOvRtfWord::PnNumbering:
            l.pnNumbering = TOvListType(info.extra);
            break;
        default:
            break;
        }
    }

    void fontTableWord(TOvRtfWordInfo info, bool hasParam, int param)
    {
        switch (info.word) {
        case TOvRtfWord::Font:
            commitFont();
            m_fontPending = true;
            m_fontNumber = hasParam ? param : 0;
            m_fontCharset = 0;
            m_fontCodepage = 0;
            m_fontName.clear();
            break;
        case TOvRtfWord::FontCharset:
            m_fontCharset = param;
            break;
        case TOvRtfWord::FontCodepage:
            m_fontCodepage = param;
            break;
        case TOvRtfWord::U:
            if (hasParam) {
                emitUnicode(param);
                m_ucSkip = state().uc;
            }
            break;
        default:
            break;
        }
    }

    int pendingFontCodepage() const
    {
        return m_fontCodepage > 0 ? m_fontCodepage : codepageForCharset(m_fontCharset);
    }

    void commitFont()
    {
        if (!m_fontPending)
            return;
        m_fontPending = false;
        m_tables.fonts.insert(m_fontNumber, TOvRtfFont{m_fontName.trimmed(), pendingFontCodepage()});
        m_fontName.clear();
    }

    void colourTableWord(TOvRtfWordInfo info, int param)
    {
        const int v = qBound(0, param, 255);
        switch (info.word) {
        case TOvRtfWord::Red:
            m_colour.setRed(v);
            m_colourSet = true;
            break;
        case TOvRtfWord::Green:
            m_colour.setGreen(v);
            m_colourSet = true;
            break;
        case TOvRtfWord::Blue:
            m_colour.setBlue(v);
            m_colourSet = true;
            break;
        default:
            break;
        }
    }

    void commitColour()
    {
        m_tables.colours.append(m_colourSet ? m_colour : QColor());
        m_colourSet = false;
        m_colour = QColor(0, 0, 0);
    }

    void listTableWord(TOvRtfWordInfo info, bool hasParam, int param)
    {
        switch (info.word) {
        case TOvRtfWord::List:
            m_listLevels.clear();
            m_listId = 0;
            break;
        case TOvRtfWord::ListLevel:
            m_listLevels.append(TOvListType::Bullet);
            break;
        case TOvRtfWord::LevelNfc:
            if (!m_listLevels.isEmpty() && hasParam)
                m_listLevels.last() = listTypeForNfc(param);
            break;
        case TOvRtfWord::ListId:
            m_listId = param;
            break;
        default:
            return;
        }
        if (m_listId != 0)
            m_listDefs.insert(m_listId, m_listLevels);
    }

    void listOverrideWord(TOvRtfWordInfo info, int param)
    {
        switch (info.word) {
        case TOvRtfWord::ListOverride:
            m_overrideListId = 0;
            break;
        case TOvRtfWord::ListId:
            m_overrideListId = param;
            break;
        case TOvRtfWord::Ls:
            m_lsToList.insert(param, m_overrideListId);
            break;
        default:
            break;
        }
    }

    int currentCodepage() const
    {
        const TOvRtfGroupState &st = m_stack.back();
        int cp = 0;
        if (st.dest == TOvRtfDest::FontTable) {
            cp = pendingFontCodepage();
        } else if (const TOvRtfFont *font = m_tables.font(st.chr.font)) {
            cp = font->codepage;
        }
        return cp > 0 ? cp : m_docCodepage;
    }

    TOvCodepageDecoder &decoder(int cp)
    {
        auto &slot = m_decoders[cp];
        if (!slot)
            slot = std::make_unique<TOvCodepageDecoder>(cp);
        return *slot;
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        m_decoded.clear();
        if (m_bytesUtf8)
            m_decoded = QString::fromUtf8(m_bytes);
        else
            decoder(currentCodepage()).decode(m_bytes, m_decoded);
        m_bytes.clear();
        emitText(m_decoded);
    }

    // \uN is a signed 16-bit number; some writers put whole code points beyond 0xFFFF there.
    void emitUnicode(int value)
    {
        if (value < 0)
            value += 65536;
        if (value < 0 || value > 0x10FFFF)
            return;
        if (value <= 0xFFFF) {
            emitChar(char16_t(value));
            return;
        }
        if (m_overflow > 0)
            return;
        flushBytes();
        const char32_t cp = char32_t(value);
        const QChar pair[2] = {QChar::highSurrogate(cp), QChar::lowSurrogate(cp)};
        emitText(QStringView(pair, 2));
    }

    void emitChar(char16_t c)
    {
        if (m_overflow > 0)
            return;
        flushBytes();
        const QChar ch(c);
        emitText(QStringView(&ch, 1));
    }

    void emitText(QStringView text)
    {
        TOvRtfGroupState &st = state();
        if (st.dest == TOvRtfDest::FontTable) {
            if (m_fontPending)
                m_fontName += text;
            return;
        }
        if (st.dest != TOvRtfDest::Text || st.chr.hidden)
            return;
        if (m_runs.empty() || !(m_runs.back().props == st.chr))
            m_runs.push_back(TOvRtfRun{QString(), st.chr});
        appendSanitised(text, m_runs.back().text);
    }

    TOvRtfListRef resolveList(const TOvRtfParaProps &p) const
    {
        TOvRtfListRef ref;
        if (p.list.ls > 0) {
            ref.level = p.list.ilvl;
            ref.key = p.list.ls;
            ref.type = TOvListType::Bullet;
            const auto list = m_listDefs.constFind(m_lsToList.value(p.list.ls));
            if (list != m_listDefs.constEnd() && ref.level < list->size())
                ref.type = list->at(ref.level);
        } else if (p.list.pnKind == 1 || p.list.pnKind == 2) {
            ref.type = p.list.pnKind == 1 ? TOvListType::Bullet : p.list.pnNumbering;
            // Old-style lists carry their depth only in the indent (720 twips a level).
            ref.level = p.list.pnLevel > 0 ? p.list.pnLevel - 1 : qMax(0, (p.leftIndent + 360) / 720 - 1);
            ref.level = qBound(0, ref.level, 8);
        }
        return ref;
    }

    void endParagraph(const TOvRtfGroupState &st)
    {
        m_sink->paragraph(m_runs, st.para, resolveList(st.para), st.chr);
        m_runs.clear();
    }

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        flushBytes();
        commitFont();
        if (!m_runs.empty()) {
            // Text after the last \par is a paragraph of its own.
            const TOvRtfGroupState st = m_stack.back();
            endParagraph(st);
        }
    }

    QByteArrayView m_data;
    TOvRtfSink *m_sink = nullptr;
    const char *m_pos = nullptr;
    const char *m_end = nullptr;
    std::vector<TOvRtfGroupState> m_stack;
    int m_overflow = 0; // groups opened beyond kMaxDepth
    bool m_done = false;
    bool m_finished = false;
    bool m_star = false;
    int m_ucSkip = 0;
    bool m_rawUtf8 = false;
    int m_docCodepage = 1252;

    QByteArray m_bytes; // text bytes not yet decoded
    bool m_bytesUtf8 = false;
    QString m_decoded;
    std::unordered_map<int, std::unique_ptr<TOvCodepageDecoder>> m_decoders;

    std::vector<TOvRtfRun> m_runs; // the paragraph being read
    TOvRtfTables m_tables;

    bool m_fontPending = false;
    int m_fontNumber = 0;
    int m_fontCharset = 0;
    int m_fontCodepage = 0;
    QString m_fontName;

    QColor m_colour;
    bool m_colourSet = false;

    QList<TOvListType> m_listLevels;
    int m_listId = 0;
    int m_overrideListId = 0;
    QHash<int, QList<TOvListType>> m_listDefs;
    QHash<int, int> m_lsToList;
};

// ---------------------------------------------------------------------------------------------
// Sinks

// Plain text as QTextDocument::toPlainText gives it.
class TOvRtfPlainSink : public TOvRtfSink
{
public:
    void paragraph(const std::vector<TOvRtfRun> &runs, const TOvRtfParaProps &, const TOvRtfListRef &,
                   const TOvRtfCharProps &) override
    {
        if (!m_first)
            m_text += QLatin1Char('\n');
        m_first = false;
        for (const TOvRtfRun &run : runs) {
            for (QChar c : run.text) {
                if (c == QChar::LineSeparator)
                    m_text += QLatin1Char('\n');
                else if (c == QChar::Nbsp)
                    m_text += QLatin1Char(' ');
                else
                    m_text += c;
            }
        }
    }

    const QString &text() const { return m_text; }

private:
    QString m_text;
    bool m_first = true;
};

QTextListFormat::Style qtListStyle(TOvListType type)
{
    switch (type) {
    case TOvListType::Decimal:
        return QTextListFormat::ListDecimal;
    case TOvListType::LowerAlpha:
        return QTextListFormat::ListLowerAlpha;
    case TOvListType::UpperAlpha:
        return QTextListFormat::ListUpperAlpha;
    case TOvListType::LowerRoman:
        return QTextListFormat::ListLowerRoman;
    case TOvListType::UpperRoman:
        return QTextListFormat::ListUpperRoman;
    default:
        return QTextListFormat::ListDisc;
    }
}

class TOvRtfDocumentSink : public TOvRtfSink
{
public:
    TOvRtfDocumentSink(QTextDocument &doc, const TOvRtfTables &tables) : m_cursor(&doc), m_tables(tables)
    {
        m_cursor.beginEditBlock();
    }
    ~TOvRtfDocumentSink() override { m_cursor.endEditBlock(); }

    void paragraph(const std::vector<TOvRtfRun> &runs, const TOvRtfParaProps &para, const TOvRtfListRef &list,
                   const TOvRtfCharProps &endProps) override
    {
        const QTextBlockFormat blockFormat = this->blockFormat(para, list.type != TOvListType::None);
        if (m_first) {
            m_cursor.setBlockFormat(blockFormat);
            m_cursor.setBlockCharFormat(charFormat(endProps));
            m_first = false;
        } else {
            m_cursor.insertBlock(blockFormat, charFormat(endProps));
        }
        for (const TOvRtfRun &run : runs) {
            if (!run.text.isEmpty())
                m_cursor.insertText(run.text, charFormat(run.props));
        }
        addToList(list);
    }

private:
    struct TOpenList
    {
        QTextList *list = nullptr;
        TOvListType type = TOvListType::None;
        int key = 0;
    };

    void addToList(const TOvRtfListRef &ref)
    {
        if (ref.type == TOvListType::None) {
            m_lists.clear();
            return;
        }
        const auto level = std::size_t(ref.level);
        if (m_lists.size() > level + 1)
            m_lists.resize(level + 1); // a shallower item ends the deeper lists
        if (m_lists.size() == level + 1 && m_lists[level].list && m_lists[level].type == ref.type &&
            m_lists[level].key == ref.key) {
            m_lists[level].list->add(m_cursor.block());
            return;
        }
        QTextListFormat format;
        format.setStyle(qtListStyle(ref.type));
        format.setIndent(ref.level + 1);
        m_lists.resize(level + 1);
        m_lists[level] = TOpenList{m_cursor.createList(format), ref.type, ref.key};
    }

    QTextBlockFormat blockFormat(const TOvRtfParaProps &p, bool inList) const
    {
        QTextBlockFormat f;
        switch (p.align) {
        case 1:
            f.setAlignment(Qt::AlignHCenter);
            break;
        case 2:
            f.setAlignment(Qt::AlignRight);
            break;
        case 3:
            f.setAlignment(Qt::AlignJustify);
            break;
        default:
            f.setAlignment(Qt::AlignLeft);
            break;
        }
        // A list indents its items itself.
        if (!inList && p.leftIndent != 0)
            f.setLeftMargin(p.leftIndent / kTwipsPerPixel);
        if (!inList && p.firstIndent != 0)
            f.setTextIndent(p.firstIndent / kTwipsPerPixel);
        if (p.rightIndent != 0)
            f.setRightMargin(p.rightIndent / kTwipsPerPixel);
        if (p.spaceBefore != 0)
            f.setTopMargin(p.spaceBefore / kTwipsPerPixel);
        if (p.spaceAfter != 0)
            f.setBottomMargin(p.spaceAfter / kTwipsPerPixel);
        return f;
    }

    QTextCharFormat charFormat(const TOvRtfCharProps &p)
    {
        if (m_hasLastFormat && p == m_lastProps)
            return m_lastFormat;
        QTextCharFormat f;
        if (const TOvRtfFont *font = m_tables.font(p.font); font && !font->name.isEmpty())
            f.setFontFamilies({font->name});
        f.setFontPointSize(p.halfPoints / 2.0);
        f.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(p.italic);
        f.setFontUnderline(p.underline);
        f.setFontStrikeOut(p.strike);
        if (const QColor c = m_tables.colour(p.foreground); c.isValid())
            f.setForeground(c);
        if (const QColor c = m_tables.colour(p.background); c.isValid())
            f.setBackground(c);
        if (p.verticalAlign == 1)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (p.verticalAlign == 2)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        m_lastProps = p;
        m_lastFormat = f;
        m_hasLastFormat = true;
        return f;
    }

    QTextCursor m_cursor;
    const TOvRtfTables &m_tables;
    bool m_first = true;
    std::vector<TOpenList> m_lists; // the open list of each level
    TOvRtfCharProps m_lastProps;
    QTextCharFormat m_lastFormat;
    bool m_hasLastFormat = false;
};

// Where "{\rtf" starts, or -1.
qsizetype rtfStart(const QByteArray &data)
{
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return QByteArrayView(data).sliced(i).startsWith("{\\rtf") ? i : -1;
}

} // namespace

// -------------------------------------------------------------------------------------------------

bool TOvRtfReader::isRtf(const QByteArray &data)
{
    return rtfStart(data) >= 0;
}

void TOvRtfReader::read(const QByteArray &data, QTextDocument &doc)
{
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    const qsizetype start = rtfStart(data);
    if (start < 0) {
        doc.setPlainText(decodePlainText(data));
    } else {
        TOvRtfParser parser(QByteArrayView(data).sliced(start));
        TOvRtfDocumentSink sink(doc, parser.tables());
        parser.run(sink);
    }
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
}

QString TOvRtfReader::plainText(const QByteArray &data)
{
    const qsizetype start = rtfStart(data);
    if (start < 0)
        return decodePlainText(data);
    TOvRtfParser parser(QByteArrayView(data).sliced(start));
    TOvRtfPlainSink sink;
    parser.run(sink);
    return sink.text();
}

QString RtfToPlainText(const QByteArray &rtf)
{
    return TOvRtfReader::plainText(rtf);
}
