#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvDateTime.h"
#include "shared/OvError.h"
#include "tests/support/OvGTest.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace {

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QDate Today(2024, 3, 5); // a Tuesday

int dayOf(QDate date)
{
    return TOvDateTime::dayNumber(date);
}

QString iso(int day)
{
    return day == 0 ? QStringLiteral("none") : TOvDateTime::dateOfDay(day).toString(Qt::ISODate);
}

std::vector<QString> isoList(const std::vector<int> &days)
{
    std::vector<QString> list;
    for (const int day : days)
        list.push_back(iso(day));
    return list;
}

// Walks the engine's sequence; at most `limit` days for a series without end.
std::vector<int> engineSequence(const TRecurrenceManager &manager, size_t limit)
{
    std::vector<int> days;
    const TRecurrenceBaseRule &rule = manager.activeRule();
    TRecurrenceIterator iterator;
    rule.initIterator(iterator);
    if (rule.eof(iterator))
        return days;
    days.push_back(iterator.current);
    while (days.size() < limit && rule.next(iterator))
        days.push_back(iterator.current);
    return days;
}

// ---------------------------------------------------------------------------------------------
// An independent model of the pattern, walked one day at a time on QDate as the rules read.

struct TRefPattern
{
    int kind = 0;
    int interval = 1; // every N days, weeks or months
    QList<int> weekDays{1};
    int atDay = 1; // Monthly1's day, Yearly1's day
    int prefix = 0;
    int sufix = 0;
    int month = 1;
    QList<int> weekend{6, 7};
    int rangeKind = 0;
    int count = 1;
    QDate start = Today;
    QDate end = Today;
};

QList<int> effectiveWeekend(QList<int> weekend)
{
    if (weekend.size() == 7)
        weekend.removeAll(1);
    return weekend;
}

int monthDistance(QDate a, QDate b)
{
    return (a.year() * 12 + a.month()) - (b.year() * 12 + b.month());
}

// The day of the month the prefix and day kind pick, or a null date.
QDate refNth(int prefix, int sufix, const QList<int> &weekend, QDate inMonth)
{
    const QDate first(inMonth.year(), inMonth.month(), 1);
    const QDate last(inMonth.year(), inMonth.month(), inMonth.daysInMonth());
    if (sufix == 0)
        return prefix == 4 ? last : first.addDays(prefix);
    QList<int> set;
    for (int d = 1; d <= 7; ++d) {
        const bool weekendDay = weekend.contains(d);
        if ((sufix == 1 && !weekendDay) || (sufix == 2 && weekendDay) || (sufix >= 3 && sufix - 2 == d))
            set << d;
    }
    if (prefix == 4) {
        for (QDate d = last; d >= first; d = d.addDays(-1)) {
            if (set.contains(d.dayOfWeek()))
                return d;
        }
        return QDate();
    }
    int found = 0;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        if (set.contains(d.dayOfWeek()) && found++ == prefix)
            return d;
    }
    return QDate();
}

bool refValid(const TRefPattern &p)
{
    const QList<int> weekend = effectiveWeekend(p.weekend);
    switch (p.kind) {
    case 1:
        return weekend.size() < 7;
    case 2:
        return !p.weekDays.isEmpty();
    case 4:
    case 6:
        return !((p.sufix == 1 && weekend.size() == 7) || (p.sufix == 2 && weekend.isEmpty()));
    case 5:
        return p.atDay <= QDate(2000, p.month, 1).daysInMonth();
    default:
        return true;
    }
}

bool refIsOccurrence(const TRefPattern &p, QDate day, QDate first)
{
    const QList<int> weekend = effectiveWeekend(p.weekend);
    const bool dayOrLast =
        day.day() == p.atDay || (day.daysInMonth() < p.atDay && day.day() == day.daysInMonth());
    switch (p.kind) {
    case 0:
        return first.daysTo(day) % p.interval == 0;
    case 1:
        return !weekend.contains(day.dayOfWeek());
    case 2: {
        const QDate mondayFirst = first.addDays(1 - first.dayOfWeek());
        const QDate mondayDay = day.addDays(1 - day.dayOfWeek());
        return p.weekDays.contains(day.dayOfWeek()) && (mondayFirst.daysTo(mondayDay) / 7) % p.interval == 0;
    }
    case 3:
        return dayOrLast && monthDistance(day, first) % p.interval == 0;
    case 4:
        return monthDistance(day, first) % p.interval == 0 && day == refNth(p.prefix, p.sufix, weekend, day);
    case 5:
        return day.month() == p.month && dayOrLast;
    case 6:
        return day.month() == p.month && day == refNth(p.prefix, p.sufix, weekend, day);
    }
    return false;
}

