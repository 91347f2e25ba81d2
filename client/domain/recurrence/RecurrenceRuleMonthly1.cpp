#include "domain/recurrence/RecurrenceRuleMonthly1.h"

#include "domain/common/ArchXML.h"
#include "domain/recurrence/RecurrenceCalendar.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvError.h"

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace RecurrenceCalendar;

void TRecurrenceRuleMonthly1::assignRule(const TRecurrenceBaseRule &source)
{
    if (const auto *rule = dynamic_cast<const TRecurrenceRuleMonthly1 *>(&source)) {
        m_everyNMonth = rule->m_everyNMonth;
        m_atDay = rule->m_atDay;
    }
}

bool TRecurrenceRuleMonthly1::isOccurrence(TRDay day, TRDay first) const
{
    const TCivil c = civil(day);
    const int length = daysInMonth(c.year, c.month);
    if (c.day != m_atDay && !(length < m_atDay && c.day == length))
        return false;
    return floorMod(monthIndex(c) - monthIndexOf(first), effectiveInterval(m_everyNMonth)) == 0;
}

qint64 TRecurrenceRuleMonthly1::findNext(TRDay after, TRDay first, bool ignoreInterval) const
{
    if (m_atDay < 1)
        return 0;
    const qint64 n = ignoreInterval ? 1 : effectiveInterval(m_everyNMonth);
    const qint64 day = qint64(after) + 1;
    qint64 index = monthIndexOf(day);
    const qint64 rest = floorMod(index - monthIndexOf(first), n);
    if (rest != 0)
        index += n - rest;
    for (; index <= LastMonthIndex; index += n) {
        const int year = int(floorDiv(index, 12));
        const int month = int(floorMod(index, 12)) + 1;
        const qint64 candidate = dayOrLast(year, month, m_atDay);
        if (candidate >= day)
            return candidate;
    }
    return 0;
}

void TRecurrenceRuleMonthly1::saveRule(TArchXML &values) const
{
    values.writeInteger(QStringLiteral("EveryNMonth"), m_everyNMonth);
    values.writeInteger(QStringLiteral("atDay"), m_atDay);
}

void TRecurrenceRuleMonthly1::loadRule(const TArchXML &values)
{
    m_everyNMonth = storedInt(values, QStringLiteral("EveryNMonth"));
    m_atDay = storedInt(values, QStringLiteral("atDay"));
}

QString TRecurrenceRuleMonthly1::describe() const
{
    return QStringLiteral("Occurs day %1 of every ").arg(m_atDay) + everyMonths(m_everyNMonth);
}
