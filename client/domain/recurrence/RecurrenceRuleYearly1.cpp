#include "domain/recurrence/RecurrenceRuleYearly1.h"

#include "domain/common/ArchXML.h"
#include "domain/recurrence/RecurrenceCalendar.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvError.h"

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace RecurrenceCalendar;

void TRecurrenceRuleYearly1::setMonth(TRMonthKind month)
{
    checkMonth(month);
    m_month = month;
}

void TRecurrenceRuleYearly1::assignRule(const TRecurrenceBaseRule &source)
{
    if (const auto *rule = dynamic_cast<const TRecurrenceRuleYearly1 *>(&source)) {
        m_day = rule->m_day;
        m_month = rule->m_month;
    }
}

bool TRecurrenceRuleYearly1::isValid() const
{
    // 29 February is valid (it falls on the 28th in other years), 30 February is not.
    return m_month >= 1 && m_month <= 12 && m_day >= 1 && m_day <= daysInMonth(2000, m_month);
}

bool TRecurrenceRuleYearly1::isOccurrence(TRDay day, TRDay) const
{
    const TCivil c = civil(day);
    if (c.month != m_month)
        return false;
    const int length = daysInMonth(c.year, c.month);
    return c.day == m_day || (length < m_day && c.day == length);
}

qint64 TRecurrenceRuleYearly1::findNext(TRDay after, TRDay, bool) const
{
    if (!isValid())
        return 0;
    const qint64 day = qint64(after) + 1;
    for (int year = civil(day).year; year <= 9999; ++year) {
        const qint64 candidate = dayOrLast(year, m_month, m_day);
        if (candidate >= day)
            return candidate;
    }
    return 0;
}

void TRecurrenceRuleYearly1::saveRule(TArchXML &values) const
{
    values.writeInteger(QStringLiteral("Day"), m_day);
    values.writeInteger(QStringLiteral("Month"), m_month);
}

void TRecurrenceRuleYearly1::loadRule(const TArchXML &values)
{
    m_day = storedInt(values, QStringLiteral("Day"));
    m_month = storedMonth(values);
}

QString TRecurrenceRuleYearly1::describe() const
{
    return QStringLiteral("Occurs every %1 %2").arg(monthName(m_month)).arg(m_day);
}
