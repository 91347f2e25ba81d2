#include "domain/recurrence/RecurrenceRuleMonthly2.h"

#include "domain/common/ArchXML.h"
#include "domain/recurrence/RecurrenceCalendar.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvError.h"

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace RecurrenceCalendar;

void TRecurrenceRuleMonthly2::assignRule(const TRecurrenceBaseRule &source)
{
    if (const auto *rule = dynamic_cast<const TRecurrenceRuleMonthly2 *>(&source)) {
        m_everyNMonth = rule->m_everyNMonth;
        m_prefix = rule->m_prefix;
        m_sufix = rule->m_sufix;
    }
}

bool TRecurrenceRuleMonthly2::isOccurrence(TRDay day, TRDay first) const
{
    if (floorMod(monthIndexOf(day) - monthIndexOf(first), effectiveInterval(m_everyNMonth)) != 0)
        return false;
    return day == nthDayOfMonth(m_prefix, m_sufix, weekendDays(), day);
}

int TRecurrenceRuleMonthly2::scanPeriod() const
{
    return clampedScan(31 * qint64(effectiveInterval(m_everyNMonth)) + 1);
}

qint64 TRecurrenceRuleMonthly2::findNext(TRDay after, TRDay first, bool ignoreInterval) const
{
    const qint64 n = ignoreInterval ? 1 : effectiveInterval(m_everyNMonth);
    const TRWeekDaysSet weekend = weekendDays();
    const qint64 day = qint64(after) + 1;
    qint64 index = monthIndexOf(day);
    const qint64 rest = floorMod(index - monthIndexOf(first), n);
    if (rest != 0)
        index += n - rest;
    for (; index <= LastMonthIndex; index += n) {
        const qint64 candidate = nthDayOfMonth(m_prefix, m_sufix, weekend, TRDay(monthStart(index)));
        if (candidate != 0 && candidate >= day)
            return candidate;
    }
    return 0;
}

void TRecurrenceRuleMonthly2::saveRule(TArchXML &values) const
{
    values.writeInteger(QStringLiteral("EveryNMonth"), m_everyNMonth);
    values.writeInteger(QStringLiteral("Prefix"), m_prefix);
    values.writeInteger(QStringLiteral("Sufix"), m_sufix);
}

void TRecurrenceRuleMonthly2::loadRule(const TArchXML &values)
{
    m_everyNMonth = storedInt(values, QStringLiteral("EveryNMonth"));
    m_prefix = TROrderPrefixKind(storedInt(values, QStringLiteral("Prefix")));
    m_sufix = TRSufixKind(storedInt(values, QStringLiteral("Sufix")));
}

QString TRecurrenceRuleMonthly2::describe() const
{
    return QStringLiteral("Occurs the ") + orderText() + QStringLiteral(" of every ") +
           everyMonths(m_everyNMonth);
}
