#pragma once

#include "widgets/grid/OvRowSource.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// How a cell shows its value.
enum class TOvCellKind
{
    Text,       // the display text
    Check,      // a check box: checked when the value is 1/true; a click is reported, never edits
    Progress,   // a bar of value percent (0..100) with the display text on it
    Picture,    // the column's picture() of the value, no text
    ImageCombo, // the value list's icon and text for the value
    Hyperlink,  // underlined link text; hand cursor over a non-empty cell, a click is reported
    RichText    // rich text (Qt HTML or RTF), drawn on one line
};

// One entry of a value list: stored value, shown text, optional picture.
struct TOvGridValueItem
{
    QVariant value;
    QString text;
    QIcon icon;
};

// A column of a grid or tree list: which field it shows and how. Columns are addressed by
// name, which layouts store (such as "GVColumn_NAME"); the caption is what the header shows.
struct TOvGridColumn
{
    QString name;
    QString fieldName;
    QString caption;
    TOvCellKind kind = TOvCellKind::Text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    int width = 100;
    // Narrowest width column auto width gives the column (its caption in view); 0 = none.
    int minWidth = 0;
    bool visible = true;
    bool hiddenFromCustomization = false; // not offered by the column chooser or column menus
    bool allowSorting = true;
    bool allowGrouping = true;
    bool allowFiltering = true;
    bool groupByDate = false;          // groups (and filters) by the date part of a date-time
    QString sortFieldName;             // sort and group order by another field (status by its order)
    QList<TOvGridValueItem> valueList; // for ImageCombo, and the text of filter entries
    int tag = 0;
    // Display text of a value (number formats, durations); empty = the default for its type.
    std::function<QString(const QVariant &value)> displayText;
    // The picture of a Picture cell (or of any cell, shown before its text, when kind is Text).
    std::function<QIcon(const QVariant &value)> picture;
    // The text of a value in the column filter drop-down and in exports; falls back to
    // valueList, booleans as "True"/"False", then displayText.
    QString textOf(const QVariant &value) const;
};
