#include "data/rtf/OvRtfEmitter.h"

#include <algorithm>
#include <array>

namespace OvRtfInternal {

namespace {

// A character old readers show where they cannot show the Unicode one.
char asciiFallback(char16_t c)
{
    switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032:
        return '\'';
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033:
        return '"';
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
        return '-';
    default:
        break;
    }
    // Latin letters with marks fall back to the bare letter.
    static const std::array<char, 0x250> latin = [] {
        std::array<char, 0x250> t{};
        for (char16_t u = 0x80; u < 0x250; ++u) {
            const QString d = QString(QChar(u)).normalized(QString::NormalizationForm_D);
            const char16_t first = d.isEmpty() ? 0 : d.at(0).unicode();
            t[u] = (first > 0x20 && first < 0x7F && first != '\\' && first != '{' && first != '}')
                       ? char(first)
                       : '?';
        }
        return t;
    }();
    return c < latin.size() && c >= 0x80 ? latin[c] : '?';
}

} // namespace

int TOvRtfEmitter::fontIndex(const QString &family)
{
    const auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.constEnd())
        return it.value();
    const int index = int(m_fonts.size());
    m_fonts.append(family);
    m_fontIndex.insert(family, index);
    return index;
}

int TOvRtfEmitter::colourIndex(const QColor &colour)
{
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    const auto it = m_colourIndex.constFind(rgb);
    if (it != m_colourIndex.constEnd())
        return it.value();
    m_colours.append(rgb);
    const int index = int(m_colours.size()); // 0 is the automatic colour
    m_colourIndex.insert(rgb, index);
    return index;
}

void TOvRtfEmitter::beginParagraph(const TOvRtfOutPara &p)
{
    word("pard");
    if (p.inTable)
        word("intbl");
    if (p.headingLevel > 0) {
        // The style sheet names the heading styles; the outline level makes the heading.
        m_headingLevels |= quint16(1u << (p.headingLevel - 1));
        word("s", p.headingLevel);
        word("outlinelevel", p.headingLevel - 1);
    }
    if (p.align == 1)
        word("qc");
    else if (p.align == 2)
        word("qr");
    else if (p.align == 3)
        word("qj");
    int leftIndent = p.leftIndent;
    int firstIndent = p.firstIndent;
    if (p.listType != TOvListType::None) {
        writeListMarker(p);
        leftIndent = 720 * (p.listLevel + 1);
        firstIndent = -360;
    }
    if (firstIndent != 0)
        word("fi", firstIndent);
    if (leftIndent != 0)
        word("li", leftIndent);
    if (p.listOverride > 0) {
        word("ls", p.listOverride);
        if (p.listLevel > 0)
            word("ilvl", p.listLevel);
    }
    if (p.rightIndent != 0)
        word("ri", p.rightIndent);
    if (p.spaceBefore != 0)
        word("sb", p.spaceBefore);
    if (p.spaceAfter != 0)
        word("sa", p.spaceAfter);
}

void TOvRtfEmitter::setChar(const TOvRtfOutChar &c)
{
    if (c.font != m_char.font)
        word("f", c.font);
    if (c.halfPoints != m_char.halfPoints)
        word("fs", c.halfPoints);
    if (c.bold != m_char.bold)
        word(c.bold ? "b" : "b0");
    if (c.italic != m_char.italic)
        word(c.italic ? "i" : "i0");
    if (c.underline != m_char.underline)
        word(c.underline ? "ul" : "ulnone");
    if (c.strike != m_char.strike)
        word(c.strike ? "strike" : "strike0");
    if (c.foreground != m_char.foreground)
        word("cf", c.foreground);
    if (c.background != m_char.background)
        word("highlight", c.background);
    if (c.verticalAlign != m_char.verticalAlign)
        word(c.verticalAlign == 1 ? "super" : c.verticalAlign == 2 ? "sub" : "nosupersub");
    if (c.raise != m_char.raise) {
        if (c.raise < 0)
            word("dn", -c.raise);
        else
            word("up", c.raise);
    }
    m_char = c;
}

void TOvRtfEmitter::endParagraph()
{
    m_body += "\\par\n";
    m_needDelimiter = false;
}

void TOvRtfEmitter::endCell()
{
    m_body += "\\cell\n";
    m_needDelimiter = false;
}

