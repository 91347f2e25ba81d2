#pragma once

#include "domain/common/ArchXML.h"
#include "domain/recurrence/RecurrenceTypes.h"
#include "shared/OvError.h"

#include <QString>

// Day arithmetic and stored-value helpers shared by the rules; for the sources of this folder.
namespace RecurrenceCalendar {
struct TCivil
{
    int year = 0;
    int month = 0;
    int day = 0;
};

inline constexpr qint64 LastMonthIndex = 9999 * 12 + 11;

inline qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

inline qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

inline TCivil civil(qint64 day)
{
    TCivil c;
    TOvDateTime::dateOfDay(day).getDate(&c.year, &c.month, &c.day);
    return c;
}

inline qint64 dayOf(int year, int month, int day)
{
    return TOvDateTime::dayNumber(QDate(year, month, day));
}

inline int daysInMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

inline qint64 monthIndex(const TCivil &c)
{
    return qint64(c.year) * 12 + (c.month - 1);
}

inline qint64 monthIndexOf(qint64 day)
{
    return monthIndex(civil(day));
}

// The first day of the month with that index.
inline qint64 monthStart(qint64 index)
{
    return dayOf(int(floorDiv(index, 12)), int(floorMod(index, 12)) + 1, 1);
}

inline qint64 mondayOf(qint64 day)
{
    return day - (recurrenceDayOfWeek(TRDay(day)) - 1);
}

inline int effectiveInterval(int value)
{
    return value < 1 ? 1 : value;
}

inline int clampedScan(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, RecurrenceLastDay));
}

// Day D of a month, or its last day when the month is shorter.
inline qint64 dayOrLast(int year, int month, int day)
{
    return dayOf(year, month, std::min(day, daysInMonth(year, month)));
}

inline int storedInt(const TArchXML &values, const QString &name)
{
    return int(std::clamp<qint64>(values.readInteger(name), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// Takes the wide value, so a stored number beyond int cannot wrap into the range.
inline void checkMonth(qint64 month)
{
    if (month < 1 || month > 12)
        throw TOvError(QStringLiteral("Range check error: month %1 is not between 1 and 12").arg(month));
}

inline TRMonthKind storedMonth(const TArchXML &values)
{
    const qint64 month = values.readInteger(QStringLiteral("Month"));
    checkMonth(month);
    return TRMonthKind(month);
}

inline QString prefixWord(TROrderPrefixKind prefix)
{
    switch (prefix) {
    case troFirst:
        return QStringLiteral("first");
    case troSecond:
        return QStringLiteral("second");
    case troThird:
        return QStringLiteral("third");
    case troFourth:
        return QStringLiteral("fourth");
    case troLast:
        return QStringLiteral("last");
    }
    return QString();
}

inline QString everyMonths(int n)
{
    return n < 2 ? QStringLiteral("month") : QStringLiteral("%1 months").arg(n);
}

} // namespace RecurrenceCalendar
