#pragma once

#include <QString>

struct TOvExportTable;

// Writes a view to an Excel workbook (.xlsx): a bold header row that stays in view, group rows
// as outline levels, numbers and dates as such, and the footer sums in bold.
class TOvXlsxExport
{
public:
    static bool write(const TOvExportTable &table, const QString &fileName, QString *error = nullptr);
};
