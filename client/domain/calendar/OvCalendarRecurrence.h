#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class TRecurrenceManager;

// The calendar's recurrence record of a pattern: what the scheduler needs to lay out the
// occurrences, stored in CALENDAR_EVENTS.RECURRENCE_INFO.
//
// Text form (ASCII, the RECURRENCE_INFO bytes), one line of fields separated by ";":
//
//   OvRecurrenceInfo 1;Recurrence=2;DayType=0;DayNumber=31;Periodicity=1;OccurDays=0;
//   YearPeriodicity=1;Count=-1;Finish=-1;Start=0
//
// (without the line break). The first field names the form and its version. Every other field
// is Name=decimal integer, written in the order above; a reader takes them in any order, keeps
// the default for a missing one and skips unknown names, so fields may be added later.
//   Recurrence       0 daily, 1 weekly, 2 monthly, 3 yearly
//   DayType          0 a day number of the month; 1 any day; 2 a working day; 3 a weekend day;
//                    4 Sunday; 5 .. 10 Monday .. Saturday
//   DayNumber        daily and weekly 1; monthly and yearly with DayType 0 the day of the month,
//                    otherwise the position: 1 .. 4 first .. fourth, 5 last
//   Periodicity      every N days, weeks or months; for yearly the month 1 .. 12
//   OccurDays        weekly: bit 0 Sunday, bit 1 Monday .. bit 6 Saturday
//   YearPeriodicity  every N years (always 1)
//   Count            -1 no end; N > 0 ends after N occurrences; 0 ends on the Finish day
//   Finish           the last day as a day number (days since 1899-12-30), -1 when none
//   Start            0 (the series' first day is the event's ACTUAL_START)
struct TOvCalendarRecurrence
{
    enum Kind : int
    {
        Daily = 0,
        Weekly = 1,
        Monthly = 2,
        Yearly = 3
    };

    int recurrence = Daily;
    int dayType = 0;
    int dayNumber = 1;
    int periodicity = 1;
    int occurDays = 0;
    int yearPeriodicity = 1;
    int count = -1;
    int finish = -1;
    int start = 0;

    // The record of the manager's active rule and range.
    static TOvCalendarRecurrence fromManager(const TRecurrenceManager &manager);

    QByteArray toText() const;
    // Throws TOvError on a text of another form or with a field that is no integer.
    static TOvCalendarRecurrence fromText(const QByteArray &text);

    bool operator==(const TOvCalendarRecurrence &) const = default;
};

// The recurrence columns of a calendar entry (CALENDAR_EVENTS_U): e_type, actual_start,
// actual_finish and recurrence_info. Without a pattern e_type is 0 and the others are null.
struct TOvCalendarEventRecurrence
{
    // ACTUAL_FINISH of a series without end.
    static constexpr int OpenEnd = 2147483647;

    int eType = 0;
    std::optional<int> actualStart;
    std::optional<int> actualFinish;
    std::optional<QByteArray> recurrenceInfo;

    // The first day, the last day (OpenEnd when the range has no end) and the record's text.
    static TOvCalendarEventRecurrence fromManager(const TRecurrenceManager *manager);
};
