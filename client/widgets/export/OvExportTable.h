#pragma once

#include "widgets/grid/OvGridColumn.h"
#include "widgets/grid/OvViewModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QAbstractItemModel;
class QHeaderView;

// A view as it is exported or printed: the visible columns in their order and every row with
// groups expanded, as texts (and the stored values, so that a spreadsheet gets numbers and dates).
struct TOvExportColumn
{
    QString caption;
    int width = 100; // pixels on screen
    Qt::Alignment alignment = Qt::AlignLeft;
    TOvCellKind kind = TOvCellKind::Text;
};

struct TOvExportRow
{
    TOvRowKind kind = TOvRowKind::Data;
    int level = 0;       // nesting depth (group level, tree depth)
    QString text;        // the text of a group row
    QStringList cells;   // one per column (data rows and group footers)
    QVariantList values; // the stored values of a data row, one per column
    QString preview;     // the preview line under a data row, when shown
    bool bold = false;
};

struct TOvExportTable
{
    QString title;
    QList<TOvExportColumn> columns;
    QList<TOvExportRow> rows;
    QStringList footer; // one per column; empty when the view shows no footer

    // Reads every row of the model (fetching lazy branches) with the header's visible sections
    // in visual order, and the preview line of data rows when withPreview is set.
    static TOvExportTable fromModel(TOvViewModel &model, const QHeaderView &header, bool withPreview);
};
