#pragma once

#include "domain/calendar/OvCalendarRecurrence.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// One event of the scheduler. A recurring event is the pattern of its series: start and finish
// are those of the first occurrence, `recurrence` and `seriesStart` the stored record.
struct TOvSchedulerEvent
{
    qint64 id = 0;
    QDateTime start;
    QDateTime finish;
    bool allDay = false;
    QString caption;
    // The resource columns the event is shown in; empty shows it in none but the ungrouped view.
    QList<qint64> resourceIds;
    // Indices into the view's picture list, drawn before the caption.
    QList<int> pictures;
    std::optional<TOvCalendarRecurrence> recurrence;
    // The series' first day as a day number (0: the start's day).
    int seriesStart = 0;
    // What the owner keeps with the event (the item's id, its type ...).
    QVariant userData;

    bool isRecurring() const { return recurrence.has_value(); }
    bool operator==(const TOvSchedulerEvent &) const = default;
};

// A resource column.
struct TOvSchedulerResource
{
    qint64 id = 0;
    QString name;
    // Invalid: a colour from the palette.
    QColor color;

    bool operator==(const TOvSchedulerResource &) const = default;
};

// One occurrence of an event in a range: the event itself for a plain event.
struct TOvSchedulerOccurrence
{
    int row = -1;   // of the event in the model
    int index = -1; // in the series, -1 for a plain event
    QDateTime start;
    QDateTime finish;

    bool operator==(const TOvSchedulerOccurrence &) const = default;
};
