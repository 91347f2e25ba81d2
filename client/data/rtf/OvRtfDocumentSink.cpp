#include "data/rtf/OvRtfDocumentSink.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace OvRtfInternal {

namespace {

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

} // namespace

TOvRtfDocumentSink::TOvRtfDocumentSink(QTextDocument &doc, const TOvRtfTables &tables)
    : m_cursor(&doc), m_tables(tables)
{
    m_cursor.beginEditBlock();
}

void TOvRtfDocumentSink::paragraph(const std::vector<TOvRtfRun> &runs, const TOvRtfParaProps &para,
                                   const TOvRtfListRef &list, const TOvRtfCharProps &endProps)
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

void TOvRtfDocumentSink::addToList(const TOvRtfListRef &ref)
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

QTextBlockFormat TOvRtfDocumentSink::blockFormat(const TOvRtfParaProps &p, bool inList) const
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

QTextCharFormat TOvRtfDocumentSink::charFormat(const TOvRtfCharProps &p)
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

} // namespace OvRtfInternal
