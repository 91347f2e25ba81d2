#include "domain/recurrence/RecurrenceRuleDayly2.h"

#include "domain/common/ArchXML.h"
#include "domain/recurrence/RecurrenceCalendar.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvError.h"

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace RecurrenceCalendar;

bool TRecurrenceRuleDayly2::isValid() const
{
    return !weekendDays().isAll();
}

bool TRecurrenceRuleDayly2::isOccurrence(TRDay day, TRDay) const
{
    return !weekendDays().contains(recurrenceDayOfWeek(day));
}

qint64 TRecurrenceRuleDayly2::findNext(TRDay after, TRDay, bool) const
{
    const TRWeekDaysSet weekend = weekendDays();
    for (qint64 day = qint64(after) + 1; day <= qint64(after) + 7; ++day) {
        if (!weekend.contains(recurrenceDayOfWeek(TRDay(day))))
            return day;
    }
    return 0;
}

QString TRecurrenceRuleDayly2::describe() const
{
    return QStringLiteral("Occurs every weekday");
}