// The series as the rules describe it: the first fitting day on or after the start, then one
// day at a time up to the count, the end date, `limit` occurrences or `stopAfter` days past the
// first occurrence.
std::vector<QDate> refSequence(const TRefPattern &p, size_t limit, int stopAfter = 1 << 30)
{
    std::vector<QDate> days;
    if (!refValid(p))
        return days;
    QDate first = p.start;
    while (!refIsOccurrence(p, first, first))
        first = first.addDays(1);
    for (QDate day = first; days.size() < limit && first.daysTo(day) <= stopAfter; day = day.addDays(1)) {
        if (p.rangeKind == 1 && int(days.size()) >= p.count)
            break;
        if (p.rangeKind == 2 && day > p.end)
            break;
        if (refIsOccurrence(p, day, first))
            days.push_back(day);
    }
    return days;
}

int refScanPeriod(const TRefPattern &p)
{
    switch (p.kind) {
    case 0:
        return p.interval;
    case 1:
        return 14;
    case 2:
        return 7 * p.interval + 1;
    case 3:
        return 1461;
    case 4:
        return 31 * p.interval + 1;
    default:
        return 731;
    }
}

int refMinInterval(const TRefPattern &p)
{
    const std::vector<QDate> days = refSequence(p, 100000, refScanPeriod(p));
    if (days.empty())
        return 0;
    const QDate limit = days.front().addDays(refScanPeriod(p));
    int result = 0;
    for (size_t i = 1; i < days.size() && days[i] <= limit; ++i) {
        const int distance = int(days[i - 1].daysTo(days[i]));
        if (result == 0 || distance < result)
            result = distance;
    }
    return result;
}

TRWeekDaysSet setOf(const QList<int> &days)
{
    TRWeekDaysSet set;
    for (const int day : days)
        set.insert(day);
    return set;
}

void configure(TRecurrenceManager &m, const TRefPattern &p)
{
    m.setWeekendDays(setOf(p.weekend));
    m.setActiveRuleKind(TRecurrenceRuleKind(p.kind));
    m.ruleDayly1().setEveryNDay(p.interval);
    m.ruleWeekly().setEveryNWeek(p.interval);
    m.ruleWeekly().setWeekDays(setOf(p.weekDays));
    m.ruleMonthly1().setEveryNMonth(p.interval);
    m.ruleMonthly1().setAtDay(p.atDay);
    m.ruleMonthly2().setEveryNMonth(p.interval);
    m.ruleMonthly2().setPrefix(TROrderPrefixKind(p.prefix));
    m.ruleMonthly2().setSufix(TRSufixKind(p.sufix));
    m.ruleYearly1().setDay(p.atDay);
    m.ruleYearly1().setMonth(p.month);
    m.ruleYearly2().setMonth(p.month);
    m.ruleYearly2().setPrefix(TROrderPrefixKind(p.prefix));
    m.ruleYearly2().setSufix(TRSufixKind(p.sufix));
    m.range().setKind(TRecurrenceRangeKind(p.rangeKind));
    m.range().setCount(p.count);
    m.range().setStart(p.start);
    m.range().setEndDate(p.end);
}

QString describe(const TRefPattern &p)
{
    QStringList weekDays, weekend;
    for (int d : p.weekDays)
        weekDays << QString::number(d);
    for (int d : p.weekend)
        weekend << QString::number(d);
    return QStringLiteral("kind %1 interval %2 weekDays {%3} day %4 prefix %5 sufix %6 month %7 weekend {%8} "
                          "range %9 count %10 start %11 end %12")
        .arg(p.kind)
        .arg(p.interval)
        .arg(weekDays.join(','))
        .arg(p.atDay)
        .arg(p.prefix)
        .arg(p.sufix)
        .arg(p.month)
        .arg(weekend.join(','))
        .arg(p.rangeKind)
        .arg(p.count)
        .arg(p.start.toString(Qt::ISODate), p.end.toString(Qt::ISODate));
}

QList<int> randomDays(std::mt19937 &random, int minCount)
{
    QList<int> days;
    std::uniform_int_distribution<int> bit(0, 1);
    for (int d = 1; d <= 7; ++d) {
        if (bit(random))
            days << d;
    }
    while (days.size() < minCount)
        days << std::uniform_int_distribution<int>(1, 7)(random);
    return days;
}

