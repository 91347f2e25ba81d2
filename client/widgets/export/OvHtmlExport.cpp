#include "widgets/export/OvHtmlExport.h"

#include "widgets/export/OvExportTable.h"

#include <QSaveFile>

namespace {
QString alignOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return QStringLiteral(" style=\"text-align:right\"");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral(" style=\"text-align:center\"");
    return {};
}

QString cellText(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("&nbsp;")
                          : text.toHtmlEscaped().replace(QLatin1Char('\n'), "<br>");
}
} // namespace

QString TOvHtmlExport::toHtml(const TOvExportTable &table)
{
    const int span = std::max<int>(1, int(table.columns.size()));
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
            table.title.toHtmlEscaped() +
            QStringLiteral("</title>\n<style>\n"
                           "table { border-collapse: collapse; font-family: sans-serif; "
                           "font-size: 10pt; }\n"
                           "th, td { border: 1px solid #c0c0c0; padding: 2px 6px; }\n"
                           "th { background: #e0e0e0; text-align: left; }\n"
                           "tr.group td { background: #f0f0f0; font-weight: bold; }\n"
                           "tr.preview td { color: #1f4e9a; font-style: italic; }\n"
                           "tr.footer td { font-weight: bold; background: #f8f8f8; }\n"
                           "</style>\n</head>\n<body>\n<table>\n<thead><tr>");
    for (const TOvExportColumn &column : table.columns)
        html += QStringLiteral("<th") + alignOf(column.alignment) + QLatin1Char('>') +
                cellText(column.caption) + QStringLiteral("</th>");
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (const TOvExportRow &row : table.rows) {
        const QString indent = row.level > 0
                                   ? QStringLiteral(" style=\"padding-left:%1px\"").arg(6 + 16 * row.level)
                                   : QString();
        if (row.kind == TOvRowKind::Group) {
            html += QStringLiteral("<tr class=\"group\"><td colspan=\"%1\"%2>").arg(span).arg(indent) +
                    cellText(row.text) + QStringLiteral("</td></tr>\n");
            continue;
        }
        html += row.kind == TOvRowKind::GroupFooter ? QStringLiteral("<tr class=\"footer\">")
                                                    : QStringLiteral("<tr>");
        for (int c = 0; c < row.cells.size(); ++c) {
            QString attributes = c < table.columns.size() ? alignOf(table.columns[c].alignment) : QString();
            if (c == 0 && !indent.isEmpty() && attributes.isEmpty())
                attributes = indent;
            QString text = cellText(row.cells[c]);
            if (row.bold && row.kind == TOvRowKind::Data)
                text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
            html += QStringLiteral("<td") + attributes + QLatin1Char('>') + text + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
        if (!row.preview.isEmpty())
            html += QStringLiteral("<tr class=\"preview\"><td colspan=\"%1\"%2>").arg(span).arg(indent) +
                    cellText(row.preview) + QStringLiteral("</td></tr>\n");
    }
    html += QStringLiteral("</tbody>\n");
    if (!table.footer.isEmpty()) {
        html += QStringLiteral("<tfoot><tr class=\"footer\">");
        for (int c = 0; c < table.footer.size(); ++c)
            html += QStringLiteral("<td") +
                    (c < table.columns.size() ? alignOf(table.columns[c].alignment) : QString()) +
                    QLatin1Char('>') + cellText(table.footer[c]) + QStringLiteral("</td>");
        html += QStringLiteral("</tr></tfoot>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html;
}

bool TOvHtmlExport::write(const TOvExportTable &table, const QString &fileName, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(toHtml(table).toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error =
                QStringLiteral("The file \"%1\" cannot be written: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}
