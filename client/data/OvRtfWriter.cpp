#include "OvRtf.h"

#include "OvRtfCommon.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <array>

namespace {

using OvRtfInternal::kTwipsPerPixel;
using OvRtfInternal::TOvListType;

// ---------------------------------------------------------------------------------------------
// Writer

struct TOvRtfOutChar
{
    int font = 0;
    int halfPoints = 24;
    int foreground = 0;
    int background = 0;
    int verticalAlign = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const TOvRtfOutChar &) const = default;
};

struct TOvRtfOutPara
{
    int align = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    TOvListType listType = TOvListType::None;
    int listLevel = 0;
    QString listItemText; // "1." etc. for numbered items
};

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

class TOvRtfEmitter
{
public:
    int fontIndex(const QString &family)
    {
        const auto it = m_fontIndex.constFind(family);
        if (it != m_fontIndex.constEnd())
            return it.value();
        const int index = int(m_fonts.size());
        m_fonts.append(family);
        m_fontIndex.insert(family, index);
        return index;
    }

    int colourIndex(const QColor &colour)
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

    void beginParagraph(const TOvRtfOutPara &p)
    {
        word("pard");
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
        if (p.rightIndent != 0)
            word("ri", p.rightIndent);
        if (p.spaceBefore != 0)
            word("sb", p.spaceBefore);
        if (p.spaceAfter != 0)
            word("sa", p.spaceAfter);
    }

    void setChar(const TOvRtfOutChar &c)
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
        m_char = c;
    }

    void endParagraph()
    {
        m_body += "\\par\n";
        m_needDelimiter = false;
    }

    void text(QStringView s) { escape(s, m_body, false); }

    QByteArray finish()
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
        out += "{\\*\\generator Orvan Planner;}\\viewkind4\\uc1\n";
        out += m_body;
        out += "}\n";
        return out;
    }

private:
    void word(const char *name)
    {
        m_body += '\\';
        m_body += name;
        m_needDelimiter = true;
    }

    void word(const char *name, int value)
    {
        word(name);
        m_body += QByteArray::number(value);
    }

    void writeListMarker(const TOvRtfOutPara &p)
    {
        // Readers without list support show the marker of {\pntext}; \pn says what the list is.
        if (p.listType == TOvListType::Bullet) {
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

    void literal(QByteArray &out, char c)
    {
        if (m_needDelimiter)
            out += ' ';
        m_needDelimiter = false;
        out += c;
    }

    void symbol(QByteArray &out, const char *s)
    {
        out += s;
        m_needDelimiter = false;
    }

    void escape(QStringView s, QByteArray &out, bool inTable)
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

    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colours;
    QHash<QRgb, int> m_colourIndex;
    int m_symbolFont = -1;
    QByteArray m_body;
    TOvRtfOutChar m_char; // what a reader has in effect at the end of m_body
    bool m_needDelimiter = false;
};

// Resolves a Qt character format to what the RTF states explicitly.
class TOvRtfFormatResolver
{
public:
    TOvRtfFormatResolver(TOvRtfEmitter &emitter, const QFont &defaultFont)
        : m_emitter(emitter), m_default(defaultFont)
    {
        m_defaultPointSize = defaultFont.pointSizeF();
        if (m_defaultPointSize <= 0)
            m_defaultPointSize = defaultFont.pixelSize() > 0 ? defaultFont.pixelSize() * 0.75 : 12.0;
    }

    TOvRtfOutChar resolve(const QTextCharFormat &f)
    {
        TOvRtfOutChar c;
        QString family = m_default.family();
        if (const QVariant families = f.property(QTextFormat::FontFamilies); families.isValid()) {
            const QStringList list = families.toStringList();
            if (!list.isEmpty() && !list.first().isEmpty())
                family = list.first();
        } else if (f.hasProperty(QTextFormat::FontFamily) &&
                   !f.stringProperty(QTextFormat::FontFamily).isEmpty()) {
            family = f.stringProperty(QTextFormat::FontFamily);
        }
        c.font = m_emitter.fontIndex(family);
        double points = m_defaultPointSize;
        if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
            points = f.fontPointSize();
        else if (f.hasProperty(QTextFormat::FontPixelSize) && f.intProperty(QTextFormat::FontPixelSize) > 0)
            points = f.intProperty(QTextFormat::FontPixelSize) * 0.75;
        c.halfPoints = qBound(2, qRound(points * 2), 3276);
        c.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold
                                                        : m_default.weight() >= QFont::DemiBold;
        c.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : m_default.italic();
        c.underline =
            f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline)
                ? f.underlineStyle() != QTextCharFormat::NoUnderline || f.fontUnderline()
                : m_default.underline();
        c.strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : m_default.strikeOut();
        if (f.foreground().style() != Qt::NoBrush)
            c.foreground = m_emitter.colourIndex(f.foreground().color());
        if (f.background().style() != Qt::NoBrush)
            c.background = m_emitter.colourIndex(f.background().color());
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            c.verticalAlign = 1;
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            c.verticalAlign = 2;
        return c;
    }

private:
    TOvRtfEmitter &m_emitter;
    QFont m_default;
    double m_defaultPointSize = 12;
};

