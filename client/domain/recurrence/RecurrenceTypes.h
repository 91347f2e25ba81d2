#pragma once

#include "shared/OvDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QLocale>
#include <QString>

#include <array>
#include <initializer_list>
#include <memory>

class QIODevice;
class TArchXML;
class TRecurrenceManager;

// A day as a whole TOvDateTime day number (2024-03-05 is 45356). 0 stands for "no day".
using TRDay = int;

// Occurrences lie between 1899-12-31 (day 1) and 9999-12-31, the last day a database timestamp
// holds; a sequence that would run past that day ends there.
inline constexpr TRDay RecurrenceFirstDay = 1;
inline constexpr TRDay RecurrenceLastDay = 2958465;

// The stored numbers of these enumerations are part of the stored pattern. Their underlying type
// is int so that a stored value outside the named ones is kept as it was read.
enum TRecurrenceRuleKind : int
{
    trkDayly1 = 0, // every N days
    trkDayly2 = 1, // every working day
    trkWeekly = 2,
    trkMonthly1 = 3, // day D of every N months
    trkMonthly2 = 4, // the P-th S of every N months
    trkYearly1 = 5,  // day D of month M
    trkYearly2 = 6   // the P-th S of month M
};
inline constexpr int RecurrenceRuleKindCount = 7;

enum TRecurrenceRangeKind : int
{
    trrNoEndDate = 0,
    trrEndAfterNOccurrences = 1,
    trrEndByDate = 2
};

enum TROrderPrefixKind : int
{
    troFirst = 0,
    troSecond = 1,
    troThird = 2,
    troFourth = 3,
    troLast = 4
};

// trsW1 .. trsW7 stand for ISO days 1 (Monday) .. 7 (Sunday).
enum TRSufixKind : int
{
    trsDay = 0,
    trsWeekDay = 1,
    trsWeekendDay = 2,
    trsW1 = 3,
    trsW2 = 4,
    trsW3 = 5,
    trsW4 = 6,
    trsW5 = 7,
    trsW6 = 8,
    trsW7 = 9
};

// ISO day of the week, 1 = Monday .. 7 = Sunday.
using TRWeekDays = int;
// A month, 1..12.
using TRMonthKind = int;

// A set of days of the week in one byte: bit n stands for ISO day n, bit 0 is always clear.
class TRWeekDaysSet
{
public:
    constexpr TRWeekDaysSet() = default;
    constexpr explicit TRWeekDaysSet(quint8 bits) : m_bits(bits & AllDays) {}
    constexpr TRWeekDaysSet(std::initializer_list<TRWeekDays> days)
    {
        for (const TRWeekDays day : days)
            insert(day);
    }

    static constexpr quint8 AllDays = 0xFE;

    constexpr bool contains(TRWeekDays day) const { return day >= 1 && day <= 7 && (m_bits >> day) & 1; }
    constexpr void insert(TRWeekDays day)
    {
        if (day >= 1 && day <= 7)
            m_bits |= quint8(1u << day);
    }
    constexpr void remove(TRWeekDays day)
    {
        if (day >= 1 && day <= 7)
            m_bits &= quint8(~(1u << day));
    }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr bool isAll() const { return m_bits == AllDays; }
    constexpr quint8 toByte() const { return m_bits; }
    constexpr bool operator==(const TRWeekDaysSet &) const = default;

    // Seven characters, the n-th "1" when day n is in the set ("0000011" for the weekend).
    QString toText() const;
    // Reads the first seven characters; throws TOvError (a range error) on a shorter text.
    static TRWeekDaysSet fromText(const QString &text);

private:
    quint8 m_bits = 0;
};

// ISO day of the week of a day number.
TRWeekDays recurrenceDayOfWeek(TRDay day);

// The day of day's month that the prefix and day kind pick, 0 when the month has none (see the
// rules below); weekend days decide what working and weekend days are.
TRDay nthDayOfMonth(TROrderPrefixKind prefix, TRSufixKind sufix, TRWeekDaysSet weekendDays, TRDay day);

// One walk over the occurrences of a rule.
struct TRecurrenceIterator
{
    const class TRecurrenceBaseRule *rule = nullptr;
    TRDay current = 0;
    int index = 0;          // 0 for the first occurrence
    TRDay first = 0;        // the intervals of every N days, weeks or months count from here
    bool exhausted = false; // no further occurrence before the last day the calendar holds
};

// From when to until when a pattern yields days.
class TRecurrenceRangeOptions
{
public:
    explicit TRecurrenceRangeOptions(TRDay today) : m_start(today), m_endDate(today) {}

    TRDay start() const { return m_start; }
    QDate startDate() const;
    // Only the date part of what is assigned is kept.
    void setStart(TRDay day) { m_start = day; }
    void setStart(QDate date);
    void setStart(const QDateTime &dateTime) { setStart(dateTime.date()); }
    void setStart(TOvDateTime value) { m_start = value.day(); }

    TRecurrenceRangeKind kind() const { return m_kind; }
    void setKind(TRecurrenceRangeKind kind) { m_kind = kind; }

    // Setting 0 or less stores 1.
    int count() const { return m_count; }
    void setCount(int count) { m_count = count < 1 ? 1 : count; }

    TRDay endDate() const { return m_endDate; }
    QDate endDateValue() const;
    void setEndDate(TRDay day) { m_endDate = day; }
    void setEndDate(QDate date);
    void setEndDate(const QDateTime &dateTime) { setEndDate(dateTime.date()); }
    void setEndDate(TOvDateTime value) { m_endDate = value.day(); }

    // Whether the range ends, by a count or by a date.
    bool hasEnd() const { return m_kind == trrEndAfterNOccurrences || m_kind == trrEndByDate; }

    void assign(const TRecurrenceRangeOptions &other);
    // A stored count is taken as it stands, without the correction of setCount.
    void setStoredCount(int count) { m_count = count; }

private:
    TRDay m_start;
    TRecurrenceRangeKind m_kind = trrNoEndDate;
    int m_count = 1;
    TRDay m_endDate;
};
