#pragma once

#include "widgets/grid/OvRowSource.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QVariant>

// Small value types shared by the grid and the tree list.

// Where a point of the widget lies.
struct TOvHitInfo
{
    enum TArea
    {
        None,      // outside the data area
        Record,    // over a data row (the preview line counts as the row)
        GroupRow,  // over a group row of a grouped grid
        EmptyArea, // inside the data area below (or beside) the last row
        Header,    // over a column header
        Footer,    // over the footer or a group footer
        GroupByBox // over the box where columns are dropped to group by them
    };
    TArea area = None;
    QVariant key;       // the row's key for Record
    QString columnName; // the column under the point, when there is one
    bool overPreview = false;
};

// How one cell is drawn; a style hook may change every member.
struct TOvCellStyle
{
    QColor foreground; // invalid = the palette's
    QColor background; // invalid = the palette's (alternate rows, selection)
    bool bold = false;
    bool italic = false;
};

// A column of the sort, by column name.
struct TOvColumnSort
{
    QString columnName;
    Qt::SortOrder order = Qt::AscendingOrder;
    friend bool operator==(const TOvColumnSort &, const TOvColumnSort &) = default;
};

// A footer or group summary of a grid: kind over a field, shown under a column.
struct TOvGridSummary
{
    enum TPosition
    {
        GroupFooter, // in the group footer row
        GroupRow     // in the group row, after the group's text
    };
    QString columnName; // the column under which it is shown
    QString fieldName;  // the aggregated field; empty = the column's field
    TOvSummaryKind kind = TOvSummaryKind::Sum;
    QString format; // "%1" is replaced by the value's text; empty = the text alone
    TPosition position = GroupFooter;
    friend bool operator==(const TOvGridSummary &, const TOvGridSummary &) = default;
};

// Row keys dragged out of a grid or tree list, in a mime type of their own.
class TOvDragKeys
{
public:
    static QString mimeType(); // "application/x-orvan-keys"
    // Keys and the object name of the widget they come from.
    static void write(QMimeData &mime, const QVariantList &keys, const QString &sourceName);
    static bool has(const QMimeData *mime);
    static QVariantList keys(const QMimeData *mime);
    static QString sourceName(const QMimeData *mime);
};
