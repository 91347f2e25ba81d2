#include "data/rtf/OvRtfDocumentSink.h"

#include "data/rtf/OvRtfTable.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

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
    case TOvListType::Circle:
        return QTextListFormat::ListCircle;
    case TOvListType::Square:
        return QTextListFormat::ListSquare;
    default:
        return QTextListFormat::ListDisc;
    }
}

QTextFrameFormat::BorderStyle qtBorderStyle(TOvRtfBorderStyle style)
{
    switch (style) {
    case TOvRtfBorderStyle::Double:
        return QTextFrameFormat::BorderStyle_Double;
    case TOvRtfBorderStyle::Dotted:
        return QTextFrameFormat::BorderStyle_Dotted;
    case TOvRtfBorderStyle::Dashed:
        return QTextFrameFormat::BorderStyle_Dashed;
    case TOvRtfBorderStyle::DotDash:
        return QTextFrameFormat::BorderStyle_DotDash;
    case TOvRtfBorderStyle::DotDotDash:
        return QTextFrameFormat::BorderStyle_DotDotDash;
    default:
        return QTextFrameFormat::BorderStyle_Solid;
    }
}

} // namespace

TOvRtfDocumentSink::TOvRtfDocumentSink(QTextDocument &doc, const TOvRtfTables &tables)
    : m_cursor(&doc), m_tables(tables)
{
    m_cursor.beginEditBlock();
}

void TOvRtfDocumentSink::paragraph(const TOvRtfParagraph &paragraph)
{
    insertParagraph(m_cursor, paragraph, m_first ? First : Next);
    m_first = false;
}

void TOvRtfDocumentSink::insertParagraph(QTextCursor &cursor, const TOvRtfParagraph &paragraph, TPlace place)
{
    const QTextBlockFormat blockFormat = this->blockFormat(paragraph);
    if (place == FirstInCell) {
        cursor.setBlockFormat(blockFormat);
    } else if (place == First) {
        cursor.setBlockFormat(blockFormat);
        cursor.setBlockCharFormat(charFormat(paragraph.endProps));
    } else {
        cursor.insertBlock(blockFormat, charFormat(paragraph.endProps));
    }
    for (const TOvRtfRun &run : paragraph.runs) {
        if (!run.text.isEmpty())
            cursor.insertText(run.text, charFormat(run.props));
    }
    addToList(cursor, paragraph.list);
}

