#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvDateTime.h"
#include "tests/support/OvGTest.h"
#include "widgets/scheduler/OvSchedulerOccurrences.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QDate SeriesStart(2024, 1, 8); // a Monday

struct TSeriesCase
{
    const char *name;
    std::function<void(TRecurrenceManager &)> setUp;
};

// The days the engine itself gives in [from, to].
QList<QDate> engineDays(TRecurrenceManager &manager, QDate from, QDate to)
{
    QList<QDate> days;
    const TRecurrenceBaseRule &rule = manager.activeRule();
    TRecurrenceIterator it;
    rule.initIterator(it);
    while (!rule.eof(it)) {
        const QDate day = TOvDateTime::dateOfDay(it.current);
        if (day > to)
            break;
        if (day >= from)
            days << day;
        if (!rule.next(it))
            break;
    }
    return days;
}

class SchedulerOccurrencesSeriesTest : public testing::TestWithParam<TSeriesCase>
{
};

// The calendar record written for a pattern, read back by the scheduler, gives the engine's days
// for every visible range: one that starts before the series, one in the middle, one far ahead.
TEST_P(SchedulerOccurrencesSeriesTest, GivesTheEnginesDaysForTheVisibleRange)
{
    TRecurrenceManager manager(SeriesStart, QLocale::c());
    manager.range().setStart(SeriesStart);
    GetParam().setUp(manager);
    TOvSchedulerEvent event;
    event.id = 7;
    event.start = QDateTime(SeriesStart, QTime(9, 30));
    event.finish = QDateTime(SeriesStart, QTime(10, 15));
    event.recurrence = TOvCalendarRecurrence::fromManager(manager);
    event.seriesStart = TOvDateTime::dayNumber(SeriesStart);

    const QList<QPair<QDate, QDate>> ranges{{QDate(2023, 12, 25), QDate(2024, 2, 4)},
                                            {QDate(2024, 6, 3), QDate(2024, 6, 9)},
                                            {QDate(2024, 5, 27), QDate(2024, 7, 7)},
                                            {QDate(2031, 1, 1), QDate(2031, 12, 31)}};
    for (const auto &[from, to] : ranges) {
        const QList<QDate> expected = engineDays(manager, from, to);
        const QList<TOvSchedulerOccurrence> got = OvSchedulerOccurrences::expand(event, 3, from, to);
        QList<QDate> days;
        for (const TOvSchedulerOccurrence &o : got) {
            days << o.start.date();
            EXPECT_EQ(o.row, 3);
            EXPECT_EQ(o.start.time(), QTime(9, 30));
            EXPECT_EQ(o.start.secsTo(o.finish), 45 * 60);
            EXPECT_EQ(o.index,
                      TOvDateTime::dayNumber(o.start.date()) - manager.activeRule().firstOccurrence());
        }
        EXPECT_EQ(days, expected) << from.toString(Qt::ISODate).toStdString();
    }
}

const TSeriesCase SeriesCases[] = {
    {"EveryThirdDay",
     [](TRecurrenceManager &m) {
         m.setActiveRuleKind(trkDayly1);
         m.ruleDayly1().setEveryNDay(3);
     }},
    {"EveryWorkingDay", [](TRecurrenceManager &m) { m.setActiveRuleKind(trkDayly2); }},
    {"EverySecondWeekTueThu",
     [](TRecurrenceManager &m) {
         m.setActiveRuleKind(trkWeekly);
         m.ruleWeekly().setEveryNWeek(2);
         m.ruleWeekly().setWeekDays({2, 4});
     }},
    {"WeeklySundayEndsAfterFive",
     [](TRecurrenceManager &m) {
         m.setActiveRuleKind(trkWeekly);
         m.ruleWeekly().setWeekDays({7});
         m.range().setKind(trrEndAfterNOccurrences);
         m.range().setCount(5);
     }},
    {"MonthlyDay31",
     [](TRecurrenceManager &m) {
         m.setActiveRuleKind(trkMonthly1);
         m.ruleMonthly1().setAtDay(31);
     }},
    {"LastFridayEveryTwoMonthsUntilJune",
     [](TRecurrenceManager &m) {
         m.setActiveRuleKind(trkMonthly2);
         m.ruleMonthly2().setEveryNMonth(2);
         m.ruleMonthly2().setPrefix(troLast);
         m.ruleMonthly2().setSufix(trsW5);
         m.range().setKind(trrEndByDate);
         m.range().setEndDate(QDate(2024, 6, 30));
     }},
    {"FirstWeekendDayOfMonth",
     [](TRecurrenceManager &m) {
         m.setActiveRuleKind(trkMonthly2);
         m.ruleMonthly2().setPrefix(troFirst);
         m.ruleMonthly2().setSufix(trsWeekendDay);
     }},
    {"YearlyJune5",
     [](TRecurrenceManager &m) {
         m.setActiveRuleKind(trkYearly1);
         m.ruleYearly1().setMonth(6);
         m.ruleYearly1().setDay(5);
     }},
    {"SecondSundayOfJune",
     [](TRecurrenceManager &m) {
         m.setActiveRuleKind(trkYearly2);
         m.ruleYearly2().setMonth(6);
         m.ruleYearly2().setPrefix(troSecond);
         m.ruleYearly2().setSufix(trsW7);
     }},
};

