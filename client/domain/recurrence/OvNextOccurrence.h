#pragma once

#include "shared/OvDateTime.h"

#include <QByteArray>

class TRecurrenceManager;

// The next occurrence of a recurring item that is completed or rolled up: the values with which
// SP_DUPLICATE_RECURRENCE_TASK creates it.
struct TOvNextOccurrence
{
    // Whether there is a next occurrence; when false, nothing else is set (the other columns
    // are null) and the series ends.
    bool isRecurrence = false;
    TOvDateTime beginDate;
    TOvDateTime endDate;
    // The advanced pattern's stored form (RECURRENCE_DATA).
    QByteArray recurrenceData;
    // The calendar entry's first and last day and its recurrence text.
    int actualStart = 0;
    int actualFinish = 0;
    QByteArray recurrenceInfo;

    // Steps the manager's pattern to its next occurrence D: a count of at least 2 goes down by
    // one and the range starts at D, so the series always moves on from the stored start, never
    // from the item's own dates. The new item runs from D + offset (the start time as a fraction
    // of a day) for `duration` days. Throws TOvError when the manager has no XML document to
    // store the pattern with.
    static TOvNextOccurrence compute(TRecurrenceManager &manager, double duration, double offset);
};
