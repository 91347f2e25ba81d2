#include "domain/calendar/OvCalendarRecurrence.h"
#include "domain/recurrence/OvNextOccurrence.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvDateTime.h"
#include "shared/OvError.h"
#include "tests/support/OvGTest.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QDate Today(2024, 3, 5);

int dayOf(QDate date)
{
    return TOvDateTime::dayNumber(date);
}

struct TRecordCase
{
    const char *name;
    std::function<void(TRecurrenceManager &)> setUp;
    TOvCalendarRecurrence expected;
};

void PrintTo(const TRecordCase &c, std::ostream *os)
{
    *os << c.name;
}

TOvCalendarRecurrence record(int kind, int dayType, int dayNumber, int periodicity, int occurDays = 0,
                             int count = -1, int finish = -1)
{
    TOvCalendarRecurrence r;
    r.recurrence = kind;
    r.dayType = dayType;
    r.dayNumber = dayNumber;
    r.periodicity = periodicity;
    r.occurDays = occurDays;
    r.count = count;
    r.finish = finish;
    return r;
}

class CalendarRecurrenceRecord : public ::testing::TestWithParam<TRecordCase>
{
};

TEST_P(CalendarRecurrenceRecord, MapsTheActiveRule)
{
    const TRecordCase &c = GetParam();
    TRecurrenceManager manager(Today, English);
    c.setUp(manager);
    const TOvCalendarRecurrence record = TOvCalendarRecurrence::fromManager(manager);
    EXPECT_EQ(record.toText(), c.expected.toText());
    EXPECT_EQ(TOvCalendarRecurrence::fromText(record.toText()), record);
}

void monthly2(TRecurrenceManager &m, TROrderPrefixKind prefix, TRSufixKind sufix)
{
    m.setActiveRuleKind(trkMonthly2);
    m.ruleMonthly2().setEveryNMonth(2);
    m.ruleMonthly2().setPrefix(prefix);
    m.ruleMonthly2().setSufix(sufix);
}

const TRecordCase RecordCases[] = {
    {"EveryNDays", [](TRecurrenceManager &m) { m.ruleDayly1().setEveryNDay(3); }, record(0, 1, 1, 3)},
    {"EveryWorkingDay",
     [](TRecurrenceManager &m) {
         m.ruleDayly1().setEveryNDay(3);
         m.setActiveRuleKind(trkDayly2);
     },
     record(0, 2, 1, 1)},
    // Monday is bit 1 .. Saturday bit 6, Sunday bit 0.
    {"WeeklyDays",
     [](TRecurrenceManager &m) {
         m.setActiveRuleKind(trkWeekly);
         m.ruleWeekly().setEveryNWeek(2);
         m.ruleWeekly().setWeekDays({1, 6, 7});
     },
     record(1, 1, 1, 2, 0b1000011)},
    {"MonthlyDay",
     [](TRecurrenceManager &m) {
         m.setActiveRuleKind(trkMonthly1);
         m.ruleMonthly1().setEveryNMonth(4);
         m.ruleMonthly1().setAtDay(31);
     },
     record(2, 0, 31, 4)},
    {"MonthlyFirstDay", [](TRecurrenceManager &m) { monthly2(m, troFirst, trsDay); }, record(2, 1, 1, 2)},
    {"MonthlyLastWorkingDay", [](TRecurrenceManager &m) { monthly2(m, troLast, trsWeekDay); },
     record(2, 2, 5, 2)},
    {"MonthlyThirdWeekendDay", [](TRecurrenceManager &m) { monthly2(m, troThird, trsWeekendDay); },
     record(2, 3, 3, 2)},
    {"MonthlySecondSunday", [](TRecurrenceManager &m) { monthly2(m, troSecond, trsW7); }, record(2, 4, 2, 2)},
    {"MonthlyFirstMonday", [](TRecurrenceManager &m) { monthly2(m, troFirst, trsW1); }, record(2, 5, 1, 2)},
    {"MonthlyFourthSaturday", [](TRecurrenceManager &m) { monthly2(m, troFourth, trsW6); },
     record(2, 10, 4, 2)},
    {"YearlyDay",
     [](TRecurrenceManager &m) {
         m.setActiveRuleKind(trkYearly1);
         m.ruleYearly1().setDay(29);
         m.ruleYearly1().setMonth(2);
     },
     record(3, 0, 29, 2)},
    {"YearlyLastFriday",
     [](TRecurrenceManager &m) {
         m.setActiveRuleKind(trkYearly2);
         m.ruleYearly2().setMonth(11);
         m.ruleYearly2().setPrefix(troLast);
         m.ruleYearly2().setSufix(trsW5);
     },
     record(3, 9, 5, 11)},
    {"EndAfterCount",
     [](TRecurrenceManager &m) {
         m.range().setKind(trrEndAfterNOccurrences);
         m.range().setCount(10);
     },
     record(0, 1, 1, 1, 0, 10)},
    {"EndByDate",
     [](TRecurrenceManager &m) {
         m.range().setKind(trrEndByDate);
         m.range().setEndDate(QDate(2024, 12, 31));
     },
     record(0, 1, 1, 1, 0, 0, 45657)},
};

