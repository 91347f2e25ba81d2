#include "domain/recurrence/OvNextOccurrence.h"

#include "domain/calendar/OvCalendarRecurrence.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvError.h"

TOvNextOccurrence TOvNextOccurrence::compute(TRecurrenceManager &manager, double duration, double offset)
{
    TOvNextOccurrence next;
    const TRecurrenceBaseRule &rule = manager.activeRule();
    TRecurrenceIterator iterator;
    rule.initIterator(iterator);
    rule.next(iterator);
    if (rule.eof(iterator))
        return next;

    const TRDay day = iterator.current;
    TRecurrenceRangeOptions &range = manager.range();
    if (range.kind() == trrEndAfterNOccurrences && range.count() >= 2)
        range.setCount(range.count() - 1);
    range.setStart(day);

    next.isRecurrence = true;
    next.beginDate = TOvDateTime(day + offset);
    next.endDate = TOvDateTime(day + offset + duration);
    next.recurrenceData = manager.saveToBytes();
    if (next.recurrenceData.isEmpty())
        throw TOvError(QStringLiteral("The recurrence pattern cannot be stored: no XML document is set."));
    const TOvCalendarEventRecurrence calendar = TOvCalendarEventRecurrence::fromManager(&manager);
    next.actualStart = calendar.actualStart.value_or(0);
    next.actualFinish = calendar.actualFinish.value_or(0);
    next.recurrenceInfo = calendar.recurrenceInfo.value_or(QByteArray());
    return next;
}
