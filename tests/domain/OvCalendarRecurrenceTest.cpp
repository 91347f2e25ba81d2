#include "OvCalendarRecurrence.h"
#include "OvDateTime.h"
#include "OvError.h"
#include "OvGTest.h"
#include "OvNextOccurrence.h"
#include "RecurrenceManager.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QDate Today(2024, 3, 5);

int DayOf(QDate date)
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

TOvCalendarRecurrence Record(int kind, int dayType, int dayNumber, int periodicity, int occurDays = 0,
                             int count = -1, int finish = -1)
{
    TOvCalendarRecurrence r;
    r.Recurrence = kind;
    r.DayType = dayType;
    r.DayNumber = dayNumber;
    r.Periodicity = periodicity;
    r.OccurDays = occurDays;
    r.Count = count;
    r.Finish = finish;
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
    const TOvCalendarRecurrence record = TOvCalendarRecurrence::FromManager(manager);
    EXPECT_EQ(record.ToText(), c.expected.ToText());
    EXPECT_EQ(TOvCalendarRecurrence::FromText(record.ToText()), record);
}

void Monthly2(TRecurrenceManager &m, TROrderPrefixKind prefix, TRSufixKind sufix)
{
    m.SetActiveRuleKind(trkMonthly2);
    m.RuleMonthly2().SetEveryNMonth(2);
    m.RuleMonthly2().SetPrefix(prefix);
    m.RuleMonthly2().SetSufix(sufix);
}

const TRecordCase RecordCases[] = {
    {"EveryNDays", [](TRecurrenceManager &m) { m.RuleDayly1().SetEveryNDay(3); }, Record(0, 1, 1, 3)},
    {"EveryWorkingDay",
     [](TRecurrenceManager &m) {
         m.RuleDayly1().SetEveryNDay(3);
         m.SetActiveRuleKind(trkDayly2);
     },
     Record(0, 2, 1, 1)},
    // Monday is bit 1 .. Saturday bit 6, Sunday bit 0.
    {"WeeklyDays",
     [](TRecurrenceManager &m) {
         m.SetActiveRuleKind(trkWeekly);
         m.RuleWeekly().SetEveryNWeek(2);
         m.RuleWeekly().SetWeekDays({1, 6, 7});
     },
     Record(1, 1, 1, 2, 0b1000011)},
    {"MonthlyDay",
     [](TRecurrenceManager &m) {
         m.SetActiveRuleKind(trkMonthly1);
         m.RuleMonthly1().SetEveryNMonth(4);
         m.RuleMonthly1().SetatDay(31);
     },
     Record(2, 0, 31, 4)},
    {"MonthlyFirstDay", [](TRecurrenceManager &m) { Monthly2(m, troFirst, trsDay); }, Record(2, 1, 1, 2)},
    {"MonthlyLastWorkingDay", [](TRecurrenceManager &m) { Monthly2(m, troLast, trsWeekDay); },
     Record(2, 2, 5, 2)},
    {"MonthlyThirdWeekendDay", [](TRecurrenceManager &m) { Monthly2(m, troThird, trsWeekendDay); },
     Record(2, 3, 3, 2)},
    {"MonthlySecondSunday", [](TRecurrenceManager &m) { Monthly2(m, troSecond, trsW7); }, Record(2, 4, 2, 2)},
    {"MonthlyFirstMonday", [](TRecurrenceManager &m) { Monthly2(m, troFirst, trsW1); }, Record(2, 5, 1, 2)},
    {"MonthlyFourthSaturday", [](TRecurrenceManager &m) { Monthly2(m, troFourth, trsW6); },
     Record(2, 10, 4, 2)},
    {"YearlyDay",
     [](TRecurrenceManager &m) {
         m.SetActiveRuleKind(trkYearly1);
         m.RuleYearly1().SetDay(29);
         m.RuleYearly1().SetMonth(2);
     },
     Record(3, 0, 29, 2)},
    {"YearlyLastFriday",
     [](TRecurrenceManager &m) {
         m.SetActiveRuleKind(trkYearly2);
         m.RuleYearly2().SetMonth(11);
         m.RuleYearly2().SetPrefix(troLast);
         m.RuleYearly2().SetSufix(trsW5);
     },
     Record(3, 9, 5, 11)},
    {"EndAfterCount",
     [](TRecurrenceManager &m) {
         m.Range().SetKind(trrEndAfterNOccurrences);
         m.Range().SetCount(10);
     },
     Record(0, 1, 1, 1, 0, 10)},
    {"EndByDate",
     [](TRecurrenceManager &m) {
         m.Range().SetKind(trrEndByDate);
         m.Range().SetEndDate(QDate(2024, 12, 31));
     },
     Record(0, 1, 1, 1, 0, 0, 45657)},
};