void TOvRtfDocumentSink::table(const TOvRtfTable &table)
{
    if (table.rowCount() == 0 || table.columnCount() == 0)
        return;
    m_lists.clear();
    // Word processors draw each cell's own borders; the table itself has none.
    QTextTableFormat format;
    format.setBorderCollapse(true);
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(table.gap() / kTwipsPerPixel);
    if (table.align() == 1)
        format.setAlignment(Qt::AlignHCenter);
    else if (table.align() == 2)
        format.setAlignment(Qt::AlignRight);
    if (table.headerRows() > 0)
        format.setHeaderRowCount(table.headerRows());
    const std::vector<int> &edges = table.edges();
    const double total = edges.back() - edges.front();
    QList<QTextLength> widths;
    for (std::size_t c = 0; c + 1 < edges.size(); ++c)
        widths.append(QTextLength(QTextLength::PercentageLength, (edges[c + 1] - edges[c]) * 100.0 / total));
    format.setColumnWidthConstraints(widths);
    format.setWidth(QTextLength(QTextLength::PercentageLength, qMin(100.0, total * 100.0 / kTextWidthTwips)));

    QTextTable *qtTable = m_cursor.insertTable(table.rowCount(), table.columnCount(), format);
    for (const TOvRtfTable::TCell &cell : table.cells()) {
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            qtTable->mergeCells(cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
    for (const TOvRtfTable::TCell &cell : table.cells()) {
        QTextTableCell qtCell = qtTable->cellAt(cell.row, cell.column);
        QTextCursor cursor = qtCell.firstCursorPosition();
        m_lists.clear();
        for (std::size_t i = 0; i < cell.paragraphs.size(); ++i)
            insertParagraph(cursor, cell.paragraphs[i], i == 0 ? FirstInCell : Next);
        // The character format of a cell's first paragraph mark is the cell's format, which holds
        // its spans: what the mark carries goes in beside them.
        QTextCharFormat format = qtCell.format();
        if (!cell.paragraphs.empty())
            format.merge(charFormat(cell.paragraphs.front().endProps));
        format.merge(cellFormat(cell.def));
        qtCell.setFormat(format);
    }
    m_lists.clear();
    m_cursor = qtTable->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_first = true;
}

QTextTableCellFormat TOvRtfDocumentSink::cellFormat(const TOvRtfCellDef &def) const
{
    QTextTableCellFormat f;
    for (std::size_t side = 0; side < def.borders.size(); ++side) {
        const TOvRtfBorder &b = def.borders[side];
        if (b.style == TOvRtfBorderStyle::None)
            continue;
        const qreal width = (b.width > 0 ? b.width : 15) / kTwipsPerPixel; // a hairline without \brdrw
        const QTextFrameFormat::BorderStyle style = qtBorderStyle(b.style);
        const QColor colour = m_tables.colour(b.colour);
        const QBrush brush(colour.isValid() ? colour : QColor(Qt::black));
        switch (side) {
        case SideTop:
            f.setTopBorder(width);
            f.setTopBorderStyle(style);
            f.setTopBorderBrush(brush);
            break;
        case SideLeft:
            f.setLeftBorder(width);
            f.setLeftBorderStyle(style);
            f.setLeftBorderBrush(brush);
            break;
        case SideBottom:
            f.setBottomBorder(width);
            f.setBottomBorderStyle(style);
            f.setBottomBorderBrush(brush);
            break;
        default:
            f.setRightBorder(width);
            f.setRightBorderStyle(style);
            f.setRightBorderBrush(brush);
            break;
        }
    }
    if (def.verticalAlign == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (def.verticalAlign == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignBottom);
    if (const QColor c = m_tables.colour(def.background); c.isValid())
        f.setBackground(c);
    return f;
}

void TOvRtfDocumentSink::addToList(QTextCursor &cursor, const TOvRtfListRef &ref)
{
    if (ref.type == TOvListType::None) {
        m_lists.clear(); // old-style lists end at the first paragraph outside them
        return;
    }
    if (ref.key > 0) {
        // A list of the list table goes on numbering across other paragraphs, as in a word
        // processor; an item of a shallower level starts its deeper levels anew.
        m_lists.clear();
        addToLevels(m_tableLists[ref.key], cursor, ref);
        return;
    }
    addToLevels(m_lists, cursor, ref);
}

void TOvRtfDocumentSink::addToLevels(std::vector<TOpenList> &levels, QTextCursor &cursor,
                                     const TOvRtfListRef &ref)
{
    const auto level = std::size_t(ref.level);
    if (levels.size() > level + 1)
        levels.resize(level + 1); // a shallower item ends the deeper lists
    if (levels.size() == level + 1 && levels[level].list && levels[level].type == ref.type) {
        levels[level].list->add(cursor.block());
        return;
    }
    QTextListFormat format;
    format.setStyle(qtListStyle(ref.type));
    format.setIndent(ref.level + 1);
    levels.resize(level + 1);
    levels[level] = TOpenList{cursor.createList(format), ref.type};
}

QTextBlockFormat TOvRtfDocumentSink::blockFormat(const TOvRtfParagraph &paragraph) const
{
    const TOvRtfParaProps &p = paragraph.para;
    const bool inList = paragraph.list.type != TOvListType::None;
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
    if (paragraph.headingLevel > 0)
        f.setHeadingLevel(paragraph.headingLevel);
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
    if (p.raise != 0)
        f.setBaselineOffset(p.raise * 100.0 / p.halfPoints); // in per cent of the font's size
    m_lastProps = p;
    m_lastFormat = f;
    m_hasLastFormat = true;
    return f;
}

} // namespace OvRtfInternal