INSTANTIATE_TEST_SUITE_P(Cases, CalendarRecurrenceRecord, ::testing::ValuesIn(RecordCases),
                         [](const ::testing::TestParamInfo<TRecordCase> &info) { return info.param.name; });

TEST(CalendarRecurrenceText, HasTheDocumentedForm)
{
    EXPECT_EQ(record(2, 0, 31, 1).toText(),
              QByteArray("OvRecurrenceInfo 1;Recurrence=2;DayType=0;DayNumber=31;Periodicity=1;OccurDays=0;"
                         "YearPeriodicity=1;Count=-1;Finish=-1;Start=0"));
}

TEST(CalendarRecurrenceText, ReaderToleratesOrderAndNewFields)
{
    const TOvCalendarRecurrence record =
        TOvCalendarRecurrence::fromText("OvRecurrenceInfo 1; Count=5 ;Future=7;Recurrence=1;OccurDays=62;");
    EXPECT_EQ(record.recurrence, 1);
    EXPECT_EQ(record.count, 5);
    EXPECT_EQ(record.occurDays, 62);
    EXPECT_EQ(record.periodicity, 1);
    EXPECT_EQ(record.finish, -1);
}

TEST(CalendarRecurrenceText, RejectsOtherTexts)
{
    EXPECT_THROW(TOvCalendarRecurrence::fromText(""), TOvError);
    EXPECT_THROW(TOvCalendarRecurrence::fromText("OvRecurrenceInfo 2;Recurrence=1"), TOvError);
    EXPECT_THROW(TOvCalendarRecurrence::fromText("OvRecurrenceInfo 1;Recurrence=x"), TOvError);
    EXPECT_THROW(TOvCalendarRecurrence::fromText("OvRecurrenceInfo 1;Count"), TOvError);
}

TEST(CalendarEventRecurrence, ColumnsOfAnEvent)
{
    const TOvCalendarEventRecurrence none = TOvCalendarEventRecurrence::fromManager(nullptr);
    EXPECT_EQ(none.eType, 0);
    EXPECT_FALSE(none.actualStart.has_value());
    EXPECT_FALSE(none.actualFinish.has_value());
    EXPECT_FALSE(none.recurrenceInfo.has_value());

    TRecurrenceManager manager(Today, English);
    manager.setActiveRuleKind(trkWeekly);
    manager.ruleWeekly().setWeekDays({4}); // Thursdays from Tuesday 2024-03-05
    const TOvCalendarEventRecurrence open = TOvCalendarEventRecurrence::fromManager(&manager);
    EXPECT_EQ(open.eType, 1);
    EXPECT_EQ(open.actualStart, dayOf(QDate(2024, 3, 7)));
    EXPECT_EQ(open.actualFinish, TOvCalendarEventRecurrence::OpenEnd);
    EXPECT_EQ(open.recurrenceInfo, TOvCalendarRecurrence::fromManager(manager).toText());

    manager.range().setKind(trrEndAfterNOccurrences);
    manager.range().setCount(3);
    EXPECT_EQ(TOvCalendarEventRecurrence::fromManager(&manager).actualFinish, dayOf(QDate(2024, 3, 21)));
}

// ---------------------------------------------------------------------------------------------

class NextOccurrenceTest : public ::testing::Test
{
protected:
    std::shared_ptr<QDomDocument> m_doc = std::make_shared<QDomDocument>();
    TRecurrenceManager m_manager{Today, English};

    void SetUp() override { m_manager.setXMLDoc(m_doc); }
};