INSTANTIATE_TEST_SUITE_P(Cases, CalendarRecurrenceRecord, ::testing::ValuesIn(RecordCases),
                         [](const ::testing::TestParamInfo<TRecordCase> &info) { return info.param.name; });

TEST(CalendarRecurrenceText, HasTheDocumentedForm)
{
    EXPECT_EQ(Record(2, 0, 31, 1).ToText(),
              QByteArray("OvRecurrenceInfo 1;Recurrence=2;DayType=0;DayNumber=31;Periodicity=1;OccurDays=0;"
                         "YearPeriodicity=1;Count=-1;Finish=-1;Start=0"));
}

TEST(CalendarRecurrenceText, ReaderToleratesOrderAndNewFields)
{
    const TOvCalendarRecurrence record =
        TOvCalendarRecurrence::FromText("OvRecurrenceInfo 1; Count=5 ;Future=7;Recurrence=1;OccurDays=62;");
    EXPECT_EQ(record.Recurrence, 1);
    EXPECT_EQ(record.Count, 5);
    EXPECT_EQ(record.OccurDays, 62);
    EXPECT_EQ(record.Periodicity, 1);
    EXPECT_EQ(record.Finish, -1);
}

TEST(CalendarRecurrenceText, RejectsOtherTexts)
{
    EXPECT_THROW(TOvCalendarRecurrence::FromText(""), TOvError);
    EXPECT_THROW(TOvCalendarRecurrence::FromText("OvRecurrenceInfo 2;Recurrence=1"), TOvError);
    EXPECT_THROW(TOvCalendarRecurrence::FromText("OvRecurrenceInfo 1;Recurrence=x"), TOvError);
    EXPECT_THROW(TOvCalendarRecurrence::FromText("OvRecurrenceInfo 1;Count"), TOvError);
}

TEST(CalendarEventRecurrence, ColumnsOfAnEvent)
{
    const TOvCalendarEventRecurrence none = TOvCalendarEventRecurrence::FromManager(nullptr);
    EXPECT_EQ(none.EType, 0);
    EXPECT_FALSE(none.ActualStart.has_value());
    EXPECT_FALSE(none.ActualFinish.has_value());
    EXPECT_FALSE(none.RecurrenceInfo.has_value());

    TRecurrenceManager manager(Today, English);
    manager.SetActiveRuleKind(trkWeekly);
    manager.RuleWeekly().SetWeekDays({4}); // Thursdays from Tuesday 2024-03-05
    const TOvCalendarEventRecurrence open = TOvCalendarEventRecurrence::FromManager(&manager);
    EXPECT_EQ(open.EType, 1);
    EXPECT_EQ(open.ActualStart, DayOf(QDate(2024, 3, 7)));
    EXPECT_EQ(open.ActualFinish, TOvCalendarEventRecurrence::OpenEnd);
    EXPECT_EQ(open.RecurrenceInfo, TOvCalendarRecurrence::FromManager(manager).ToText());

    manager.Range().SetKind(trrEndAfterNOccurrences);
    manager.Range().SetCount(3);
    EXPECT_EQ(TOvCalendarEventRecurrence::FromManager(&manager).ActualFinish, DayOf(QDate(2024, 3, 21)));
}

// ---------------------------------------------------------------------------------------------

class NextOccurrenceTest : public ::testing::Test
{
protected:
    std::shared_ptr<QDomDocument> m_doc = std::make_shared<QDomDocument>();
    TRecurrenceManager m_manager{Today, English};

    void SetUp() override { m_manager.SetXMLDoc(m_doc); }
};

TEST_F(NextOccurrenceTest, LastOfTheCountEndsTheSeries)
{
    m_manager.Range().SetKind(trrEndAfterNOccurrences);
    m_manager.Range().SetCount(1);
    const TOvNextOccurrence next = TOvNextOccurrence::Compute(m_manager, 0.5, 0.25);
    EXPECT_FALSE(next.IsRecurrence);
    EXPECT_TRUE(next.RecurrenceData.isEmpty());
    EXPECT_EQ(m_manager.Range().Start(), DayOf(Today)) << "the pattern is left as it was";
}

