#pragma once

#include <QList>

// Side-by-side placement of overlapping intervals: each interval gets a lane, and every interval
// of a cluster (intervals linked by overlaps) shares that cluster's lane count, so that their
// widths match. Used for timed events in a day column and, with one lane a row, for bars in the
// all-day area, the month and year views and the time grid.
namespace OvSchedulerLayout {

struct TInterval
{
    qint64 begin = 0;
    qint64 end = 0; // an interval is [begin, end); end <= begin counts as [begin, begin + 1)
};

struct TLane
{
    int lane = 0;
    int laneCount = 1;

    bool operator==(const TLane &) const = default;
};

// One lane per input interval, in input order. Earlier intervals take lower lanes; of two that
// begin together the longer comes first.
QList<TLane> assignLanes(const QList<TInterval> &intervals);

} // namespace OvSchedulerLayout
