#include "domain/recurrence/RecurrenceRuleWeekly.h"

#include "domain/common/ArchXML.h"
#include "domain/recurrence/RecurrenceCalendar.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvError.h"

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace RecurrenceCalendar;

void TRecurrenceRuleWeekly::assignRule(const TRecurrenceBaseRule &source)
{
    if (const auto *rule = dynamic_cast<const TRecurrenceRuleWeekly *>(&source)) {
        m_everyNWeek = rule->m_everyNWeek;
        m_weekDays = rule->m_weekDays;
    }
}

bool TRecurrenceRuleWeekly::isOccurrence(TRDay day, TRDay first) const
{
    if (!m_weekDays.contains(recurrenceDayOfWeek(day)))
        return false;
    const qint64 weeks = (mondayOf(day) - mondayOf(first)) / 7;
    return floorMod(weeks, effectiveInterval(m_everyNWeek)) == 0;
}

int TRecurrenceRuleWeekly::scanPeriod() const
{
    return clampedScan(7 * qint64(effectiveInterval(m_everyNWeek)) + 1);
}

qint64 TRecurrenceRuleWeekly::findNext(TRDay after, TRDay first, bool ignoreInterval) const
{
    if (m_weekDays.isEmpty())
        return 0;
    const qint64 n = ignoreInterval ? 1 : effectiveInterval(m_everyNWeek);
    const qint64 firstMonday = mondayOf(first);
    qint64 day = qint64(after) + 1;
    while (day <= RecurrenceLastDay) {
        const qint64 monday = mondayOf(day);
        const qint64 rest = floorMod((monday - firstMonday) / 7, n);
        if (rest != 0) {
            day = monday + 7 * (n - rest);
            continue;
        }
        for (qint64 d = day; d <= monday + 6; ++d) {
            if (m_weekDays.contains(recurrenceDayOfWeek(TRDay(d))))
                return d;
        }
        day = monday + 7 * n;
    }
    return 0;
}

void TRecurrenceRuleWeekly::saveRule(TArchXML &values) const
{
    values.writeInteger(QStringLiteral("EveryNWeek"), m_everyNWeek);
    values.writeText(QStringLiteral("WeekDays"), m_weekDays.toText());
}

void TRecurrenceRuleWeekly::loadRule(const TArchXML &values)
{
    m_everyNWeek = storedInt(values, QStringLiteral("EveryNWeek"));
    m_weekDays = TRWeekDaysSet::fromText(values.readText(QStringLiteral("WeekDays")));
}

QString TRecurrenceRuleWeekly::describe() const
{
    QString text = QStringLiteral("Occurs every ");
    if (m_everyNWeek > 1)
        text += QStringLiteral("%1 weeks on ").arg(m_everyNWeek);
    QStringList names;
    for (TRWeekDays day = 1; day <= 7; ++day) {
        if (m_weekDays.contains(day))
            names << dayName(day);
    }
    QString list = names.join(QLatin1Char(','));
    if (names.size() > 1) {
        const qsizetype comma = list.lastIndexOf(QLatin1Char(','));
        list.replace(comma, 1, QStringLiteral(" and "));
    }
    return text + list;
}
