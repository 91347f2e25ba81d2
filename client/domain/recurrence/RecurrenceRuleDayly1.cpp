#include "domain/recurrence/RecurrenceRuleDayly1.h"

#include "domain/common/ArchXML.h"
#include "domain/recurrence/RecurrenceCalendar.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvError.h"

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace RecurrenceCalendar;

void TRecurrenceRuleDayly1::assignRule(const TRecurrenceBaseRule &source)
{
    if (const auto *rule = dynamic_cast<const TRecurrenceRuleDayly1 *>(&source))
        m_everyNDay = rule->m_everyNDay;
}

bool TRecurrenceRuleDayly1::isOccurrence(TRDay day, TRDay first) const
{
    return floorMod(qint64(day) - first, effectiveInterval(m_everyNDay)) == 0;
}

int TRecurrenceRuleDayly1::scanPeriod() const
{
    return effectiveInterval(m_everyNDay);
}

qint64 TRecurrenceRuleDayly1::findNext(TRDay after, TRDay first, bool ignoreInterval) const
{
    const qint64 day = qint64(after) + 1;
    const int n = ignoreInterval ? 1 : effectiveInterval(m_everyNDay);
    if (n == 1)
        return day;
    const qint64 rest = floorMod(day - first, n);
    return rest == 0 ? day : day + (n - rest);
}

TRDay TRecurrenceRuleDayly1::lastOccurrenceFrom(TRDay first) const
{
    // Every N days: the last day follows from the count or the end date directly.
    const TRecurrenceRangeOptions &range = this->range();
    const qint64 n = effectiveInterval(m_everyNDay);
    qint64 limit = RecurrenceLastDay;
    if (range.kind() == trrEndAfterNOccurrences)
        limit = std::min<qint64>(limit, first + (qint64(range.count()) - 1) * n);
    else
        limit = std::min<qint64>(limit, range.endDate());
    return TRDay(first + (limit - first) / n * n);
}

void TRecurrenceRuleDayly1::saveRule(TArchXML &values) const
{
    values.writeInteger(QStringLiteral("EveryNDay"), m_everyNDay);
}

void TRecurrenceRuleDayly1::loadRule(const TArchXML &values)
{
    m_everyNDay = storedInt(values, QStringLiteral("EveryNDay"));
}

QString TRecurrenceRuleDayly1::describe() const
{
    if (m_everyNDay < 2)
        return QStringLiteral("Occurs every day");
    return QStringLiteral("Occurs every %1 days").arg(m_everyNDay);
}
