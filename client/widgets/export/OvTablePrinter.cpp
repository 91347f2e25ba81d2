#include "widgets/export/OvTablePrinter.h"

#include "widgets/export/OvExportTable.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {
struct TLayout
{
    QRect page;
    double scale = 1;
    QList<int> widths;
    int lineHeight = 0;
    int headerHeight = 0;
    int footerLine = 0;      // page number line
    int padding = 4;         // between a border and the text, in printer units
    int indentStep = 0;      // indent of one nesting level (what the view indents, scaled)
    QList<QList<int>> pages; // row indices per page
};

int rowHeight(const TOvExportTable &table, int index, const QFontMetrics &fm, const TLayout &layout)
{
    const TOvExportRow &row = table.rows[index];
    int height = layout.lineHeight;
    if (!row.preview.isEmpty()) {
        const QRect bound = fm.boundingRect(
            QRect(0, 0, layout.page.width() - (row.level + 1) * layout.indentStep - layout.padding, 100000),
            Qt::TextWordWrap, row.preview);
        height += std::min(bound.height(), fm.lineSpacing() * 5) + 2;
    }
    return height;
}

TLayout layoutTable(const TOvExportTable &table, QPainter &painter, const QRect &page)
{
    TLayout layout;
    layout.page = page;
    // Screen pixels to printer units: the same physical width at 96 dpi, then fit the page.
    const double unit = painter.device()->logicalDpiX() / 96.0;
    double total = 0;
    for (const TOvExportColumn &column : table.columns)
        total += column.width * unit;
    layout.scale = total > page.width() && total > 0 ? page.width() / total : 1.0;
    for (const TOvExportColumn &column : table.columns)
        layout.widths.append(int(column.width * unit * layout.scale));
    // The view's first column holds the 18-pixel indent of each level; so does the page.
    layout.indentStep = int(18 * unit * layout.scale);
    // A view narrowed to the page is printed smaller as a whole, so that its texts still fit.
    QFont font = painter.font();
    font.setPointSizeF(9 * std::max(0.6, layout.scale));
    painter.setFont(font);
    const QFontMetrics fm(painter.font());
    layout.lineHeight = fm.height() * 4 / 3;
    layout.headerHeight = layout.lineHeight + fm.height() / 6;
    layout.footerLine = fm.height() * 3 / 2;
    layout.padding = std::max(2, fm.height() / 6);
    const int available = page.height() - layout.headerHeight - layout.footerLine;
    QList<int> current;
    int used = 0;
    const int footerRows = table.footer.isEmpty() ? 0 : 1;
    for (int i = 0; i < table.rows.size(); ++i) {
        const int h = rowHeight(table, i, fm, layout);
        if (!current.isEmpty() && used + h > available) {
            layout.pages.append(current);
            current.clear();
            used = 0;
        }
        current.append(i);
        used += h;
    }
    if (footerRows && !current.isEmpty() && used + layout.lineHeight > available) {
        layout.pages.append(current);
        current.clear();
    }
    layout.pages.append(current);
    return layout;
}

void drawHeader(QPainter &painter, const TOvExportTable &table, const TLayout &layout, int y)
{
    painter.save();
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    int x = layout.page.left();
    for (int c = 0; c < table.columns.size(); ++c) {
        const QRect cell(x, y, layout.widths[c], layout.lineHeight);
        painter.fillRect(cell, QColor(0xE0, 0xE0, 0xE0));
        painter.drawRect(cell);
        const int pad = layout.padding;
        painter.drawText(cell.adjusted(pad, 0, -pad, 0),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(table.columns[c].caption, Qt::ElideRight,
                                                          cell.width() - 2 * pad));
        x += layout.widths[c];
    }
    painter.restore();
}

