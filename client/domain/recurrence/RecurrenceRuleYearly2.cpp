#include "domain/recurrence/RecurrenceRuleYearly2.h"

#include "domain/common/ArchXML.h"
#include "domain/recurrence/RecurrenceCalendar.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvError.h"

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace RecurrenceCalendar;

void TRecurrenceRuleYearly2::setMonth(TRMonthKind month)
{
    checkMonth(month);
    m_month = month;
}

void TRecurrenceRuleYearly2::assignRule(const TRecurrenceBaseRule &source)
{
    if (const auto *rule = dynamic_cast<const TRecurrenceRuleYearly2 *>(&source)) {
        m_month = rule->m_month;
        m_prefix = rule->m_prefix;
        m_sufix = rule->m_sufix;
    }
}

bool TRecurrenceRuleYearly2::isOccurrence(TRDay day, TRDay) const
{
    if (civil(day).month != m_month)
        return false;
    return day == nthDayOfMonth(m_prefix, m_sufix, weekendDays(), day);
}

qint64 TRecurrenceRuleYearly2::findNext(TRDay after, TRDay, bool) const
{
    const TRWeekDaysSet weekend = weekendDays();
    const qint64 day = qint64(after) + 1;
    for (int year = civil(day).year; year <= 9999; ++year) {
        const qint64 candidate = nthDayOfMonth(m_prefix, m_sufix, weekend, TRDay(dayOf(year, m_month, 1)));
        if (candidate != 0 && candidate >= day)
            return candidate;
    }
    return 0;
}

void TRecurrenceRuleYearly2::saveRule(TArchXML &values) const
{
    values.writeInteger(QStringLiteral("Month"), m_month);
    values.writeInteger(QStringLiteral("Prefix"), m_prefix);
    values.writeInteger(QStringLiteral("Sufix"), m_sufix);
}

void TRecurrenceRuleYearly2::loadRule(const TArchXML &values)
{
    m_month = storedMonth(values);
    m_prefix = TROrderPrefixKind(storedInt(values, QStringLiteral("Prefix")));
    m_sufix = TRSufixKind(storedInt(values, QStringLiteral("Sufix")));
}

QString TRecurrenceRuleYearly2::describe() const
{
    return QStringLiteral("Occurs the ") + orderText() + QStringLiteral(" of every ") + monthName(m_month);
}
