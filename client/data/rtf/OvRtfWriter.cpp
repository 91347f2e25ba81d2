#include "data/rtf/OvRtf.h"

#include "data/rtf/OvRtfEmitter.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <array>
#include <vector>

namespace {

using OvRtfInternal::isBullet;
using OvRtfInternal::kListLevels;
using OvRtfInternal::kTextWidthTwips;
using OvRtfInternal::kTwipsPerPixel;
using OvRtfInternal::TOvListType;
using OvRtfInternal::TOvRtfEmitter;
using OvRtfInternal::TOvRtfOutBorder;
using OvRtfInternal::TOvRtfOutCell;
using OvRtfInternal::TOvRtfOutChar;
using OvRtfInternal::TOvRtfOutPara;
using OvRtfInternal::TOvRtfOutRow;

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
        else if (f.hasProperty(QTextFormat::FontSizeAdjustment) && f.font().pointSizeF() > 0)
            points = f.font().pointSizeF(); // HTML's relative sizes (headings, <big>), as Qt shows them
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
        if (const qreal offset = f.baselineOffset(); offset != 0)
            c.raise = qBound(-3276, qRound(offset * c.halfPoints / 100), 3276);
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
    case QTextListFormat::ListCircle:
        return TOvListType::Circle;
    case QTextListFormat::ListSquare:
        return TOvListType::Square;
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
    p.headingLevel = qBound(0, f.headingLevel(), kListLevels);
    if (QTextList *list = block.textList()) {
        const QTextListFormat lf = list->format();
        p.listType = listTypeOf(lf.style());
        p.listLevel = qBound(0, lf.indent() - 1, kListLevels - 1);
        if (!isBullet(p.listType))
            p.listItemText = list->itemText(block);
    }
    return p;
}

// Which list of the list table, and which of its levels, each QTextList becomes. A word processor
// keeps nested lists as levels of one list: a new list one level deeper than the list before
// joins it, unless that level already has a list of another kind or one that no shallower item
// has ended (whose numbers the new one would go on with).
class TOvRtfListPlanner
{
public:
    explicit TOvRtfListPlanner(TOvRtfEmitter &emitter) : m_emitter(emitter) {}

    // The \ls of the item's list; the level is the list's.
    int listOverride(const QTextList *list, TOvListType type, int level)
    {
        int group = -1;
        if (const auto it = m_assigned.constFind(list); it != m_assigned.constEnd()) {
            group = it.value();
        } else {
            if (level > 0 && m_current >= 0) {
                const TGroup &g = m_groups[std::size_t(m_current)];
                const auto l = std::size_t(level);
                if (!g.lists[l] || (g.types[l] == type && g.ended[l]))
                    group = m_current;
            }
            if (group < 0) {
                group = int(m_groups.size());
                m_groups.emplace_back();
                m_groups.back().override = m_emitter.addList();
            }
            TGroup &g = m_groups[std::size_t(group)];
            const auto l = std::size_t(level);
            g.lists[l] = list;
            g.types[l] = type;
            g.ended[l] = false;
            m_emitter.setListLevel(g.override, level, type);
            m_assigned.insert(list, group);
        }
        TGroup &g = m_groups[std::size_t(group)];
        for (int deeper = level + 1; deeper < kListLevels; ++deeper)
            g.ended[std::size_t(deeper)] = true;
        m_current = group;
        return g.override;
    }

private:
    struct TGroup
    {
        int override = 0;
        std::array<const QTextList *, kListLevels> lists{};
        std::array<TOvListType, kListLevels> types{};
        std::array<bool, kListLevels> ended{};
    };

    TOvRtfEmitter &m_emitter;
    QHash<const QTextList *, int> m_assigned;
    std::vector<TGroup> m_groups;
    int m_current = -1;
};

const char *borderWord(QTextFrameFormat::BorderStyle style)
{
    switch (style) {
    case QTextFrameFormat::BorderStyle_None:
        return nullptr;
    case QTextFrameFormat::BorderStyle_Dotted:
        return "brdrdot";
    case QTextFrameFormat::BorderStyle_Dashed:
        return "brdrdash";
    case QTextFrameFormat::BorderStyle_Double:
        return "brdrdb";
    case QTextFrameFormat::BorderStyle_DotDash:
        return "brdrdashd";
    case QTextFrameFormat::BorderStyle_DotDotDash:
        return "brdrdashdd";
    default:
        return "brdrs"; // solid, and the 3-D styles, which word processors draw plainly
    }
}