void TOvRtfEmitter::beginRow(const TOvRtfOutRow &row)
{
    word("trowd");
    if (row.gap > 0)
        word("trgaph", row.gap);
    if (row.align == 1)
        word("trqc");
    else if (row.align == 2)
        word("trqr");
    if (row.header)
        word("trhdr");
    static const char *const kSides[] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};
    for (const TOvRtfOutCell &cell : row.cells) {
        if (cell.verticalMerge == 1)
            word("clvmgf");
        else if (cell.verticalMerge == 2)
            word("clvmrg");
        if (cell.verticalAlign == 1)
            word("clvertalc");
        else if (cell.verticalAlign == 2)
            word("clvertalb");
        for (std::size_t side = 0; side < cell.borders.size(); ++side) {
            const TOvRtfOutBorder &b = cell.borders[side];
            if (!b.style)
                continue;
            word(kSides[side]);
            word(b.style);
            word("brdrw", b.width);
            if (b.colour > 0)
                word("brdrcf", b.colour);
        }
        if (cell.background > 0)
            word("clcbpat", cell.background);
        word("cellx", cell.right);
    }
    m_body += '\n';
    m_needDelimiter = false;
}

void TOvRtfEmitter::endRow()
{
    m_body += "\\row\n";
    m_needDelimiter = false;
}

int TOvRtfEmitter::addList()
{
    m_lists.emplace_back();
    m_lists.back().fill(TOvListType::None);
    return int(m_lists.size());
}

void TOvRtfEmitter::setListLevel(int listOverride, int level, TOvListType type)
{
    m_lists[std::size_t(listOverride - 1)][std::size_t(level)] = type;
}

QByteArray TOvRtfEmitter::finish()
{
    QByteArray out;
    out.reserve(m_body.size() + 256);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) +
               (m_symbolFont == i ? QByteArray("\\fnil\\fcharset2 ") : QByteArray("\\fnil\\fcharset0 "));
        QString name = m_fonts[i];
        name.remove(QLatin1Char(';'));
        m_needDelimiter = false;
        escape(name, out, true);
        out += ";}";
    }
    out += "}\n";
    if (!m_colours.isEmpty()) {
        out += "{\\colortbl ;";
        for (QRgb rgb : m_colours)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) +
                   "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
        out += "}\n";
    }
    writeStyleSheet(out);
    writeListTables(out);
    out += "{\\*\\generator Orvan Planner;}\\viewkind4\\uc1\n";
    out += m_body;
    out += "}\n";
    return out;
}

void TOvRtfEmitter::writeStyleSheet(QByteArray &out) const
{
    if (m_headingLevels == 0)
        return;
    // Word processors know these names; their own heading styles take the place of these.
    out += "{\\stylesheet{\\s0 Normal;}";
    for (int level = 1; level <= kListLevels; ++level) {
        if (m_headingLevels & (1u << (level - 1))) {
            const QByteArray n = QByteArray::number(level);
            out += "{\\s" + n + "\\sbasedon0\\snext0\\outlinelevel" + QByteArray::number(level - 1) +
                   " heading " + n + ";}";
        }
    }
    out += "}\n";
}

