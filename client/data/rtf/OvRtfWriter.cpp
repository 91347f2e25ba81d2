#include "data/rtf/OvRtf.h"

#include "data/rtf/OvRtfEmitter.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

using OvRtfInternal::kTwipsPerPixel;
using OvRtfInternal::TOvListType;
using OvRtfInternal::TOvRtfEmitter;
using OvRtfInternal::TOvRtfOutChar;
using OvRtfInternal::TOvRtfOutPara;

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

QByteArray plainTextToRtf(const QString &text)
{
    return TOvRtfWriter::fromPlainText(text);
}
