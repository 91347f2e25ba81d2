#include "domain/recurrence/RecurrenceTypes.h"

#include "domain/common/ArchXML.h"
#include "domain/recurrence/RecurrenceCalendar.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvError.h"

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace RecurrenceCalendar;

QString TRWeekDaysSet::toText() const
{
    QString text(7, QLatin1Char('0'));
    for (TRWeekDays day = 1; day <= 7; ++day) {
        if (contains(day))
            text[day - 1] = QLatin1Char('1');
    }
    return text;
}

TRWeekDaysSet TRWeekDaysSet::fromText(const QString &text)
{
    if (text.size() < 7)
        throw TOvError(
            QStringLiteral("Range check error: the day set '%1' has fewer than seven days").arg(text));
    TRWeekDaysSet set;
    for (TRWeekDays day = 1; day <= 7; ++day) {
        if (text.at(day - 1) == QLatin1Char('1'))
            set.insert(day);
    }
    return set;
}

TRWeekDays recurrenceDayOfWeek(TRDay day)
{
    // Day 0, 1899-12-30, was a Saturday.
    return TRWeekDays(floorMod(qint64(day) + 5, 7) + 1);
}

TRDay nthDayOfMonth(TROrderPrefixKind prefix, TRSufixKind sufix, TRWeekDaysSet weekendDays, TRDay day)
{
    const TCivil c = civil(day);
    const qint64 first = qint64(day) - (c.day - 1);
    const qint64 last = first + daysInMonth(c.year, c.month) - 1;

    if (sufix == trsDay) {
        if (prefix == troLast)
            return TRDay(last);
        const qint64 n = qint64(prefix) + 1;
        return (n >= 1 && first + n - 1 <= last) ? TRDay(first + n - 1) : 0;
    }

    TRWeekDaysSet candidates;
    if (sufix == trsWeekDay)
        candidates = TRWeekDaysSet(quint8(~weekendDays.toByte()));
    else if (sufix == trsWeekendDay)
        candidates = weekendDays;
    else if (sufix >= trsW1 && sufix <= trsW7)
        candidates = {TRWeekDays(sufix - 2)};
    else
        return 0;

    if (prefix == troLast) {
        for (qint64 d = last; d >= first; --d) {
            if (candidates.contains(recurrenceDayOfWeek(TRDay(d))))
                return TRDay(d);
        }
        return 0;
    }
    const qint64 wanted = qint64(prefix) + 1;
    if (wanted < 1)
        return 0;
    qint64 found = 0;
    for (qint64 d = first; d <= last; ++d) {
        if (candidates.contains(recurrenceDayOfWeek(TRDay(d))) && ++found == wanted)
            return TRDay(d);
    }
    return 0;
}

QDate TRecurrenceRangeOptions::startDate() const
{
    return TOvDateTime::dateOfDay(m_start);
}

void TRecurrenceRangeOptions::setStart(QDate date)
{
    m_start = TOvDateTime::dayNumber(date);
}

QDate TRecurrenceRangeOptions::endDateValue() const
{
    return TOvDateTime::dateOfDay(m_endDate);
}

void TRecurrenceRangeOptions::setEndDate(QDate date)
{
    m_endDate = TOvDateTime::dayNumber(date);
}

void TRecurrenceRangeOptions::assign(const TRecurrenceRangeOptions &other)
{
    m_start = other.m_start;
    m_kind = other.m_kind;
    m_count = other.m_count;
    m_endDate = other.m_endDate;
}
