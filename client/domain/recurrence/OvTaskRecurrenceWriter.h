#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class TFbTransaction;
class TRecurrenceManager;

// The database writes that carry an item's recurrence: its calendar entry and the creation of
// its next occurrence. Both run in the caller's write transaction.
class TOvTaskRecurrenceWriter
{
public:
    // Values of a calendar entry that the client always writes the same way.
    static constexpr int OptionsAllDay = 3;
    static constexpr int OptionsTimed = 2;
    static constexpr int State = 2;
    static constexpr int LabelColorDefault = 536870912;
    static constexpr int RecurrenceIndexNone = -1;
    // CALENDAR_EVENTS.CAPTION in bytes.
    static constexpr int CaptionBytes = 255;

    // Inserts or updates the calendar entry eventId of the task (CALENDAR_EVENTS_U). Without a
    // rule the entry is a single event; with one, a series from the rule's first day to its last
    // (open when the range has no end). No resources show it for the placeholder resource 1.
    static void writeCalendarEvent(TFbTransaction &transaction, qint64 taskId, qint64 eventId,
                                   const TRecurrenceManager *rule, const QList<qint64> &resourceIds,
                                   bool allDay, const QDateTime &finish, const QDateTime &start,
                                   const QString &caption);

    // Creates the next occurrence of a recurring task (SP_DUPLICATE_RECURRENCE_TASK) and ends the
    // series on the task itself. The rule is stepped to that occurrence (a count goes down by
    // one); the new task starts offset days (the start time of day) after the occurrence's day
    // and lasts duration days. Gives the new task's id, or -1 when the series has ended.
    static qint64 duplicateRecurrenceTask(TFbTransaction &transaction, qint64 taskId, qint64 userId,
                                          double duration, double offset, TRecurrenceManager &rule);
};
