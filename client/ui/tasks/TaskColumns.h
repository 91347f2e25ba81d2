#pragma once

#include "widgets/grid/OvGridColumn.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class TOvStatusManager;

// The columns of the task list and the task tree: captions, cell kinds and value formats
// (status and priority pictures, progress, info markers, dates, durations).
namespace OvTaskColumns {
// Text of a duration in days (the settings' duration format).
using TDurationText = std::function<QString(double days)>;

struct TOptions
{
    bool tree = false; // tree captions and visible set, "TVColumn_" names
    const TOvStatusManager *statuses = nullptr;
    TDurationText durationText; // "%.2f d" when unset
};

// Every column of the view, with the default visible set.
QList<TOvGridColumn> build(const TOptions &options);
// The column name of a field in a view ("GVColumn_NAME" or "TVColumn_NAME").
QString columnName(bool tree, const QString &fieldName);
// The picture of a priority level (none for Normal and for another value).
QIcon priorityIcon(int priority);
// The info markers of a task (note, reminder, attachment, comment, recurrence) side by side.
QIcon infoIcon(int infoCode);
// Widths from the header font: a minimum that keeps the caption readable and a default width
// with room for the sort mark.
void fitCaption(TOvGridColumn &column);
// Widths from the cell font: a minimum that shows the widest of the texts whole (after a
// picture of iconWidth pixels when given; in bold where bold rows show them, as the tree's
// groups), and a default width at least as wide.
void fitValues(TOvGridColumn &column, const QStringList &texts, int iconWidth = 0, bool bold = false);
// The widest texts a date column shows in the locale's short format: every month, with the
// time of day as well when withTime.
QStringList dateSamples(bool withTime);
// The default duration text.
QString defaultDurationText(double days);
} // namespace OvTaskColumns
