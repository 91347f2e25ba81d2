#pragma once

#include <QString>

struct TOvExportTable;

// Writes a view as one HTML page (UTF-8): a table with the column captions, group rows across
// all columns, preview lines and the footer.
class TOvHtmlExport
{
public:
    static QString toHtml(const TOvExportTable &table);
    static bool write(const TOvExportTable &table, const QString &fileName, QString *error = nullptr);
};
