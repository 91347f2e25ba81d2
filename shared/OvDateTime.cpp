#include "shared/OvDateTime.h"

#include <cmath>

namespace {
// Julian day number of 1899-12-30, day 0.
constexpr qint64 JulianDayOfZero = 2415019;
constexpr qint64 MSecsPerDay = 86400000;

// Splits a value into its day and the milliseconds of the day, rounding to the nearest
// millisecond so that values written from whole seconds read back exactly.
void split(double value, qint64 &day, qint64 &msecs)
{
    double whole = 0.0;
    const double fraction = std::modf(value, &whole);
    day = static_cast<qint64>(whole);
    msecs = std::llround(std::fabs(fraction) * MSecsPerDay);
    if (msecs >= MSecsPerDay) {
        // A fraction that rounds up to a whole day is the next midnight; the fraction counts
        // forward in time on both sides of day 0.
        msecs = 0;
        day += 1;
    }
}
} // namespace

TOvDateTime TOvDateTime::fromDate(QDate date)
{
    return TOvDateTime(date.isValid() ? double(dayNumber(date)) : 0.0);
}

TOvDateTime TOvDateTime::fromDateTime(const QDateTime &dateTime)
{
    return fromDateTime(dateTime.date(), dateTime.time());
}

TOvDateTime TOvDateTime::fromDateTime(QDate date, QTime time)
{
    if (!date.isValid())
        return TOvDateTime();
    const double day = dayNumber(date);
    const double fraction = fromTime(time);
    return TOvDateTime(day < 0 ? day - fraction : day + fraction);
}

double TOvDateTime::fromTime(QTime time)
{
    return time.isValid() ? double(time.msecsSinceStartOfDay()) / MSecsPerDay : 0.0;
}

int TOvDateTime::dayNumber(QDate date)
{
    return static_cast<int>(date.toJulianDay() - JulianDayOfZero);
}

QDate TOvDateTime::dateOfDay(qint64 day)
{
    return QDate::fromJulianDay(day + JulianDayOfZero);
}

int TOvDateTime::day() const
{
    qint64 day = 0, msecs = 0;
    split(m_value, day, msecs);
    return static_cast<int>(day);
}

double TOvDateTime::timeFraction() const
{
    qint64 day = 0, msecs = 0;
    split(m_value, day, msecs);
    return double(msecs) / MSecsPerDay;
}

QDate TOvDateTime::date() const
{
    return dateOfDay(day());
}

QTime TOvDateTime::time() const
{
    qint64 day = 0, msecs = 0;
    split(m_value, day, msecs);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
}

QDateTime TOvDateTime::toDateTime() const
{
    return QDateTime(date(), time());
}