// Writes the blocks and tables of a document in their order.
class TOvRtfDocumentWriter
{
public:
    TOvRtfDocumentWriter(TOvRtfEmitter &emitter, const QTextDocument &doc)
        : m_emitter(emitter), m_resolver(emitter, doc.defaultFont()), m_lists(emitter),
          m_indentWidth(doc.indentWidth())
    {
    }

    void writeFrame(const QTextFrame *frame)
    {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame *child = it.currentFrame()) {
                if (const auto *table = qobject_cast<const QTextTable *>(child))
                    writeTable(table);
                else
                    writeFrame(child);
            } else if (const QTextBlock block = it.currentBlock(); block.isValid()) {
                writeBlock(block, false);
                m_emitter.endParagraph();
            }
        }
    }

private:
    void writeBlock(const QTextBlock &block, bool inTable)
    {
        TOvRtfOutPara p = paragraphOf(block, m_indentWidth);
        p.inTable = inTable;
        if (p.listType != TOvListType::None)
            p.listOverride = m_lists.listOverride(block.textList(), p.listType, p.listLevel);
        m_emitter.beginParagraph(p);
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                continue;
            m_emitter.setChar(m_resolver.resolve(format));
            m_emitter.text(fragment.text());
            any = true;
        }
        if (!any)
            m_emitter.setChar(m_resolver.resolve(block.charFormat()));
    }

    // The blocks of a cell; a table inside it gives its cells' blocks, as RTF readers without
    // nested tables show them.
    static void collectBlocks(const QTextFrame::iterator &begin, std::vector<QTextBlock> &out)
    {
        for (auto it = begin; !it.atEnd(); ++it) {
            if (const QTextFrame *child = it.currentFrame()) {
                if (const auto *table = qobject_cast<const QTextTable *>(child)) {
                    for (int r = 0; r < table->rows(); ++r) {
                        for (int c = 0; c < table->columns(); ++c) {
                            const QTextTableCell cell = table->cellAt(r, c);
                            if (cell.row() == r && cell.column() == c)
                                collectBlocks(cell.begin(), out);
                        }
                    }
                } else {
                    collectBlocks(child->begin(), out);
                }
            } else if (it.currentBlock().isValid()) {
                out.push_back(it.currentBlock());
            }
        }
    }

    // The right edge of each column in twips, from the table's width and column constraints.
    static std::vector<int> columnEdges(const QTextTableFormat &format, int columns)
    {
        double total = kTextWidthTwips;
        const QTextLength width = format.width();
        if (width.type() == QTextLength::PercentageLength)
            total = width.rawValue() * kTextWidthTwips / 100;
        else if (width.type() == QTextLength::FixedLength)
            total = width.rawValue() * kTwipsPerPixel;
        total = qBound(360.0, total, 31680.0);
        QList<QTextLength> constraints = format.columnWidthConstraints();
        if (constraints.size() != columns)
            constraints = QList<QTextLength>(columns, QTextLength());
        std::vector<double> widths(std::size_t(columns), 0);
        double given = 0;
        int variable = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextLength &l = constraints[c];
            if (l.type() == QTextLength::FixedLength)
                widths[std::size_t(c)] = l.rawValue() * kTwipsPerPixel;
            else if (l.type() == QTextLength::PercentageLength)
                widths[std::size_t(c)] = l.rawValue() * total / 100;
            else
                ++variable;
            given += widths[std::size_t(c)];
        }
        const double share = variable > 0 ? qMax(360.0, (total - given) / variable) : 0;
        std::vector<int> edges;
        double edge = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextLength &l = constraints[c];
            edge += l.type() == QTextLength::VariableLength ? share : qMax(1.0, widths[std::size_t(c)]);
            edges.push_back(qMin(63360, qRound(edge)));
        }
        return edges;
    }

    TOvRtfOutBorder border(const QTextTableCellFormat &cell, const QTextTableFormat &table, int side)
    {
        static const QTextFormat::Property kWidth[] = {
            QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
            QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
        static const QTextFormat::Property kStyle[] = {
            QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellLeftBorderStyle,
            QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellRightBorderStyle};
        static const QTextFormat::Property kBrush[] = {
            QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellLeftBorderBrush,
            QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellRightBorderBrush};
        // A cell's own border, where it has one, else the table's.
        const qreal width =
            cell.hasProperty(kWidth[side]) ? cell.doubleProperty(kWidth[side]) : table.border();
        const auto style = cell.hasProperty(kStyle[side])
                               ? QTextFrameFormat::BorderStyle(cell.intProperty(kStyle[side]))
                               : table.borderStyle();
        const QBrush brush =
            cell.hasProperty(kBrush[side]) ? cell.brushProperty(kBrush[side]) : table.borderBrush();
        TOvRtfOutBorder b;
        if (width <= 0 || !(b.style = borderWord(style)))
            return b;
        b.width = qBound(1, qRound(width * kTwipsPerPixel), 75); // RTF draws no wider pen
        if (brush.style() != Qt::NoBrush && (brush.color().rgb() & 0xFFFFFF) != 0)
            b.colour = m_emitter.colourIndex(brush.color());
        return b;
    }

    void writeTable(const QTextTable *table)
    {
        const QTextTableFormat format = table->format();
        const std::vector<int> edges = columnEdges(format, table->columns());
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        for (int r = 0; r < table->rows(); ++r) {
            TOvRtfOutRow row;
            row.gap = qBound(0, qRound(format.cellPadding() * kTwipsPerPixel), 31680);
            row.align = align & Qt::AlignHCenter ? 1 : align & Qt::AlignRight ? 2 : 0;
            row.header = r < format.headerRowCount();
            std::vector<QTextTableCell> cells;
            for (int c = 0; c < table->columns();) {
                const QTextTableCell cell = table->cellAt(r, c);
                const int span = qMax(1, cell.columnSpan());
                const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                TOvRtfOutCell out;
                out.right = edges[std::size_t(qMin(c + span, table->columns()) - 1)];
                for (int side = 0; side < 4; ++side)
                    out.borders[std::size_t(side)] = border(cellFormat, format, side);
                if (cellFormat.verticalAlignment() == QTextCharFormat::AlignMiddle)
                    out.verticalAlign = 1;
                else if (cellFormat.verticalAlignment() == QTextCharFormat::AlignBottom)
                    out.verticalAlign = 2;
                if (cellFormat.background().style() != Qt::NoBrush)
                    out.background = m_emitter.colourIndex(cellFormat.background().color());
                // A cell reaching down from the row above is an empty cell merged into it.
                if (cell.row() != r)
                    out.verticalMerge = 2;
                else if (cell.rowSpan() > 1)
                    out.verticalMerge = 1;
                row.cells.push_back(out);
                cells.push_back(cell.row() == r ? cell : QTextTableCell());
                c += span;
            }
            m_emitter.beginRow(row);
            for (const QTextTableCell &cell : cells) {
                std::vector<QTextBlock> blocks;
                if (cell.isValid())
                    collectBlocks(cell.begin(), blocks);
                if (blocks.empty()) {
                    TOvRtfOutPara p;
                    p.inTable = true;
                    m_emitter.beginParagraph(p);
                }
                for (std::size_t i = 0; i < blocks.size(); ++i) {
                    writeBlock(blocks[i], true);
                    if (i + 1 < blocks.size())
                        m_emitter.endParagraph();
                }
                m_emitter.endCell();
            }
            m_emitter.endRow();
        }
    }

    TOvRtfEmitter &m_emitter;
    TOvRtfFormatResolver m_resolver;
    TOvRtfListPlanner m_lists;
    qreal m_indentWidth = 40;
};

} // namespace

// -------------------------------------------------------------------------------------------------

QByteArray TOvRtfWriter::write(const QTextDocument &doc)
{
    TOvRtfEmitter emitter;
    TOvRtfDocumentWriter writer(emitter, doc);
    writer.writeFrame(doc.rootFrame());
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