void TOvRtfEmitter::writeListTables(QByteArray &out) const
{
    if (m_lists.empty())
        return;
    // Bullet lists alike in every level share one definition: with no numbers to go on with,
    // their overrides keep them apart. Each numbered list has a definition of its own.
    std::vector<std::size_t> definition(m_lists.size());
    out += "{\\*\\listtable";
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        const auto &levels = m_lists[i];
        definition[i] = i;
        if (std::all_of(levels.begin(), levels.end(),
                        [](TOvListType type) { return type == TOvListType::None || isBullet(type); })) {
            const auto same = std::find(m_lists.begin(), m_lists.begin() + std::ptrdiff_t(i), levels);
            if (same != m_lists.begin() + std::ptrdiff_t(i)) {
                definition[i] = definition[std::size_t(same - m_lists.begin())];
                continue;
            }
        }
        const QByteArray id = QByteArray::number(qsizetype(i + 1));
        out += "\n{\\list";
        // A list of one level is a simple list; others need all nine for readers to nest them.
        const bool simple = std::all_of(levels.begin() + 1, levels.end(),
                                        [](TOvListType type) { return type == TOvListType::None; });
        if (simple)
            out += "\\listsimple";
        // Levels no item uses take the type of the nearest level above that one does.
        TOvListType inherited = TOvListType::None;
        for (TOvListType type : levels) {
            if (type != TOvListType::None) {
                inherited = type;
                break;
            }
        }
        for (int level = 0; level < (simple ? 1 : kListLevels); ++level) {
            TOvListType type = levels[std::size_t(level)];
            if (type == TOvListType::None)
                type = inherited;
            inherited = type;
            int nfc = 0;
            const char *bullet = nullptr;
            switch (type) {
            case TOvListType::Circle:
                bullet = "\\u9702 ?";
                break;
            case TOvListType::Square:
                bullet = "\\u9642 ?";
                break;
            case TOvListType::Bullet:
                bullet = "\\u8226 ?";
                break;
            case TOvListType::UpperRoman:
                nfc = 1;
                break;
            case TOvListType::LowerRoman:
                nfc = 2;
                break;
            case TOvListType::UpperAlpha:
                nfc = 3;
                break;
            case TOvListType::LowerAlpha:
                nfc = 4;
                break;
            default:
                break;
            }
            if (bullet)
                nfc = 23;
            const QByteArray n = QByteArray::number(nfc);
            out += "{\\listlevel\\levelnfc" + n + "\\levelstartat1";
            if (bullet) {
                out += "{\\leveltext\\'01";
                out += bullet;
                out += ";}{\\levelnumbers;}";
            } else {
                // The level's own number and a full stop, as the editors show it.
                out += "{\\leveltext\\'02\\'0" + QByteArray::number(level) + ".;}{\\levelnumbers\\'01;}";
            }
            out += "\\fi-360\\li" + QByteArray::number(720 * (level + 1)) + '}';
        }
        out += "\\listid" + id + '}';
    }
    out += "}\n{\\*\\listoverridetable";
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        out += "{\\listoverride\\listid" + QByteArray::number(qsizetype(definition[i] + 1)) + "\\ls" +
               QByteArray::number(qsizetype(i + 1)) + '}';
    }
    out += "}\n";
}

void TOvRtfEmitter::word(const char *name)
{
    m_body += '\\';
    m_body += name;
    m_needDelimiter = true;
}

void TOvRtfEmitter::word(const char *name, int value)
{
    word(name);
    m_body += QByteArray::number(value);
}

void TOvRtfEmitter::writeListMarker(const TOvRtfOutPara &p)
{
    // Readers without list support show the marker of {\pntext}; \pn says what the list is.
    if (isBullet(p.listType)) {
        if (m_symbolFont < 0)
            m_symbolFont = fontIndex(QStringLiteral("Symbol"));
        const QByteArray f = QByteArray::number(m_symbolFont);
        m_body +=
            "{\\pntext\\f" + f + "\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + f + "\\pnindent0{\\pntxtb\\'B7}}";
    } else {
        const char *numbering = "pndec";
        switch (p.listType) {
        case TOvListType::LowerAlpha:
            numbering = "pnlcltr";
            break;
        case TOvListType::UpperAlpha:
            numbering = "pnucltr";
            break;
        case TOvListType::LowerRoman:
            numbering = "pnlcrm";
            break;
        case TOvListType::UpperRoman:
            numbering = "pnucrm";
            break;
        default:
            break;
        }
        m_body += "{\\pntext\\f0 ";
        m_needDelimiter = false;
        escape(p.listItemText, m_body, false);
        m_body += "\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\";
        m_body += numbering;
        m_body += "{\\pntxta.}}";
    }
    m_needDelimiter = false;
}

void TOvRtfEmitter::escape(QStringView s, QByteArray &out, bool inTable)
{
    for (QChar qc : s) {
        const char16_t c = qc.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
            m_needDelimiter = false;
        } else if (c == '\t' && !inTable) {
            symbol(out, "\\tab");
            m_needDelimiter = true;
        } else if ((c == QChar::LineSeparator || c == '\n') && !inTable) {
            symbol(out, "\\line");
            m_needDelimiter = true;
        } else if (c == QChar::Nbsp) {
            symbol(out, "\\~");
        } else if (c == QChar::SoftHyphen) {
            symbol(out, "\\-");
        } else if (c == 0x2011) {
            symbol(out, "\\_");
        } else if (c < 0x20 || c == QChar::ObjectReplacementCharacter || c == QChar::ParagraphSeparator) {
            continue; // controls and embedded objects have no RTF text
        } else if (c < 0x80) {
            literal(out, char(c));
        } else {
            out += "\\u" + QByteArray::number(int(qint16(c)));
            const char fallback = qc.isSurrogate() ? '?' : asciiFallback(c);
            m_needDelimiter = fallback == ' ' || (fallback >= '0' && fallback <= '9');
            literal(out, fallback);
        }
    }
}

} // namespace OvRtfInternal
