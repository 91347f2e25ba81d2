#pragma once

#include "widgets/scheduler/OvSchedulerEvent.h"

#include <QDate>
#include <QList>

class TRecurrenceManager;

// Expansion of events into the occurrences that touch a range of days.
namespace OvSchedulerOccurrences {

// The pattern of a calendar record as the recurrence engine's manager, its range starting on
// `firstDay` (a day number). False when the record names no rule the engine knows.
bool toManager(const TOvCalendarRecurrence &record, int firstDay, TRecurrenceManager &manager);

// The occurrences of the event that overlap [from, to] (whole days, both included), at most
// `limit` of them. A plain event gives itself when it overlaps; a recurring one each occurrence
// of its series, every occurrence as long as the first. A record the engine cannot read gives
// the event once, as a plain event.
QList<TOvSchedulerOccurrence> expand(const TOvSchedulerEvent &event, int row, QDate from, QDate to,
                                     int limit = 5000);

// Whether [start, finish) overlaps the days [from, to]; a zero-length event counts on its day.
bool overlapsDays(const QDateTime &start, const QDateTime &finish, QDate from, QDate to);

} // namespace OvSchedulerOccurrences