INSTANTIATE_TEST_SUITE_P(Rules, SchedulerOccurrencesSeriesTest, testing::ValuesIn(SeriesCases),
                         [](const testing::TestParamInfo<TSeriesCase> &info) {
                             return std::string(info.param.name);
                         });

TOvSchedulerEvent plainEvent(QDateTime start, QDateTime finish)
{
    TOvSchedulerEvent e;
    e.id = 1;
    e.start = start;
    e.finish = finish;
    return e;
}

struct TPlainCase
{
    const char *name;
    QDateTime start;
    QDateTime finish;
    bool shown; // in 2024-03-04 .. 2024-03-10
};

class SchedulerOccurrencesPlainTest : public testing::TestWithParam<TPlainCase>
{
};

TEST_P(SchedulerOccurrencesPlainTest, ShowsAPlainEventWhenItTouchesTheRange)
{
    const TPlainCase &c = GetParam();
    const auto got = OvSchedulerOccurrences::expand(plainEvent(c.start, c.finish), 0, QDate(2024, 3, 4),
                                                    QDate(2024, 3, 10));
    ASSERT_EQ(got.size(), c.shown ? 1 : 0);
    if (c.shown) {
        EXPECT_EQ(got.first().index, -1);
        EXPECT_EQ(got.first().start, c.start);
    }
}

