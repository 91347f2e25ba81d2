#include "widgets/export/OvXlsxExport.h"

#include "widgets/export/OvExportTable.h"
#include "widgets/grid/OvValueFormat.h"

#include <QDateTime>
#include <QFile>

#include <xlsxwriter.h>

namespace {
lxw_datetime toLxw(const QDateTime &dt)
{
    lxw_datetime v;
    v.year = dt.date().year();
    v.month = dt.date().month();
    v.day = dt.date().day();
    v.hour = dt.time().hour();
    v.min = dt.time().minute();
    v.sec = dt.time().second() + dt.time().msec() / 1000.0;
    return v;
}

// Worksheet names are limited to 31 characters without []:*?/\ .
QByteArray sheetName(const QString &title)
{
    QString name = title;
    for (const QChar c : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        name.replace(c, u' ');
    name = name.trimmed().left(31);
    return (name.isEmpty() ? QStringLiteral("Sheet1") : name).toUtf8();
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

bool TOvXlsxExport::write(const TOvExportTable &table, const QString &fileName, QString *error)
{
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = nullptr;
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book) {
        setError(error, QStringLiteral("The file \"%1\" cannot be written.").arg(fileName));
        return false;
    }
    const QByteArray name = sheetName(table.title);
    lxw_worksheet *sheet = workbook_add_worksheet(book, name.constData());
    if (!sheet)
        sheet = workbook_add_worksheet(book, nullptr);

    lxw_format *headerFormat = workbook_add_format(book);
    format_set_bold(headerFormat);
    format_set_bg_color(headerFormat, 0xE0E0E0);
    format_set_border(headerFormat, LXW_BORDER_THIN);
    lxw_format *groupFormat = workbook_add_format(book);
    format_set_bold(groupFormat);
    format_set_bg_color(groupFormat, 0xF0F0F0);
    lxw_format *footerFormat = workbook_add_format(book);
    format_set_bold(footerFormat);
    format_set_top(footerFormat, LXW_BORDER_THIN);
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format *dateTimeFormat = workbook_add_format(book);
    format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm");
    lxw_format *previewFormat = workbook_add_format(book);
    format_set_italic(previewFormat);
    format_set_text_wrap(previewFormat);
    format_set_font_color(previewFormat, 0x1F4E9A);
    lxw_format *boldFormat = workbook_add_format(book);
    format_set_bold(boldFormat);

    const auto columns = lxw_col_t(std::max<qsizetype>(1, table.columns.size()));
    for (lxw_col_t c = 0; c < lxw_col_t(table.columns.size()); ++c) {
        // About 7 pixels per character of the default font.
        worksheet_set_column(sheet, c, c, std::clamp(table.columns[c].width / 7.0, 4.0, 80.0), nullptr);
        worksheet_write_string(sheet, 0, c, table.columns[c].caption.toUtf8().constData(), headerFormat);
    }
    worksheet_freeze_panes(sheet, 1, 0);

    lxw_row_t row = 1;
    for (const TOvExportRow &r : table.rows) {
        const auto level = uint8_t(std::min(r.level, 7));
        lxw_row_col_options outline{};
        outline.level = level;
        if (level > 0)
            worksheet_set_row_opt(sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &outline);
        if (r.kind == TOvRowKind::Group) {
            const QByteArray text = r.text.toUtf8();
            if (columns > 1)
                worksheet_merge_range(sheet, row, 0, row, columns - 1, text.constData(), groupFormat);
            else
                worksheet_write_string(sheet, row, 0, text.constData(), groupFormat);
            ++row;
            continue;
        }
        for (lxw_col_t c = 0; c < lxw_col_t(r.cells.size()); ++c) {
            const QVariant value = r.values.value(c);
            const QString &text = r.cells[c];
            lxw_format *format =
                r.kind == TOvRowKind::GroupFooter ? footerFormat : (r.bold ? boldFormat : nullptr);
            const TOvCellKind kind =
                c < lxw_col_t(table.columns.size()) ? table.columns[c].kind : TOvCellKind::Text;
            const bool plain = kind == TOvCellKind::Text || kind == TOvCellKind::Progress;
            if (r.kind == TOvRowKind::Data && plain && OvValues::isNumeric(value) &&
                (text == OvValues::defaultText(value) || kind == TOvCellKind::Progress)) {
                worksheet_write_number(sheet, row, c, value.toDouble(), format);
            } else if (r.kind == TOvRowKind::Data && plain && value.typeId() == QMetaType::QDate &&
                       value.toDate().isValid()) {
                lxw_datetime dt = toLxw(value.toDate().startOfDay());
                worksheet_write_datetime(sheet, row, c, &dt, dateFormat);
            } else if (r.kind == TOvRowKind::Data && plain && value.typeId() == QMetaType::QDateTime &&
                       value.toDateTime().isValid()) {
                lxw_datetime dt = toLxw(value.toDateTime());
                worksheet_write_datetime(sheet, row, c, &dt, dateTimeFormat);
            } else if (!text.isEmpty()) {
                worksheet_write_string(sheet, row, c, text.toUtf8().constData(), format);
            }
        }
        ++row;
        if (!r.preview.isEmpty()) {
            if (level > 0)
                worksheet_set_row_opt(sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &outline);
            const QByteArray text = r.preview.toUtf8();
            if (columns > 1)
                worksheet_merge_range(sheet, row, 0, row, columns - 1, text.constData(), previewFormat);
            else
                worksheet_write_string(sheet, row, 0, text.constData(), previewFormat);
            ++row;
        }
    }
    if (!table.footer.isEmpty()) {
        for (lxw_col_t c = 0; c < lxw_col_t(table.footer.size()); ++c) {
            if (!table.footer[c].isEmpty())
                worksheet_write_string(sheet, row, c, table.footer[c].toUtf8().constData(), footerFormat);
        }
    }
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        setError(error, QStringLiteral("The file \"%1\" cannot be written: %2")
                            .arg(fileName, QString::fromUtf8(lxw_strerror(result))));
        return false;
    }
    return true;
}