TEST_F(NextOccurrenceTest, LastOfTheCountEndsTheSeries)
{
    m_manager.range().setKind(trrEndAfterNOccurrences);
    m_manager.range().setCount(1);
    const TOvNextOccurrence next = TOvNextOccurrence::compute(m_manager, 0.5, 0.25);
    EXPECT_FALSE(next.isRecurrence);
    EXPECT_TRUE(next.recurrenceData.isEmpty());
    EXPECT_EQ(m_manager.range().start(), dayOf(Today)) << "the pattern is left as it was";
}

TEST_F(NextOccurrenceTest, CountOfTwoMovesToTheSecondOccurrence)
{
    m_manager.setActiveRuleKind(trkWeekly);
    m_manager.ruleWeekly().setWeekDays({1, 3}); // Monday and Wednesday; today is a Tuesday
    m_manager.range().setKind(trrEndAfterNOccurrences);
    m_manager.range().setCount(2);
    const TOvNextOccurrence next = TOvNextOccurrence::compute(m_manager, 1.5, 0.375);
    ASSERT_TRUE(next.isRecurrence);
    const int second = dayOf(QDate(2024, 3, 11));
    EXPECT_DOUBLE_EQ(next.beginDate.value(), second + 0.375);
    EXPECT_DOUBLE_EQ(next.endDate.value(), second + 0.375 + 1.5);
    EXPECT_EQ(next.beginDate.toDateTime(), QDateTime(QDate(2024, 3, 11), QTime(9, 0)));
    EXPECT_EQ(next.actualStart, second);
    EXPECT_EQ(next.actualFinish, second);

    TRecurrenceManager stored(Today, English);
    stored.setXMLDoc(m_doc);
    stored.loadFromBytes(next.recurrenceData);
    EXPECT_EQ(stored.range().count(), 1);
    EXPECT_EQ(stored.range().start(), second);
    EXPECT_EQ(next.recurrenceInfo, TOvCalendarRecurrence::fromManager(stored).toText());

    // The stored successor is the last one.
    EXPECT_FALSE(TOvNextOccurrence::compute(stored, 1.5, 0.375).isRecurrence);
}

TEST_F(NextOccurrenceTest, OpenSeriesMovesOnFromTheStoredStart)
{
    m_manager.ruleDayly1().setEveryNDay(3);
    m_manager.range().setStart(QDate(2024, 2, 28));
    const TOvNextOccurrence next = TOvNextOccurrence::compute(m_manager, 0, 0);
    ASSERT_TRUE(next.isRecurrence);
    EXPECT_EQ(next.actualStart, dayOf(QDate(2024, 3, 2)));
    EXPECT_EQ(next.actualFinish, TOvCalendarEventRecurrence::OpenEnd);
    EXPECT_EQ(m_manager.range().start(), dayOf(QDate(2024, 3, 2)));
    EXPECT_EQ(m_manager.range().kind(), trrNoEndDate);
    const TOvNextOccurrence after = TOvNextOccurrence::compute(m_manager, 0, 0);
    EXPECT_EQ(after.actualStart, dayOf(QDate(2024, 3, 5)));
}

TEST_F(NextOccurrenceTest, EndDateLimitsTheSuccessor)
{
    m_manager.setActiveRuleKind(trkMonthly1);
    m_manager.ruleMonthly1().setAtDay(31);
    m_manager.range().setStart(QDate(2024, 1, 31));
    m_manager.range().setKind(trrEndByDate);
    m_manager.range().setEndDate(QDate(2024, 3, 30));
    const TOvNextOccurrence next = TOvNextOccurrence::compute(m_manager, 0, 0);
    ASSERT_TRUE(next.isRecurrence);
    EXPECT_EQ(next.actualStart, dayOf(QDate(2024, 2, 29)));
    EXPECT_EQ(next.actualFinish, dayOf(QDate(2024, 2, 29)));
    EXPECT_FALSE(TOvNextOccurrence::compute(m_manager, 0, 0).isRecurrence) << "31 March is past the end";
}

TEST_F(NextOccurrenceTest, InvalidPatternHasNoSuccessor)
{
    m_manager.setActiveRuleKind(trkWeekly);
    m_manager.ruleWeekly().setWeekDays(TRWeekDaysSet());
    EXPECT_FALSE(TOvNextOccurrence::compute(m_manager, 0, 0).isRecurrence);
}

TEST_F(NextOccurrenceTest, WithoutDocumentThePatternCannotBeStored)
{
    m_doc.reset();
    EXPECT_THROW(TOvNextOccurrence::compute(m_manager, 0, 0), TOvError);
}

} // namespace