const TPlainCase PlainCases[] = {
    {"Inside", QDateTime(QDate(2024, 3, 5), QTime(9, 0)), QDateTime(QDate(2024, 3, 5), QTime(10, 0)), true},
    {"EndsAtTheRangesStart", QDateTime(QDate(2024, 3, 3), QTime(22, 0)),
     QDateTime(QDate(2024, 3, 4), QTime(0, 0)), false},
    {"RunsIntoTheRange", QDateTime(QDate(2024, 3, 3), QTime(22, 0)),
     QDateTime(QDate(2024, 3, 4), QTime(1, 0)), true},
    {"StartsAfter", QDateTime(QDate(2024, 3, 11), QTime(0, 0)), QDateTime(QDate(2024, 3, 11), QTime(1, 0)),
     false},
    {"SpansTheWholeRange", QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
     QDateTime(QDate(2030, 1, 1), QTime(0, 0)), true},
    {"ZeroLengthOnTheLastDay", QDateTime(QDate(2024, 3, 10), QTime(23, 59)),
     QDateTime(QDate(2024, 3, 10), QTime(23, 59)), true},
    {"ZeroLengthBefore", QDateTime(QDate(2024, 3, 3), QTime(12, 0)),
     QDateTime(QDate(2024, 3, 3), QTime(12, 0)), false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SchedulerOccurrencesPlainTest, testing::ValuesIn(PlainCases),
                         [](const testing::TestParamInfo<TPlainCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(SchedulerOccurrences, DamagedRecordShowsTheEventOnce)
{
    TOvSchedulerEvent e =
        plainEvent(QDateTime(QDate(2024, 3, 5), QTime(9, 0)), QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    const QList<TOvCalendarRecurrence> damaged = [] {
        QList<TOvCalendarRecurrence> list;
        TOvCalendarRecurrence r;
        r.recurrence = 9;
        list << r;
        r = {};
        r.periodicity = 0;
        list << r;
        r = {};
        r.recurrence = TOvCalendarRecurrence::Weekly;
        r.occurDays = 0; // no day of the week
        list << r;
        r = {};
        r.recurrence = TOvCalendarRecurrence::Yearly;
        r.periodicity = 13; // no such month
        list << r;
        r = {};
        r.recurrence = TOvCalendarRecurrence::Monthly;
        r.dayType = 42;
        list << r;
        r = {};
        r.count = 0;
        r.finish = -5;
        list << r;
        return list;
    }();
    for (const TOvCalendarRecurrence &record : damaged) {
        e.recurrence = record;
        const auto got = OvSchedulerOccurrences::expand(e, 0, QDate(2024, 3, 1), QDate(2024, 3, 31));
        ASSERT_EQ(got.size(), 1) << record.toText().toStdString();
        EXPECT_EQ(got.first().start, e.start);
        EXPECT_EQ(got.first().index, -1);
    }
}

TEST(SchedulerOccurrences, DailySeriesNearTheLastDayEnds)
{
    TOvSchedulerEvent e =
        plainEvent(QDateTime(QDate(9999, 12, 20), QTime(9, 0)), QDateTime(QDate(9999, 12, 20), QTime(10, 0)));
    TOvCalendarRecurrence r;
    r.dayType = 1;
    e.recurrence = r;
    const auto got = OvSchedulerOccurrences::expand(e, 0, QDate(9999, 12, 1), QDate(9999, 12, 31));
    ASSERT_EQ(got.size(), 12);
    EXPECT_EQ(got.last().start.date(), QDate(9999, 12, 31));
}

TEST(SchedulerOccurrences, LongOccurrencesStartingBeforeTheRangeAreKept)
{
    // Every week on Sunday, three days long: the Sunday before the range reaches into it.
    TOvSchedulerEvent e =
        plainEvent(QDateTime(QDate(2024, 1, 7), QTime(8, 0)), QDateTime(QDate(2024, 1, 10), QTime(8, 0)));
    TOvCalendarRecurrence r;
    r.recurrence = TOvCalendarRecurrence::Weekly;
    r.dayType = 1;
    r.occurDays = 1; // Sunday
    e.recurrence = r;
    const auto got = OvSchedulerOccurrences::expand(e, 0, QDate(2024, 3, 4), QDate(2024, 3, 9));
    ASSERT_EQ(got.size(), 1); // the next Sunday, 10 March, is outside
    EXPECT_EQ(got[0].start.date(), QDate(2024, 3, 3));
    EXPECT_EQ(got[0].finish, QDateTime(QDate(2024, 3, 6), QTime(8, 0)));
}

} // namespace

namespace {

// What a stored record means, day by day, without asking the engine.
TEST(SchedulerOccurrencesRecordTest, AWorkingDaySeriesSkipsTheWeekend)
{
    TOvSchedulerEvent event;
    event.id = 3;
    event.start = QDateTime(QDate(2026, 12, 7), QTime(9, 15)); // a Monday
    event.finish = event.start.addSecs(15 * 60);
    event.recurrence = TOvCalendarRecurrence::fromText(
        "OvRecurrenceInfo 1;Recurrence=0;DayType=2;DayNumber=1;Periodicity=1;OccurDays=0;YearPeriodicity=1;"
        "Count=-1;Finish=-1;Start=0");
    event.seriesStart = TOvDateTime::dayNumber(QDate(2026, 12, 7));
    QList<QDate> days;
    for (const TOvSchedulerOccurrence &o :
         OvSchedulerOccurrences::expand(event, 0, QDate(2026, 12, 21), QDate(2026, 12, 27)))
        days << o.start.date();
    EXPECT_EQ(days, (QList<QDate>{QDate(2026, 12, 21), QDate(2026, 12, 22), QDate(2026, 12, 23),
                                  QDate(2026, 12, 24), QDate(2026, 12, 25)}));
}

} // namespace
