#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>

// The views of the scheduler, in the order of the calendar's view commands.
enum class TOvSchedulerViewKind
{
    Day,
    Week,
    Month, // several weeks
    Year,
    TimeGrid
};

enum class TOvSchedulerGrouping
{
    None,
    Resource, // a block of days per resource
    Date      // the resources side by side under each day
};

// Units of the time grid's two header rows.
enum class TOvTimeGridUnit
{
    Hour,
    Day,
    Week,
    Month,
    Quarter,
    Year
};

// What lies under a point of the view.
struct TOvSchedulerHit
{
    enum TKind
    {
        Nothing,
        Event,
        Cell,       // an empty time cell
        AllDayCell, // a day of the all-day area, the month or the year view
        TimeRuler,
        Header // a day, resource or time-unit header
    };
    enum TEdge
    {
        NoEdge,
        StartEdge,
        FinishEdge
    };

    TKind kind = Nothing;
    int row = -1;             // the event's model row
    int occurrenceIndex = -1; // -1 for a plain event
    TEdge edge = NoEdge;      // a resize handle of the event
    QDateTime time;           // start of the cell under the point
    QDateTime cellFinish;     // end of that cell
    qint64 resourceId = -1;   // the column's resource, -1 without grouping

    bool isEvent() const { return kind == Event; }
    bool isEmptyArea() const { return kind == Cell || kind == AllDayCell; }
};

// A move or resize done with the mouse. `row` is the event's model row; for an occurrence of a
// series the new start and finish are those of the series' pattern, shifted alike.
struct TOvSchedulerEventChange
{
    int row = -1;
    qint64 id = 0;
    int occurrenceIndex = -1;
    bool resized = false;
    QDateTime oldStart;
    QDateTime oldFinish;
    QList<qint64> oldResourceIds;
    QDateTime newStart;
    QDateTime newFinish;
    QList<qint64> newResourceIds;
};

// The events in view as text, for printing and export.
struct TOvSchedulerTable
{
    QStringList header;
    QList<QStringList> rows;
};

#include <QMetaType>
Q_DECLARE_METATYPE(TOvSchedulerHit)
Q_DECLARE_METATYPE(TOvSchedulerEventChange)