TRefPattern randomPattern(std::mt19937 &random, int kind)
{
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    TRefPattern p;
    p.kind = kind;
    p.interval = pick(0, 4) == 0 ? pick(6, 30) : pick(1, 5);
    p.weekDays = randomDays(random, pick(0, 20) == 0 ? 0 : 1);
    // Month ends matter most: favour the days 28 to 31.
    p.atDay = pick(0, 1) ? pick(28, 31) : pick(1, 31);
    p.prefix = pick(0, 4);
    p.sufix = pick(0, 9);
    p.month = pick(1, 12);
    switch (pick(0, 5)) {
    case 0:
        p.weekend = {5, 6, 7}; // a three-day weekend
        break;
    case 1:
        p.weekend = {};
        break;
    case 2:
        p.weekend = {1, 2, 3, 4, 5, 6, 7};
        break;
    case 3:
        p.weekend = randomDays(random, 0);
        break;
    default:
        p.weekend = {6, 7};
        break;
    }
    p.rangeKind = pick(0, 2);
    p.count = pick(1, 40);
    // Around leap years, including the century years 2000 (leap) and 2100 (not leap).
    const int years[] = {1999, 2000, 2003, 2023, 2024, 2027, 2028, 2096, 2099, 2100};
    p.start = QDate(years[pick(0, 9)], pick(1, 12), 1).addDays(pick(0, 30));
    p.end = p.start.addDays(pick(0, 4) == 0 ? -pick(1, 40) : pick(0, 1500));
    return p;
}

// ---------------------------------------------------------------------------------------------

class RecurrenceRuleAgainstReference : public ::testing::TestWithParam<int>
{
};

