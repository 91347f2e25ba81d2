#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <compare>

// A point in time as a count of days since 1899-12-30 00:00, the time of day being the fraction
// (2024-03-05 is 45356, 2024-03-05 18:00 is 45356.75). Durations, lead times and stored day
// numbers use this form. Before day 0 the whole part counts days back and the fraction still
// counts forward from midnight, so -1.25 is 1899-12-29 06:00.
class TOvDateTime
{
public:
    constexpr TOvDateTime() = default;
    constexpr explicit TOvDateTime(double value) : m_value(value) {}

    static TOvDateTime fromDate(QDate date);
    // The wall-clock date and time of the value, without any time-zone conversion.
    static TOvDateTime fromDateTime(const QDateTime &dateTime);
    static TOvDateTime fromDateTime(QDate date, QTime time);
    // A time of day as a fraction of a day (18:00 is 0.75).
    static double fromTime(QTime time);

    // Whole-day numbers without a time part.
    static int dayNumber(QDate date);
    static QDate dateOfDay(qint64 day);

    constexpr double value() const { return m_value; }
    // The day the value falls on (the whole part, truncated towards zero).
    int day() const;
    // The time of day as a fraction of a day, 0 <= fraction < 1.
    double timeFraction() const;

    QDate date() const;
    QTime time() const;
    // Local wall-clock date and time.
    QDateTime toDateTime() const;

    constexpr TOvDateTime operator+(double days) const { return TOvDateTime(m_value + days); }
    constexpr TOvDateTime operator-(double days) const { return TOvDateTime(m_value - days); }
    constexpr double operator-(TOvDateTime other) const { return m_value - other.m_value; }
    constexpr auto operator<=>(const TOvDateTime &) const = default;

private:
    double m_value = 0.0;
};

// The name under which day-fraction arithmetic is usually discussed.
using TDateTime = TOvDateTime;