void drawCells(QPainter &painter, const TOvExportTable &table, const TLayout &layout,
               const QStringList &cells, int y, int level, bool bold)
{
    painter.save();
    if (bold) {
        QFont f = painter.font();
        f.setBold(true);
        painter.setFont(f);
    }
    int x = layout.page.left();
    const int indent = level * layout.indentStep;
    for (int c = 0; c < table.columns.size() && c < cells.size(); ++c) {
        QRect cell(x, y, layout.widths[c], layout.lineHeight);
        x += layout.widths[c];
        painter.setPen(QColor(0xC0, 0xC0, 0xC0));
        painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        painter.setPen(Qt::black);
        if (c == 0)
            cell.setLeft(cell.left() + indent);
        const Qt::Alignment align = table.columns[c].alignment & Qt::AlignHorizontal_Mask;
        const int pad = layout.padding;
        painter.drawText(
            cell.adjusted(pad, 0, -pad, 0), int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
            painter.fontMetrics().elidedText(cells[c], Qt::ElideRight, std::max(0, cell.width() - 2 * pad)));
    }
    painter.restore();
}

void paintPages(const TOvExportTable &table, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRect page = printer.pageLayout()
                           .paintRectPixels(printer.resolution())
                           .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    const TLayout layout = layoutTable(table, painter, page);
    const QFontMetrics fm(painter.font());
    for (int p = 0; p < layout.pages.size(); ++p) {
        if (p > 0)
            printer.newPage();
        int y = page.top();
        drawHeader(painter, table, layout, y);
        y += layout.headerHeight;
        for (int index : layout.pages[p]) {
            const TOvExportRow &row = table.rows[index];
            const int h = rowHeight(table, index, fm, layout);
            if (row.kind == TOvRowKind::Group) {
                painter.save();
                QFont bold = painter.font();
                bold.setBold(true);
                painter.setFont(bold);
                const QRect rect(page.left(), y, page.width(), layout.lineHeight);
                painter.fillRect(rect, QColor(0xF0, 0xF0, 0xF0));
                painter.drawText(
                    rect.adjusted(layout.padding + row.level * layout.indentStep, 0, -layout.padding, 0),
                    Qt::AlignVCenter | Qt::TextSingleLine, row.text);
                painter.restore();
            } else {
                drawCells(painter, table, layout, row.cells, y, row.level,
                          row.bold || row.kind != TOvRowKind::Data);
                if (!row.preview.isEmpty()) {
                    painter.save();
                    QFont italic = painter.font();
                    italic.setItalic(true);
                    painter.setFont(italic);
                    painter.setPen(QColor(0x1F, 0x4E, 0x9A));
                    const int indent = (row.level + 1) * layout.indentStep + layout.padding;
                    painter.drawText(QRect(page.left() + indent, y + layout.lineHeight, page.width() - indent,
                                           h - layout.lineHeight),
                                     Qt::TextWordWrap, row.preview);
                    painter.restore();
                }
            }
            y += h;
        }
        if (p + 1 == layout.pages.size() && !table.footer.isEmpty())
            drawCells(painter, table, layout, table.footer, y + 2, 0, true);
        painter.drawText(
            QRect(page.left(), page.bottom() - layout.footerLine, page.width(), layout.footerLine),
            Qt::AlignCenter,
            QCoreApplication::translate("TOvTablePrinter", "Page %1 of %2")
                .arg(p + 1)
                .arg(layout.pages.size()));
    }
    painter.end();
}
} // namespace

void TOvTablePrinter::print(const TOvExportTable &table, QPrinter &printer)
{
    paintPages(table, printer);
}

int TOvTablePrinter::pageCount(const TOvExportTable &table, QPrinter &printer)
{
    QPainter painter;
    QImage scratch(10, 10, QImage::Format_RGB32);
    scratch.setDotsPerMeterX(int(printer.resolution() / 0.0254));
    scratch.setDotsPerMeterY(int(printer.resolution() / 0.0254));
    if (!painter.begin(&scratch))
        return 0;
    const QRect page = printer.pageLayout()
                           .paintRectPixels(printer.resolution())
                           .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    const TLayout layout = layoutTable(table, painter, page);
    painter.end();
    return int(layout.pages.size());
}

void TOvTablePrinter::preview(const TOvExportTable &table, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QCoreApplication::translate("TOvTablePrinter", "Print Preview"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&table](QPrinter *target) { paintPages(table, *target); });
    dialog.resize(900, 700);
    dialog.exec();
}