TEST_P(RecurrenceRuleAgainstReference, YieldsTheDaysOfTheDayByDayWalk)
{
    const int kind = GetParam();
    std::mt19937 random(20240305u + unsigned(kind));
    for (int round = 0; round < 300; ++round) {
        const TRefPattern p = randomPattern(random, kind);
        SCOPED_TRACE(describe(p).toStdString());
        TRecurrenceManager manager(Today, English);
        configure(manager, p);
        const TRecurrenceBaseRule &rule = manager.activeRule();

        const std::vector<QDate> expected = refSequence(p, 60);
        std::vector<int> expectedDays;
        for (const QDate &d : expected)
            expectedDays.push_back(dayOf(d));
        ASSERT_EQ(isoList(engineSequence(manager, 60)), isoList(expectedDays));

        EXPECT_EQ(iso(rule.firstOccurrence()), iso(expected.empty() ? 0 : expectedDays.front()));
        if (p.rangeKind == 0) {
            EXPECT_EQ(rule.lastOccurrence(), 0);
        } else {
            const std::vector<QDate> all = refSequence(p, 100000);
            EXPECT_EQ(iso(rule.lastOccurrence()), iso(all.empty() ? 0 : dayOf(all.back())));
        }
        EXPECT_EQ(rule.minInterval(), refMinInterval(p));

        // The occurrence test itself, on days around the start.
        if (!expected.empty()) {
            for (int offset = -40; offset < 400; offset += 7) {
                const QDate day = expected.front().addDays(offset + round % 7);
                ASSERT_EQ(rule.isOccurrence(dayOf(day), expectedDays.front()),
                          refIsOccurrence(p, day, expected.front()))
                    << day.toString(Qt::ISODate).toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, RecurrenceRuleAgainstReference, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "Kind" + std::to_string(info.param);
                         });

// ---------------------------------------------------------------------------------------------

struct TSequenceCase
{
    const char *name;
    TRefPattern pattern;
    std::vector<QDate> expected; // the first days of the series
};

void PrintTo(const TSequenceCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecurrenceSequence : public ::testing::TestWithParam<TSequenceCase>
{
};

TEST_P(RecurrenceSequence, StartsWithTheseDays)
{
    const TSequenceCase &c = GetParam();
    TRecurrenceManager manager(Today, English);
    configure(manager, c.pattern);
    std::vector<int> expected;
    for (const QDate &d : c.expected)
        expected.push_back(dayOf(d));
    EXPECT_EQ(isoList(engineSequence(manager, c.expected.size())), isoList(expected));
}

TRefPattern pattern(int kind, QDate start)
{
    TRefPattern p;
    p.kind = kind;
    p.start = start;
    return p;
}

TRefPattern monthly1(int atDay, QDate start)
{
    TRefPattern p = pattern(3, start);
    p.atDay = atDay;
    return p;
}

TRefPattern yearly1(int day, int month, QDate start)
{
    TRefPattern p = pattern(5, start);
    p.atDay = day;
    p.month = month;
    return p;
}

TRefPattern weekly(int every, QList<int> days, QDate start)
{
    TRefPattern p = pattern(2, start);
    p.interval = every;
    p.weekDays = std::move(days);
    return p;
}

TRefPattern lastWorkingDay(QList<int> weekend, QDate start)
{
    TRefPattern p = pattern(4, start);
    p.prefix = 4;
    p.sufix = 1;
    p.weekend = std::move(weekend);
    return p;
}

TRefPattern dayly2(QList<int> weekend, QDate start)
{
    TRefPattern p = pattern(1, start);
    p.weekend = std::move(weekend);
    return p;
}

const TSequenceCase SequenceCases[] = {
    {"MonthDay31FallsOnMonthEnds",
     monthly1(31, QDate(2024, 1, 1)),
     {QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31), QDate(2024, 4, 30), QDate(2024, 5, 31)}},
    {"MonthDay31InACommonYear", monthly1(31, QDate(2023, 1, 15)), {QDate(2023, 1, 31), QDate(2023, 2, 28)}},
    {"February29FallsOn28thInCommonYears",
     yearly1(29, 2, QDate(2023, 6, 1)),
     {QDate(2024, 2, 29), QDate(2025, 2, 28), QDate(2026, 2, 28), QDate(2027, 2, 28), QDate(2028, 2, 29)}},
    {"Year2100IsNoLeapYear", yearly1(29, 2, QDate(2099, 3, 1)), {QDate(2100, 2, 28), QDate(2101, 2, 28)}},
    {"Every7WeeksOnMonday49DaysApart",
     weekly(7, {1}, QDate(2024, 3, 5)),
     {QDate(2024, 3, 11), QDate(2024, 4, 29), QDate(2024, 6, 17)}},
    {"Every2WeeksCountsFromTheFirstWeeksMonday",
     weekly(2, {1, 3, 5}, QDate(2024, 3, 6)),
     {QDate(2024, 3, 6), QDate(2024, 3, 8), QDate(2024, 3, 18), QDate(2024, 3, 20), QDate(2024, 3, 22)}},
    // Friday to Sunday off: the last working day is the last Monday to Thursday.
    {"LastWorkingDayWithAThreeDayWeekend",
     lastWorkingDay({5, 6, 7}, QDate(2024, 1, 1)),
     {QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 28), QDate(2024, 4, 30), QDate(2024, 5, 30),
      QDate(2024, 6, 27)}},
    // Seven weekend days keep Monday a working day.
    {"AllDaysWeekendLeavesMondays",
     dayly2({1, 2, 3, 4, 5, 6, 7}, QDate(2024, 3, 5)),
     {QDate(2024, 3, 11), QDate(2024, 3, 18), QDate(2024, 3, 25)}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecurrenceSequence, ::testing::ValuesIn(SequenceCases),
                         [](const ::testing::TestParamInfo<TSequenceCase> &info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------

TEST(RecurrenceManagerTest, NewPatternIsEveryDayFromToday)
{
    TRecurrenceManager manager(Today, English);
    EXPECT_EQ(manager.activeRuleKind(), trkDayly1);
    EXPECT_EQ(manager.weekendDays().toByte(), 192);
    EXPECT_EQ(manager.range().start(), dayOf(Today));
    EXPECT_EQ(manager.text(),
              QStringLiteral("Occurs every day effective ") + English.toString(Today, QLocale::ShortFormat));
}

TEST(RecurrenceManagerTest, Every2DaysFromWednesdayThreeTimesEndsOnSunday)
{
    TRecurrenceManager manager(Today, English);
    manager.ruleDayly1().setEveryNDay(2);
    manager.range().setStart(QDate(2024, 3, 6));
    manager.range().setKind(trrEndAfterNOccurrences);
    manager.range().setCount(3);
    EXPECT_EQ(isoList(engineSequence(manager, 10)),
              (std::vector<QString>{"2024-03-06", "2024-03-08", "2024-03-10"}));
    EXPECT_EQ(iso(manager.activeRule().lastOccurrence()), QStringLiteral("2024-03-10"));
    EXPECT_EQ(manager.text(), QStringLiteral("Occurs every 2 days effective %1 until %2")
                                  .arg(English.toString(QDate(2024, 3, 6), QLocale::ShortFormat),
                                       English.toString(QDate(2024, 3, 10), QLocale::ShortFormat)));
}

TEST(RecurrenceManagerTest, EndDateBeforeTheFirstOccurrenceGivesAnEmptySeries)
{
    TRecurrenceManager manager(Today, English);
    manager.setActiveRuleKind(trkWeekly);
    manager.ruleWeekly().setWeekDays({5}); // Fridays; the start is a Tuesday
    manager.range().setKind(trrEndByDate);
    manager.range().setEndDate(QDate(2024, 3, 7));
    const TRecurrenceBaseRule &rule = manager.activeRule();
    EXPECT_EQ(rule.firstOccurrence(), 0);
    EXPECT_EQ(rule.lastOccurrence(), 0);
    EXPECT_EQ(rule.minInterval(), 0);
    EXPECT_TRUE(engineSequence(manager, 5).empty());
    const QString start = English.toString(Today, QLocale::ShortFormat);
    EXPECT_TRUE(manager.text().startsWith(QStringLiteral("Occurs every Friday effective ") + start))
        << manager.text().toStdString();
    EXPECT_EQ(manager.checkPattern(0), TRecurrenceCheck::InvalidPattern);
}

TEST(RecurrenceManagerTest, WeekendSetterKeepsMondayWorking)
{
    TRecurrenceManager manager(Today, English);
    manager.setWeekendDays(TRWeekDaysSet(TRWeekDaysSet::AllDays));
    EXPECT_EQ(manager.weekendDays().toByte(), 0xFC);
    EXPECT_TRUE(manager.ruleDayly2().isValid());
    manager.setWeekendDays(TRWeekDaysSet(quint8(0xFF))); // bit 0 never counts
    EXPECT_EQ(manager.weekendDays().toByte(), 0xFC);
}

TEST(RecurrenceManagerTest, SettersCorrectOutOfRangeValues)
{
    TRecurrenceManager manager(Today, English);
    manager.ruleDayly1().setEveryNDay(0);
    manager.ruleWeekly().setEveryNWeek(-3);
    manager.ruleMonthly1().setEveryNMonth(0);
    manager.ruleMonthly1().setAtDay(40);
    manager.ruleMonthly2().setEveryNMonth(0);
    manager.ruleYearly1().setDay(0);
    manager.range().setCount(0);
    EXPECT_EQ(manager.ruleDayly1().everyNDay(), 1);
    EXPECT_EQ(manager.ruleWeekly().everyNWeek(), 1);
    EXPECT_EQ(manager.ruleMonthly1().everyNMonth(), 1);
    EXPECT_EQ(manager.ruleMonthly1().atDay(), 31);
    EXPECT_EQ(manager.ruleMonthly2().everyNMonth(), 1);
    EXPECT_EQ(manager.ruleYearly1().day(), 1);
    EXPECT_EQ(manager.range().count(), 1);
    EXPECT_THROW(manager.ruleYearly1().setMonth(13), TOvError);
    EXPECT_THROW(manager.ruleYearly2().setMonth(0), TOvError);
}

TEST(RecurrenceManagerTest, RangeKeepsOnlyTheDatePart)
{
    TRecurrenceManager manager(Today, English);
    manager.range().setStart(QDateTime(QDate(2024, 3, 9), QTime(17, 45)));
    manager.range().setEndDate(TOvDateTime(45400.9));
    EXPECT_EQ(manager.range().startDate(), QDate(2024, 3, 9));
    EXPECT_EQ(manager.range().endDate(), 45400);
}

TEST(RecurrenceManagerTest, ActiveFlagFollowsTheManager)
{
    TRecurrenceManager manager(Today, English);
    EXPECT_TRUE(manager.ruleDayly1().active());
    manager.ruleYearly2().setActive(true);
    EXPECT_EQ(manager.activeRuleKind(), trkYearly2);
    EXPECT_FALSE(manager.ruleDayly1().active());
    manager.ruleYearly2().setActive(false); // does nothing
    EXPECT_EQ(manager.activeRuleKind(), trkYearly2);
}

struct TValidityCase
{
    const char *name;
    TRefPattern pattern;
    bool valid;
};

void PrintTo(const TValidityCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecurrenceValidity : public ::testing::TestWithParam<TValidityCase>
{
};

TEST_P(RecurrenceValidity, MatchesTheRule)
{
    const TValidityCase &c = GetParam();
    TRecurrenceManager manager(Today, English);
    configure(manager, c.pattern);
    EXPECT_EQ(manager.activeRule().isValid(), c.valid);
    EXPECT_EQ(manager.checkPattern(0) == TRecurrenceCheck::InvalidPattern, !c.valid);
}

TRefPattern nthDay(int kind, int sufix, QList<int> weekend)
{
    TRefPattern p = pattern(kind, Today);
    p.sufix = sufix;
    p.weekend = std::move(weekend);
    return p;
}

const TValidityCase ValidityCases[] = {
    {"February29", yearly1(29, 2, Today), true},
    {"February30", yearly1(30, 2, Today), false},
    {"April31", yearly1(31, 4, Today), false},
    {"WeeklyWithoutDays", weekly(1, {}, Today), false},
    {"WeeklyOnSunday", weekly(3, {7}, Today), true},
    {"MonthlyWeekendDayWithoutWeekend", nthDay(4, 2, {}), false},
    {"YearlyWeekendDayWithoutWeekend", nthDay(6, 2, {}), false},
    {"MonthlyWorkingDayWithoutWeekend", nthDay(4, 1, {}), true},
    {"YearlyWorkingDayWithSevenWeekendDays", nthDay(6, 1, {1, 2, 3, 4, 5, 6, 7}), true},
    {"EveryWorkingDayWithSevenWeekendDays", dayly2({1, 2, 3, 4, 5, 6, 7}, Today), true},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecurrenceValidity, ::testing::ValuesIn(ValidityCases),
                         [](const ::testing::TestParamInfo<TValidityCase> &info) { return info.param.name; });

TEST(RecurrenceManagerTest, DurationCheckAgainstTheShortestInterval)
{
    TRecurrenceManager manager(Today, English);
    const double minute = 1.0 / 1440;
    EXPECT_EQ(manager.checkPattern(1.0), TRecurrenceCheck::Ok);
    EXPECT_EQ(manager.checkPattern(1.0 + minute), TRecurrenceCheck::DurationTooLong);
    EXPECT_EQ(TRecurrenceManager::checkMessage(TRecurrenceCheck::DurationTooLong),
              QStringLiteral("The duration is too long."));
    EXPECT_EQ(TRecurrenceManager::checkMessage(TRecurrenceCheck::InvalidPattern),
              QStringLiteral("Invalid recurrence pattern."));

    // A single occurrence has no interval, so any duration passes.
    manager.range().setKind(trrEndAfterNOccurrences);
    manager.range().setCount(1);
    EXPECT_EQ(manager.activeRule().minInterval(), 0);
    EXPECT_EQ(manager.checkPattern(30.0), TRecurrenceCheck::Ok);
}

struct TMinIntervalCase
{
    const char *name;
    TRefPattern pattern;
    int expected;
};

void PrintTo(const TMinIntervalCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecurrenceMinInterval : public ::testing::TestWithParam<TMinIntervalCase>
{
};

TEST_P(RecurrenceMinInterval, IsTheShortestGapInTheScanWindow)
{
    const TMinIntervalCase &c = GetParam();
    TRecurrenceManager manager(Today, English);
    configure(manager, c.pattern);
    EXPECT_EQ(manager.activeRule().minInterval(), c.expected);
}

const TMinIntervalCase MinIntervalCases[] = {
    {"EveryWorkingDayAcrossAWeekend", dayly2({6, 7}, QDate(2024, 3, 8)), 1},
    {"MondayAndFriday", weekly(1, {1, 5}, Today), 3},
    // Within four years a common February gives the shortest gap, 31 January to 28 February.
    {"FebruaryEndsAreClosest", monthly1(31, QDate(2024, 1, 1)), 28},
    {"Yearly", yearly1(1, 1, Today), 365},
    {"Every7WeeksOnMonday", weekly(7, {1}, Today), 49},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecurrenceMinInterval, ::testing::ValuesIn(MinIntervalCases),
                         [](const ::testing::TestParamInfo<TMinIntervalCase> &info) {
                             return info.param.name;
                         });

// ---------------------------------------------------------------------------------------------

struct TDescribeCase
{
    const char *name;
    TRefPattern pattern;
    const char *expected;
};

void PrintTo(const TDescribeCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecurrenceDescription : public ::testing::TestWithParam<TDescribeCase>
{
};

TEST_P(RecurrenceDescription, ReadsAsEnglish)
{
    const TDescribeCase &c = GetParam();
    TRecurrenceManager manager(Today, English);
    configure(manager, c.pattern);
    EXPECT_EQ(manager.activeRule().describe(), QString::fromUtf8(c.expected));
}

TRefPattern withInterval(TRefPattern p, int interval)
{
    p.interval = interval;
    return p;
}

TRefPattern ordered(int kind, int prefix, int sufix, int interval = 1, int month = 1)
{
    TRefPattern p = pattern(kind, Today);
    p.prefix = prefix;
    p.sufix = sufix;
    p.interval = interval;
    p.month = month;
    return p;
}

const TDescribeCase DescribeCases[] = {
    {"EveryDay", pattern(0, Today), "Occurs every day"},
    {"Every3Days", withInterval(pattern(0, Today), 3), "Occurs every 3 days"},
    {"EveryWeekday", pattern(1, Today), "Occurs every weekday"},
    {"WeeklyOneDay", weekly(1, {2}, Today), "Occurs every Tuesday"},
    {"WeeklyTwoDays", weekly(1, {1, 7}, Today), "Occurs every Monday and Sunday"},
    {"Every2WeeksThreeDays", weekly(2, {5, 1, 3}, Today),
     "Occurs every 2 weeks on Monday,Wednesday and Friday"},
    {"WeeklyNoDays", weekly(4, {}, Today), "Occurs every 4 weeks on "},
    {"MonthlyDay", monthly1(15, Today), "Occurs day 15 of every month"},
    {"MonthlyDayEvery3", withInterval(monthly1(31, Today), 3), "Occurs day 31 of every 3 months"},
    {"MonthlyLastWeekday", ordered(4, 4, 1), "Occurs the last weekday of every month"},
    {"MonthlySecondSunday", ordered(4, 1, 9, 2), "Occurs the second Sunday of every 2 months"},
    {"MonthlyFourthWeekendDay", ordered(4, 3, 2), "Occurs the fourth weekend day of every month"},
    {"YearlyDay", yearly1(29, 2, Today), "Occurs every February 29"},
    {"YearlyThirdMonday", ordered(6, 2, 3, 1, 11), "Occurs the third Monday of every November"},
    {"YearlyFirstDay", ordered(6, 0, 0, 1, 7), "Occurs the first day of every July"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecurrenceDescription, ::testing::ValuesIn(DescribeCases),
                         [](const ::testing::TestParamInfo<TDescribeCase> &info) { return info.param.name; });

TEST(RecurrenceManagerTest, DescriptionUsesTheLocaleNames)
{
    TRecurrenceManager manager(Today, QLocale(QLocale::German, QLocale::Germany));
    manager.setActiveRuleKind(trkWeekly);
    manager.ruleWeekly().setWeekDays({1, 3});
    EXPECT_EQ(manager.activeRule().describe(), QStringLiteral("Occurs every Montag and Mittwoch"));
    manager.setActiveRuleKind(trkYearly1);
    manager.ruleYearly1().setMonth(3);
    manager.ruleYearly1().setDay(1);
    EXPECT_EQ(manager.activeRule().describe(), QStringLiteral("Occurs every März 1"));
}

TEST(RecurrenceManagerTest, NthDayOfMonthPicksTheDay)
{
    const TRWeekDaysSet weekend = {6, 7};
    const int march2024 = dayOf(QDate(2024, 3, 15)); // March 2024 starts on a Friday
    EXPECT_EQ(iso(nthDayOfMonth(troFirst, trsDay, weekend, march2024)), QStringLiteral("2024-03-01"));
    EXPECT_EQ(iso(nthDayOfMonth(troLast, trsDay, weekend, march2024)), QStringLiteral("2024-03-31"));
    EXPECT_EQ(iso(nthDayOfMonth(troFirst, trsWeekendDay, weekend, march2024)), QStringLiteral("2024-03-02"));
    EXPECT_EQ(iso(nthDayOfMonth(troSecond, trsWeekDay, weekend, march2024)), QStringLiteral("2024-03-04"));
    EXPECT_EQ(iso(nthDayOfMonth(troLast, trsWeekDay, weekend, march2024)), QStringLiteral("2024-03-29"));
    EXPECT_EQ(iso(nthDayOfMonth(troFourth, trsW5, weekend, march2024)), QStringLiteral("2024-03-22"));
    EXPECT_EQ(iso(nthDayOfMonth(troLast, trsW7, weekend, march2024)), QStringLiteral("2024-03-31"));
    EXPECT_EQ(nthDayOfMonth(troFirst, trsWeekendDay, TRWeekDaysSet(), march2024), 0);
    EXPECT_EQ(nthDayOfMonth(troFirst, TRSufixKind(10), weekend, march2024), 0);
}

TEST(RecurrenceManagerTest, AssignCopiesThePatternWithEveryRule)
{
    TRecurrenceManager source(Today, English);
    TRefPattern p = ordered(6, 4, 9, 3, 10);
    p.weekDays = {2, 4};
    p.atDay = 30;
    p.weekend = {5, 6, 7};
    p.rangeKind = 2;
    p.count = 7;
    p.start = QDate(2025, 1, 2);
    p.end = QDate(2030, 6, 30);
    configure(source, p);

    TRecurrenceManager copy(QDate(2000, 1, 1), English);
    copy.assign(source);
    EXPECT_EQ(copy.activeRuleKind(), trkYearly2);
    EXPECT_EQ(copy.weekendDays(), source.weekendDays());
    EXPECT_EQ(copy.range().kind(), trrEndByDate);
    EXPECT_EQ(copy.range().count(), 7);
    EXPECT_EQ(copy.range().start(), dayOf(p.start));
    EXPECT_EQ(copy.range().endDate(), dayOf(p.end));
    EXPECT_EQ(copy.ruleDayly1().everyNDay(), 3);
    EXPECT_EQ(copy.ruleWeekly().everyNWeek(), 3);
    EXPECT_EQ(copy.ruleWeekly().weekDays(), TRWeekDaysSet({2, 4}));
    EXPECT_EQ(copy.ruleMonthly1().atDay(), 30);
    EXPECT_EQ(copy.ruleMonthly2().prefix(), troLast);
    EXPECT_EQ(copy.ruleMonthly2().sufix(), trsW7);
    EXPECT_EQ(copy.ruleYearly1().day(), 30);
    EXPECT_EQ(copy.ruleYearly1().month(), 10);
    EXPECT_EQ(copy.ruleYearly2().month(), 10);
    EXPECT_EQ(copy.text(), source.text());

    EXPECT_THROW(copy.ruleDayly1().assign(source.ruleWeekly()), TOvError);
}

TEST(RecurrenceManagerTest, WeekDaysSetText)
{
    EXPECT_EQ(TRWeekDaysSet(quint8(192)).toText(), QStringLiteral("0000011"));
    EXPECT_EQ(TRWeekDaysSet({1}).toText(), QStringLiteral("1000000"));
    EXPECT_EQ(TRWeekDaysSet::fromText(QStringLiteral("0101010")).toByte(), 0x54);
    EXPECT_EQ(TRWeekDaysSet::fromText(QStringLiteral("1000000xyz")).toByte(), 0x02);
    EXPECT_THROW(TRWeekDaysSet::fromText(QStringLiteral("000001")), TOvError);
}

// ---------------------------------------------------------------------------------------------
// Long series stay exact at the far end.

TEST(RecurrenceManagerTest, LongSeriesEndOnTheRightDay)
{
    TRecurrenceManager manager(Today, English);
    manager.range().setKind(trrEndAfterNOccurrences);
    manager.range().setCount(9999);
    EXPECT_EQ(manager.activeRule().lastOccurrence(), dayOf(Today) + 9998);

    manager.setActiveRuleKind(trkMonthly2);
    manager.ruleMonthly2().setPrefix(troLast);
    manager.ruleMonthly2().setSufix(trsWeekDay);
    manager.range().setKind(trrEndByDate);
    manager.range().setEndDate(QDate(2074, 3, 5));
    // 2074-02-28 is a Wednesday: the last working day of the last whole month before the end.
    EXPECT_EQ(iso(manager.activeRule().lastOccurrence()), QStringLiteral("2074-02-28"));
}

TEST(RecurrenceManagerTest, SeriesStopAtTheLastStorableDay)
{
    TRecurrenceManager manager(Today, English);
    manager.setActiveRuleKind(trkYearly1);
    manager.ruleYearly1().setMonth(12);
    manager.ruleYearly1().setDay(31);
    manager.range().setKind(trrEndAfterNOccurrences);
    manager.range().setCount(9999);
    EXPECT_EQ(iso(manager.activeRule().lastOccurrence()), QStringLiteral("9999-12-31"));

    manager.setActiveRuleKind(trkMonthly1);
    manager.ruleMonthly1().setEveryNMonth(9999);
    EXPECT_EQ(iso(manager.activeRule().lastOccurrence()), QStringLiteral("9523-07-01"))
        << "every 9999 months from April 2024";
}

} // namespace