TOvListType listTypeOf(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
        return TOvListType::Decimal;
    case QTextListFormat::ListLowerAlpha:
        return TOvListType::LowerAlpha;
    case QTextListFormat::ListUpperAlpha:
        return TOvListType::UpperAlpha;
    case QTextListFormat::ListLowerRoman:
        return TOvListType::LowerRoman;
    case QTextListFormat::ListUpperRoman:
        return TOvListType::UpperRoman;
    default:
        return TOvListType::Bullet;
    }
}

int toTwips(double pixels)
{
    return qBound(-31680, int(qRound(pixels * kTwipsPerPixel)), 31680);
}

TOvRtfOutPara paragraphOf(const QTextBlock &block, qreal indentWidth)
{
    const QTextBlockFormat f = block.blockFormat();
    TOvRtfOutPara p;
    const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        p.align = 1;
    else if (align & Qt::AlignJustify)
        p.align = 3;
    else if (align & Qt::AlignRight)
        p.align = 2;
    p.leftIndent = toTwips(f.leftMargin() + f.indent() * indentWidth);
    p.firstIndent = toTwips(f.textIndent());
    p.rightIndent = toTwips(f.rightMargin());
    p.spaceBefore = toTwips(f.topMargin());
    p.spaceAfter = toTwips(f.bottomMargin());
    if (QTextList *list = block.textList()) {
        const QTextListFormat lf = list->format();
        p.listType = listTypeOf(lf.style());
        p.listLevel = qBound(0, lf.indent() - 1, 8);
        if (p.listType != TOvListType::Bullet)
            p.listItemText = list->itemText(block);
    }
    return p;
}

} // namespace

// -------------------------------------------------------------------------------------------------

QByteArray TOvRtfWriter::write(const QTextDocument &doc)
{
    TOvRtfEmitter emitter;
    TOvRtfFormatResolver resolver(emitter, doc.defaultFont());
    const qreal indentWidth = doc.indentWidth();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        emitter.beginParagraph(paragraphOf(block, indentWidth));
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                continue;
            emitter.setChar(resolver.resolve(format));
            emitter.text(fragment.text());
            any = true;
        }
        if (!any)
            emitter.setChar(resolver.resolve(block.charFormat()));
        emitter.endParagraph();
    }
    return emitter.finish();
}

QByteArray TOvRtfWriter::fromPlainText(const QString &text, const QString &fontFamily, double pointSize)
{
    TOvRtfEmitter emitter;
    TOvRtfOutChar c;
    c.font = emitter.fontIndex(fontFamily);
    c.halfPoints = qBound(2, qRound(pointSize * 2), 3276);
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalised.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    for (QStringView line : QStringView(normalised).split(QLatin1Char('\n'))) {
        TOvRtfOutPara p;
        p.align = 0;
        emitter.beginParagraph(p);
        emitter.setChar(c);
        emitter.text(line);
        emitter.endParagraph();
    }
    return emitter.finish();
}

QByteArray PlainTextToRtf(const QString &text)
{
    return TOvRtfWriter::fromPlainText(text);
}
