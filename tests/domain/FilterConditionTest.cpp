#include "FilterTestSupport.h"

#include "OvGTest.h"

#include <QLocale>

namespace {

using TKind = TOvFilterCondition_Date;

QString dt(const char *text)
{
    return QString::fromLatin1(text);
}

// ---------------------------------------------------------------------------------------------
// Lists

struct ArrayCase
{
    QStringList values;
    bool showNull;
    bool quote;
    bool replace;
    const char *expected;
};

class FilterArrayTest : public TFilterFixture
{
};

TEST_F(FilterArrayTest, TextOfEveryCombination)
{
    const ArrayCase cases[] = {
        {{"10", "12"}, true, false, false, "(F in (10,12)) or (F is null)"},
        {{"10", "12"}, false, false, false, "F in (10,12)"},
        {{}, true, false, false, "(F is null)"},
        {{}, false, false, false, "(F is not null)"},
        {{"a", "b"}, true, true, true, "(F in ('a','b')) or (F is null) or (F = '')"},
        {{"a", "b"}, false, true, true, "F in ('a','b')"},
        {{}, true, true, true, "(F = '')"},
        {{}, false, true, true, "(F <> '')"},
        {{"O'Neil"}, false, true, true, "F in ('O''Neil')"},
        // Quoting without the replace flag still doubles apostrophes: the literal cannot end early.
        {{"x') or ('1'='1"}, false, true, false, "F in ('x'') or (''1''=''1')"},
        {{"-3", " 7 ", "1.5"}, false, false, false, "F in (-3,7,1.5)"},
        {{"5"}, false, false, true, "F in (5)"},
    };
    for (const ArrayCase &c : cases) {
        TOvFilterItem item(&manager);
        auto *list = Add<TOvFilterCondition_Array>(item, QStringLiteral("List"));
        list->SetShowNull(c.showNull);
        list->SetQuoteValues(c.quote);
        list->SetReplaseSQLChar(c.replace);
        for (const QString &value : c.values)
            list->AddValue(value);
        EXPECT_EQ(list->BuildSQL(), dt(c.expected)) << c.expected;
        // Empty (and so without SQL) only without values while empty ones are shown.
        EXPECT_EQ(list->IsEmpty(), c.values.isEmpty() && c.showNull);
        EXPECT_EQ(list->GetSQL(), list->IsEmpty() ? QString() : dt(c.expected));
    }
}

TEST_F(FilterArrayTest, AnUnquotedValueThatIsNoNumberDropsTheWholeCondition)
{
    const char *bad[] = {"1) or (1=1", "abc", "", "1e5", "0x10", "1.", ".5", "١"};
    for (const char *value : bad) {
        TOvFilterItem item(&manager);
        auto *list = Add<TOvFilterCondition_Array>(item, QStringLiteral("Status"));
        list->AddValue(QStringLiteral("10"));
        list->AddValue(QString::fromUtf8(value));
        auto *number = Add<TOvFilterCondition_Integer>(item, QStringLiteral("TaskNumber"),
                                                       QStringLiteral("task_number"));
        number->SetIntValue(4);
        number->SetIsNull(false);
        EXPECT_EQ(list->GetSQL(), QString()) << value;
        EXPECT_EQ(item.BuildWhere(), QStringLiteral("(task_number=4)")) << value;
    }
}

TEST_F(FilterArrayTest, ValuesAreUniqueAndClearKeepsTheTextFlags)
{
    auto *list = Add<TOvFilterCondition_Array>(QStringLiteral("List"));
    EXPECT_TRUE(list->AddValue(QStringLiteral("1"), QStringLiteral("one")));
    EXPECT_FALSE(list->AddValue(QStringLiteral("1"), QStringLiteral("again")));
    list->SetShowNull(false);
    list->SetQuoteValues(true);
    list->SetReplaseSQLChar(true);
    list->Clear();
    EXPECT_TRUE(list->Values().isEmpty());
    EXPECT_TRUE(list->Descriptions().isEmpty());
    EXPECT_TRUE(list->ShowNull());
    EXPECT_TRUE(list->QuoteValues());
    EXPECT_TRUE(list->ReplaseSQLChar());
}

// ---------------------------------------------------------------------------------------------
// Integer, string, time, number

TEST_F(TFilterFixture, ScalarKinds)
{
    auto *number = Add<TOvFilterCondition_Integer>(QStringLiteral("N"));
    EXPECT_TRUE(number->IsEmpty());
    number->SetIntValue(-12);
    EXPECT_EQ(number->GetSQL(), QString()); // still null
    number->SetIsNull(false);
    EXPECT_EQ(number->GetSQL(), QStringLiteral("F=-12"));

    auto *text = Add<TOvFilterCondition_String>(QStringLiteral("S"), QStringLiteral("name"));
    text->SetStrValue(QStringLiteral("o'neil"));
    EXPECT_EQ(text->GetSQL(), QStringLiteral("Upper(name) like '%O''NEIL%'"));
    // The database's Upper() changes only ASCII letters of the stored UTF-8 bytes, so the
    // pattern must change the same ones, or "müller" would never find "Müller".
    text->SetStrValue(QStringLiteral("müller straße"));
    EXPECT_EQ(text->GetSQL(), QStringLiteral("Upper(name) like '%MüLLER STRAßE%'"));

    auto *time = Add<TOvFilterCondition_Time>(QStringLiteral("T"));
    time->SetTimeValue(QTime(8, 30, 15, 900));
    EXPECT_EQ(time->GetSQL(), QString());
    time->SetIsNull(false);
    EXPECT_EQ(time->GetSQL(), QStringLiteral("F='08:30:15'"));

    QLocale::setDefault(QLocale(QLocale::German));
    auto *real = Add<TOvFilterCondition_Float>(QStringLiteral("R"));
    real->SetFloatValue(2.5);
    real->SetIsNull(false);
    EXPECT_EQ(real->GetSQL(), QStringLiteral("F=2.5"));
    QLocale::setDefault(QLocale::c());
}

TEST_F(TFilterFixture, NoMainColumnNoText)
{
    auto *number = Add<TOvFilterCondition_Integer>(QStringLiteral("N"), QString());
    number->SetIsNull(false);
    auto *date = Add<TOvFilterCondition_Date>(QStringLiteral("D"), QString());
    date->SetDateRangeKind(TKind::Today);
    auto *list = Add<TOvFilterCondition_Array>(QStringLiteral("L"), QString());
    list->SetShowNull(false);
    EXPECT_EQ(number->GetSQL(), QString());
    EXPECT_EQ(date->GetSQL(), QString());
    EXPECT_EQ(list->GetSQL(), QString());
}

TEST_F(TFilterFixture, InactiveConditionGivesNothingEvenWithValues)
{
    auto *list = Add<TOvFilterCondition_Array>(QStringLiteral("L"));
    list->AddValue(QStringLiteral("3"));
    list->SetActive(false);
    EXPECT_FALSE(list->IsEmpty());
    EXPECT_EQ(list->GetSQL(), QString());
    EXPECT_EQ(manager.GetWhere(), QString());
}

// ---------------------------------------------------------------------------------------------
// Dates

struct RangeCase
{
    QDate today;
    int kind;
    const char *begin;
    const char *end;
};

TEST_F(TFilterFixture, RelativeRangesFollowTheCurrentDate)
{
    const QDate tuesday(2024, 3, 5);
    const QDate newYear(2024, 1, 1);   // a Monday
    const QDate yearEnd(2024, 12, 31); // a Tuesday
    const QDate sunday(2024, 3, 10);
    const RangeCase cases[] = {
        {tuesday, TKind::LastYear, "2023-01-01 00:00:00", "2023-12-31 23:59:59"},
        {tuesday, TKind::LastMonth, "2024-02-01 00:00:00", "2024-02-29 23:59:59"},
        {tuesday, TKind::LastWeek, "2024-02-26 00:00:00", "2024-03-03 23:59:59"},
        {tuesday, TKind::Yesterday, "2024-03-04 00:00:00", "2024-03-04 23:59:59"},
        {tuesday, TKind::ThisYear, "2024-01-01 00:00:00", "2024-12-31 23:59:59"},
        {tuesday, TKind::ThisMonth, "2024-03-01 00:00:00", "2024-03-31 23:59:59"},
        {tuesday, TKind::ThisWeek, "2024-03-04 00:00:00", "2024-03-10 23:59:59"},
        {tuesday, TKind::Today, "2024-03-05 00:00:00", "2024-03-05 23:59:59"},
        {tuesday, TKind::NextYear, "2025-01-01 00:00:00", "2025-12-31 23:59:59"},
        {tuesday, TKind::NextMonth, "2024-04-01 00:00:00", "2024-04-30 23:59:59"},
        {tuesday, TKind::NextWeek, "2024-03-11 00:00:00", "2024-03-17 23:59:59"},
        {tuesday, TKind::Tomorrow, "2024-03-06 00:00:00", "2024-03-06 23:59:59"},
        {newYear, TKind::LastMonth, "2023-12-01 00:00:00", "2023-12-31 23:59:59"},
        {newYear, TKind::LastWeek, "2023-12-25 00:00:00", "2023-12-31 23:59:59"},
        {newYear, TKind::ThisWeek, "2024-01-01 00:00:00", "2024-01-07 23:59:59"},
        {newYear, TKind::Yesterday, "2023-12-31 00:00:00", "2023-12-31 23:59:59"},
        {yearEnd, TKind::NextMonth, "2025-01-01 00:00:00", "2025-01-31 23:59:59"},
        {yearEnd, TKind::NextWeek, "2025-01-06 00:00:00", "2025-01-12 23:59:59"},
        {yearEnd, TKind::Tomorrow, "2025-01-01 00:00:00", "2025-01-01 23:59:59"},
        {sunday, TKind::ThisWeek, "2024-03-04 00:00:00", "2024-03-10 23:59:59"},
        {sunday, TKind::NextWeek, "2024-03-11 00:00:00", "2024-03-17 23:59:59"},
        {QDate(2024, 3, 31), TKind::LastMonth, "2024-02-01 00:00:00", "2024-02-29 23:59:59"},
    };
    auto *date = Add<TOvFilterCondition_Date>(QStringLiteral("D"));
    date->SetShowTasksWithoutDates(false);
    for (const RangeCase &c : cases) {
        clock.set(QDateTime(c.today, QTime(23, 59, 58)));
        date->SetDateRangeKind(c.kind);
        EXPECT_EQ(date->GetSQL(), QStringLiteral("F between '%1' and '%2'").arg(dt(c.begin), dt(c.end)))
            << c.today.toString(Qt::ISODate).toStdString() << " kind " << c.kind;
    }
}

TEST_F(TFilterFixture, CustomRangeEndsAtTheLastSecondOfItsEndDay)
{
    auto *date = Add<TOvFilterCondition_Date>(QStringLiteral("D"));
    date->SetCustomDateBegin(QDateTime(QDate(2024, 2, 10), QTime(0, 0)));
    date->SetCustomDateEnd(QDateTime(QDate(2024, 2, 20), QTime(0, 0)));
    date->SetDateRangeKind(TKind::CustomRange);
    EXPECT_EQ(date->GetSQL(),
              QStringLiteral("(F between '2024-02-10 00:00:00' and '2024-02-20 23:59:59') or (F is null)"));
}

struct CompareCase
{
    int kind;
    const char *expected;
};

TEST_F(TFilterFixture, ComparisonsWithOneDayUseItsDatePart)
{
    const CompareCase cases[] = {
        {TKind::Equal, "F>='2024-03-05 00:00:00' and F<'2024-03-06 00:00:00'"},
        {TKind::NotEqual, "not (F>='2024-03-05 00:00:00' and F<'2024-03-06 00:00:00')"},
        {TKind::Less, "F<'2024-03-05 00:00:00'"},
        {TKind::LessOrEqual, "F<'2024-03-06 00:00:00'"},
        {TKind::Greater, "F>='2024-03-06 00:00:00'"},
        {TKind::GreaterOrEqual, "F>='2024-03-05 00:00:00'"},
    };
    auto *date = Add<TOvFilterCondition_Date>(QStringLiteral("D"));
    date->SetShowTasksWithoutDates(false);
    date->SetCustomDateOne(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    for (const CompareCase &c : cases) {
        date->SetDateRangeKind(c.kind);
        EXPECT_EQ(date->GetSQL(), dt(c.expected)) << c.kind;
    }
    date->SetShowTasksWithoutDates(true);
    date->SetDateRangeKind(TKind::LessOrEqual);
    EXPECT_EQ(date->GetSQL(), QStringLiteral("(F<'2024-03-06 00:00:00') or (F is null)"));
}

TEST_F(TFilterFixture, DateOnlyLiteralsHaveNoTime)
{
    auto *date = Add<TOvFilterCondition_DateOnly>(QStringLiteral("D"));
    date->SetShowTasksWithoutDates(false);
    date->SetDateRangeKind(TKind::Today);
    EXPECT_EQ(date->GetSQL(), QStringLiteral("F between '2024-03-05' and '2024-03-05'"));
    date->SetDateRangeKind(TKind::Greater);
    EXPECT_EQ(date->GetSQL(), QStringLiteral("F>='2024-03-06'"));
}

TEST_F(TFilterFixture, KindOutsideTheTableIsRefused)
{
    auto *date = Add<TOvFilterCondition_Date>(QStringLiteral("D"));
    date->SetDateRangeKind(TKind::Today);
    date->SetDateRangeKind(20);
    date->SetDateRangeKind(-1);
    EXPECT_EQ(date->DateRangeKind(), int(TKind::Today));
}

// ---------------------------------------------------------------------------------------------
// Due date and task span

struct Date3Case
{
    int kind;
    int scope;
    bool withoutDates;
    const char *expected;
};

TEST_F(TFilterFixture, Date3CombinesDueDateAndSpanByScope)
{
    const char *today = "due_date between '2024-03-05 00:00:00' and '2024-03-05 23:59:59'";
    const char *span =
        "(begin_date between '2024-03-05 00:00:00' and '2024-03-05 23:59:59') or (end_date between "
        "'2024-03-05 00:00:00' and '2024-03-05 23:59:59')  or (begin_date<='2024-03-05 00:00:00' and "
        "end_date>='2024-03-05 23:59:59')";
    const QString both = QStringLiteral("(%1) or (%2)").arg(dt(today), dt(span));
    const QString bothWithout =
        QStringLiteral("((%1) or (due_date is null)) or ((%2) or (begin_date is null or "
                       "end_date is null))")
            .arg(dt(today), dt(span));
    const std::string bothText = both.toStdString();
    const std::string bothWithoutText = bothWithout.toStdString();
    const Date3Case cases[] = {
        {TKind::Today, 0, false, bothText.c_str()},
        {TKind::Today, 1, false, today},
        {TKind::Today, 2, false, span},
        {TKind::Today, 0, true, bothWithoutText.c_str()},
        {TKind::Equal, 2, false,
         "(begin_date>='2024-03-05 00:00:00' and begin_date<='2024-03-05 23:59:59') or "
         "(end_date>='2024-03-05 "
         "00:00:00' and end_date<='2024-03-05 23:59:59') or (begin_date<='2024-03-05 00:00:00' and "
         "end_date>='2024-03-05 23:59:59')"},
        {TKind::NotEqual, 2, false,
         "not ((begin_date>='2024-03-05 00:00:00' and begin_date<='2024-03-05 23:59:59') or "
         "(end_date>='2024-03-05 "
         "00:00:00' and end_date<='2024-03-05 23:59:59') or (begin_date<='2024-03-05 00:00:00' and "
         "end_date>='2024-03-05 23:59:59'))"},
        {TKind::Less, 2, false, "(begin_date<'2024-03-05 00:00:00' and end_date<'2024-03-05 00:00:00')"},
        {TKind::LessOrEqual, 2, false,
         "(begin_date<'2024-03-05 23:59:59' and end_date<'2024-03-05 23:59:59')"},
        {TKind::Greater, 2, false, "(begin_date>='2024-03-05 23:59:59' and end_date>='2024-03-05 23:59:59')"},
        {TKind::GreaterOrEqual, 2, false,
         "(begin_date>='2024-03-05 00:00:00' and end_date>='2024-03-05 00:00:00')"},
    };
    auto *range = Add<TOvFilterCondition_Date3>(QStringLiteral("DateRange"), QStringLiteral("due_date"));
    range->SetFieldName(1, QStringLiteral("begin_date"));
    range->SetFieldName(2, QStringLiteral("end_date"));
    range->SetCustomDateOne(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    for (const Date3Case &c : cases) {
        range->SetDateRangeKind(c.kind);
        range->SetFilterDateApplyScope(c.scope);
        range->SetShowTasksWithoutDates(c.withoutDates);
        EXPECT_EQ(range->GetSQL(), dt(c.expected)) << "kind " << c.kind << " scope " << c.scope;
    }
}

TEST_F(TFilterFixture, Date3WithoutSpanColumnsFallsBackToTheDueDate)
{
    auto *range = Add<TOvFilterCondition_Date3>(QStringLiteral("DateRange"), QStringLiteral("due_date"));
    range->SetShowTasksWithoutDates(false);
    range->SetDateRangeKind(TKind::Tomorrow);
    EXPECT_EQ(range->GetSQL(),
              QStringLiteral("due_date between '2024-03-06 00:00:00' and '2024-03-06 23:59:59'"));
    range->SetFilterDateApplyScope(TOvFilterCondition_Date3::TaskRangeOnly);
    EXPECT_EQ(range->GetSQL(), QString());
}

// ---------------------------------------------------------------------------------------------
// Equality and clearing

TEST_F(TFilterFixture, SameDataComparesWhatIdentifiesAPreset)
{
    TOvFilterItem a(&manager);
    TOvFilterItem b(&manager);

    auto *ia = Add<TOvFilterCondition_Integer>(a, QStringLiteral("I"));
    auto *ib = Add<TOvFilterCondition_Integer>(b, QStringLiteral("I"));
    ia->SetIntValue(3);
    EXPECT_TRUE(ia->SameData(*ib)); // both null, values ignored
    ia->SetIsNull(false);
    EXPECT_FALSE(ia->SameData(*ib));
    ib->SetIsNull(false);
    ib->SetIntValue(3);
    EXPECT_TRUE(ia->SameData(*ib));

    auto *sa = Add<TOvFilterCondition_String>(a, QStringLiteral("S"));
    auto *sb = Add<TOvFilterCondition_String>(b, QStringLiteral("S"));
    sa->SetStrValue(QStringLiteral("Abc"));
    sb->SetStrValue(QStringLiteral("aBC"));
    EXPECT_TRUE(sa->SameData(*sb));

    auto *la = Add<TOvFilterCondition_Array>(a, QStringLiteral("L"));
    auto *lb = Add<TOvFilterCondition_Array>(b, QStringLiteral("L"));
    la->SetValues({QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("one")});
    lb->SetValues({QStringLiteral("2"), QStringLiteral("1")});
    lb->SetQuoteValues(true);
    EXPECT_TRUE(la->SameData(*lb)); // order, descriptions and text flags do not count
    lb->SetShowNull(false);
    EXPECT_FALSE(la->SameData(*lb));
    lb->SetShowNull(true);
    lb->SetValues({QStringLiteral("1"), QStringLiteral("3")});
    EXPECT_FALSE(la->SameData(*lb));

    auto *da = Add<TOvFilterCondition_Date3>(a, QStringLiteral("D"));
    auto *db = Add<TOvFilterCondition_Date3>(b, QStringLiteral("D"));
    da->SetShowTasksWithoutDates(false);
    da->SetCustomDateOne(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(da->SameData(*db)); // both empty
    da->SetDateRangeKind(TKind::Today);
    db->SetDateRangeKind(TKind::Today);
    EXPECT_FALSE(da->SameData(*db)); // the flag differs
    db->SetShowTasksWithoutDates(false);
    EXPECT_TRUE(da->SameData(*db)); // the one date does not count for relative kinds
    da->SetDateRangeKind(TKind::Equal);
    db->SetDateRangeKind(TKind::Equal);
    EXPECT_FALSE(da->SameData(*db));
    db->SetCustomDateOne(QDateTime(QDate(2020, 1, 1), QTime(17, 0)));
    EXPECT_TRUE(da->SameData(*db)); // date part only
    db->SetFilterDateApplyScope(TOvFilterCondition_Date3::DueDateOnly);
    EXPECT_FALSE(da->SameData(*db));

    auto *ca = Add<TOvFilterCondition_Date>(a, QStringLiteral("C"));
    auto *cb = Add<TOvFilterCondition_Date>(b, QStringLiteral("C"));
    ca->SetDateRangeKind(TKind::CustomRange);
    cb->SetDateRangeKind(TKind::CustomRange);
    cb->SetCustomDateEnd(QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
    EXPECT_FALSE(ca->SameData(*cb));
    EXPECT_FALSE(ca->SameData(*sa)); // another kind
}

TEST_F(TFilterFixture, ClearEmptiesTheValueOnly)
{
    auto *range = Add<TOvFilterCondition_Date3>(QStringLiteral("D"));
    range->SetDateRangeKind(TKind::Equal);
    range->SetFilterDateApplyScope(TOvFilterCondition_Date3::TaskRangeOnly);
    range->SetShowTasksWithoutDates(false);
    range->SetCustomDateOne(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    range->Reset();
    EXPECT_TRUE(range->IsEmpty());
    EXPECT_EQ(range->FilterDateApplyScope(), 0);
    EXPECT_FALSE(range->ShowTasksWithoutDates());
    EXPECT_EQ(range->CustomDateOne().date(), QDate(2020, 1, 1));

    auto *number = Add<TOvFilterCondition_Integer>(QStringLiteral("I"));
    number->SetIntValue(9);
    number->SetIsNull(false);
    number->Reset();
    EXPECT_TRUE(number->IsNull());
    EXPECT_EQ(number->IntValue(), 0);
}

TEST(FilterConditionFactoryTest, KnowsExactlyTheConditionKinds)
{
    TOvFilterConditionFactory_Concrete factory;
    const char *keys[] = {"TOvFilterCondition_Integer",  "TOvFilterCondition_String",
                          "TOvFilterCondition_Array",    "TOvFilterCondition_Date",
                          "TOvFilterCondition_DateOnly", "TOvFilterCondition_Date3",
                          "TOvFilterCondition_Time",     "TOvFilterCondition_Float"};
    for (const char *key : keys) {
        auto condition = factory.CreateCondition(QString::fromLatin1(key));
        ASSERT_TRUE(condition) << key;
        EXPECT_EQ(condition->ClassKey(), QString::fromLatin1(key));
        EXPECT_TRUE(factory.CreateCondition(QString::fromLatin1(key).toLower())) << key;
    }
    EXPECT_FALSE(factory.CreateCondition(QStringLiteral("TOvFilterCondition")));
    EXPECT_FALSE(factory.CreateCondition(QString()));
    EXPECT_FALSE(factory.CreateCondition(QStringLiteral("TOvFilterCondition_Currency")));
}

} // namespace