TEST_F(NextOccurrenceTest, CountOfTwoMovesToTheSecondOccurrence)
{
    m_manager.SetActiveRuleKind(trkWeekly);
    m_manager.RuleWeekly().SetWeekDays({1, 3}); // Monday and Wednesday; today is a Tuesday
    m_manager.Range().SetKind(trrEndAfterNOccurrences);
    m_manager.Range().SetCount(2);
    const TOvNextOccurrence next = TOvNextOccurrence::Compute(m_manager, 1.5, 0.375);
    ASSERT_TRUE(next.IsRecurrence);
    const int second = DayOf(QDate(2024, 3, 11));
    EXPECT_DOUBLE_EQ(next.BeginDate.value(), second + 0.375);
    EXPECT_DOUBLE_EQ(next.EndDate.value(), second + 0.375 + 1.5);
    EXPECT_EQ(next.BeginDate.toDateTime(), QDateTime(QDate(2024, 3, 11), QTime(9, 0)));
    EXPECT_EQ(next.ActualStart, second);
    EXPECT_EQ(next.ActualFinish, second);

    TRecurrenceManager stored(Today, English);
    stored.SetXMLDoc(m_doc);
    stored.LoadFromBytes(next.RecurrenceData);
    EXPECT_EQ(stored.Range().Count(), 1);
    EXPECT_EQ(stored.Range().Start(), second);
    EXPECT_EQ(next.RecurrenceInfo, TOvCalendarRecurrence::FromManager(stored).ToText());

    // The stored successor is the last one.
    EXPECT_FALSE(TOvNextOccurrence::Compute(stored, 1.5, 0.375).IsRecurrence);
}

TEST_F(NextOccurrenceTest, OpenSeriesMovesOnFromTheStoredStart)
{
    m_manager.RuleDayly1().SetEveryNDay(3);
    m_manager.Range().SetStart(QDate(2024, 2, 28));
    const TOvNextOccurrence next = TOvNextOccurrence::Compute(m_manager, 0, 0);
    ASSERT_TRUE(next.IsRecurrence);
    EXPECT_EQ(next.ActualStart, DayOf(QDate(2024, 3, 2)));
    EXPECT_EQ(next.ActualFinish, TOvCalendarEventRecurrence::OpenEnd);
    EXPECT_EQ(m_manager.Range().Start(), DayOf(QDate(2024, 3, 2)));
    EXPECT_EQ(m_manager.Range().Kind(), trrNoEndDate);
    const TOvNextOccurrence after = TOvNextOccurrence::Compute(m_manager, 0, 0);
    EXPECT_EQ(after.ActualStart, DayOf(QDate(2024, 3, 5)));
}

TEST_F(NextOccurrenceTest, EndDateLimitsTheSuccessor)
{
    m_manager.SetActiveRuleKind(trkMonthly1);
    m_manager.RuleMonthly1().SetatDay(31);
    m_manager.Range().SetStart(QDate(2024, 1, 31));
    m_manager.Range().SetKind(trrEndByDate);
    m_manager.Range().SetEndDate(QDate(2024, 3, 30));
    const TOvNextOccurrence next = TOvNextOccurrence::Compute(m_manager, 0, 0);
    ASSERT_TRUE(next.IsRecurrence);
    EXPECT_EQ(next.ActualStart, DayOf(QDate(2024, 2, 29)));
    EXPECT_EQ(next.ActualFinish, DayOf(QDate(2024, 2, 29)));
    EXPECT_FALSE(TOvNextOccurrence::Compute(m_manager, 0, 0).IsRecurrence) << "31 March is past the end";
}

TEST_F(NextOccurrenceTest, InvalidPatternHasNoSuccessor)
{
    m_manager.SetActiveRuleKind(trkWeekly);
    m_manager.RuleWeekly().SetWeekDays(TRWeekDaysSet());
    EXPECT_FALSE(TOvNextOccurrence::Compute(m_manager, 0, 0).IsRecurrence);
}

TEST_F(NextOccurrenceTest, WithoutDocumentThePatternCannotBeStored)
{
    m_doc.reset();
    EXPECT_THROW(TOvNextOccurrence::Compute(m_manager, 0, 0), TOvError);
}

} // namespace
