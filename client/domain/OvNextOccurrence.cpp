#include "OvNextOccurrence.h"

#include "OvCalendarRecurrence.h"
#include "OvError.h"
#include "RecurrenceManager.h"

TOvNextOccurrence TOvNextOccurrence::Compute(TRecurrenceManager &manager, double duration, double offset)
{
    TOvNextOccurrence next;
    const TRecurrenceBaseRule &rule = manager.ActiveRule();
    TRecurrenceIterator iterator;
    rule.InitIterator(iterator);
    rule.Next(iterator);
    if (rule.Eof(iterator))
        return next;

    const TRDay day = iterator.Current;
    TRecurrenceRangeOptions &range = manager.Range();
    if (range.Kind() == trrEndAfterNOccurrences && range.Count() >= 2)
        range.SetCount(range.Count() - 1);
    range.SetStart(day);

    next.IsRecurrence = true;
    next.BeginDate = TOvDateTime(day + offset);
    next.EndDate = TOvDateTime(day + offset + duration);
    next.RecurrenceData = manager.SaveToBytes();
    if (next.RecurrenceData.isEmpty())
        throw TOvError(QStringLiteral("The recurrence pattern cannot be stored: no XML document is set."));
    const TOvCalendarEventRecurrence calendar = TOvCalendarEventRecurrence::FromManager(&manager);
    next.ActualStart = calendar.ActualStart.value_or(0);
    next.ActualFinish = calendar.ActualFinish.value_or(0);
    next.RecurrenceInfo = calendar.RecurrenceInfo.value_or(QByteArray());
    return next;
}
