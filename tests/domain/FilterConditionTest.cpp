#include "tests/domain/FilterTestSupport.h"

#include "tests/support/OvGTest.h"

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
        auto *list = add<TOvFilterCondition_Array>(item, QStringLiteral("List"));
        list->setShowNull(c.showNull);
        list->setQuoteValues(c.quote);
        list->setReplaseSQLChar(c.replace);
        for (const QString &value : c.values)
            list->addValue(value);
        EXPECT_EQ(list->buildSQL(), dt(c.expected)) << c.expected;
        // Empty (and so without SQL) only without values while empty ones are shown.
        EXPECT_EQ(list->isEmpty(), c.values.isEmpty() && c.showNull);
        EXPECT_EQ(list->getSQL(), list->isEmpty() ? QString() : dt(c.expected));
    }
}

TEST_F(FilterArrayTest, AnUnquotedValueThatIsNoNumberDropsTheWholeCondition)
{
    const char *bad[] = {"1) or (1=1", "abc", "", "1e5", "0x10", "1.", ".5", "١"};
    for (const char *value : bad) {
        TOvFilterItem item(&manager);
        auto *list = add<TOvFilterCondition_Array>(item, QStringLiteral("Status"));
        list->addValue(QStringLiteral("10"));
        list->addValue(QString::fromUtf8(value));
        auto *number = add<TOvFilterCondition_Integer>(item, QStringLiteral("TaskNumber"),
                                                       QStringLiteral("task_number"));
        number->setIntValue(4);
        number->setIsNull(false);
        EXPECT_EQ(list->getSQL(), QString()) << value;
        EXPECT_EQ(item.buildWhere(), QStringLiteral("(task_number=4)")) << value;
    }
}

TEST_F(FilterArrayTest, ValuesAreUniqueAndClearKeepsTheTextFlags)
{
    auto *list = add<TOvFilterCondition_Array>(QStringLiteral("List"));
    EXPECT_TRUE(list->addValue(QStringLiteral("1"), QStringLiteral("one")));
    EXPECT_FALSE(list->addValue(QStringLiteral("1"), QStringLiteral("again")));
    list->setShowNull(false);
    list->setQuoteValues(true);
    list->setReplaseSQLChar(true);
    list->clear();
    EXPECT_TRUE(list->values().isEmpty());
    EXPECT_TRUE(list->descriptions().isEmpty());
    EXPECT_TRUE(list->showNull());
    EXPECT_TRUE(list->quoteValues());
    EXPECT_TRUE(list->replaseSQLChar());
}

// ---------------------------------------------------------------------------------------------
// Integer, string, time, number

TEST_F(TFilterFixture, ScalarKinds)
{
    auto *number = add<TOvFilterCondition_Integer>(QStringLiteral("N"));
    EXPECT_TRUE(number->isEmpty());
    number->setIntValue(-12);
    EXPECT_EQ(number->getSQL(), QString()); // still null
    number->setIsNull(false);
    EXPECT_EQ(number->getSQL(), QStringLiteral("F=-12"));

    auto *text = add<TOvFilterCondition_String>(QStringLiteral("S"), QStringLiteral("name"));
    text->setStrValue(QStringLiteral("o'neil"));
    EXPECT_EQ(text->getSQL(), QStringLiteral("Upper(name) like '%O''NEIL%'"));
    // The database's Upper() changes only ASCII letters of the stored UTF-8 bytes, so the
    // pattern must change the same ones, or "müller" would never find "Müller".
    text->setStrValue(QStringLiteral("müller straße"));
    EXPECT_EQ(text->getSQL(), QStringLiteral("Upper(name) like '%MüLLER STRAßE%'"));

    auto *time = add<TOvFilterCondition_Time>(QStringLiteral("T"));
    time->setTimeValue(QTime(8, 30, 15, 900));
    EXPECT_EQ(time->getSQL(), QString());
    time->setIsNull(false);
    EXPECT_EQ(time->getSQL(), QStringLiteral("F='08:30:15'"));

    QLocale::setDefault(QLocale(QLocale::German));
    auto *real = add<TOvFilterCondition_Float>(QStringLiteral("R"));
    real->setFloatValue(2.5);
    real->setIsNull(false);
    EXPECT_EQ(real->getSQL(), QStringLiteral("F=2.5"));
    QLocale::setDefault(QLocale::c());
}

TEST_F(TFilterFixture, NoMainColumnNoText)
{
    auto *number = add<TOvFilterCondition_Integer>(QStringLiteral("N"), QString());
    number->setIsNull(false);
    auto *date = add<TOvFilterCondition_Date>(QStringLiteral("D"), QString());
    date->setDateRangeKind(TKind::Today);
    auto *list = add<TOvFilterCondition_Array>(QStringLiteral("L"), QString());
    list->setShowNull(false);
    EXPECT_EQ(number->getSQL(), QString());
    EXPECT_EQ(date->getSQL(), QString());
    EXPECT_EQ(list->getSQL(), QString());
}

TEST_F(TFilterFixture, InactiveConditionGivesNothingEvenWithValues)
{
    auto *list = add<TOvFilterCondition_Array>(QStringLiteral("L"));
    list->addValue(QStringLiteral("3"));
    list->setActive(false);
    EXPECT_FALSE(list->isEmpty());
    EXPECT_EQ(list->getSQL(), QString());
    EXPECT_EQ(manager.getWhere(), QString());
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
    auto *date = add<TOvFilterCondition_Date>(QStringLiteral("D"));
    date->setShowTasksWithoutDates(false);
    for (const RangeCase &c : cases) {
        clock.set(QDateTime(c.today, QTime(23, 59, 58)));
        date->setDateRangeKind(c.kind);
        EXPECT_EQ(date->getSQL(), QStringLiteral("F between '%1' and '%2'").arg(dt(c.begin), dt(c.end)))
            << c.today.toString(Qt::ISODate).toStdString() << " kind " << c.kind;
    }
}

TEST_F(TFilterFixture, CustomRangeEndsAtTheLastSecondOfItsEndDay)
{
    auto *date = add<TOvFilterCondition_Date>(QStringLiteral("D"));
    date->setCustomDateBegin(QDateTime(QDate(2024, 2, 10), QTime(0, 0)));
    date->setCustomDateEnd(QDateTime(QDate(2024, 2, 20), QTime(0, 0)));
    date->setDateRangeKind(TKind::CustomRange);
    EXPECT_EQ(date->getSQL(),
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
    auto *date = add<TOvFilterCondition_Date>(QStringLiteral("D"));
    date->setShowTasksWithoutDates(false);
    date->setCustomDateOne(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    for (const CompareCase &c : cases) {
        date->setDateRangeKind(c.kind);
        EXPECT_EQ(date->getSQL(), dt(c.expected)) << c.kind;
    }
    date->setShowTasksWithoutDates(true);
    date->setDateRangeKind(TKind::LessOrEqual);
    EXPECT_EQ(date->getSQL(), QStringLiteral("(F<'2024-03-06 00:00:00') or (F is null)"));
}

TEST_F(TFilterFixture, DateOnlyLiteralsHaveNoTime)
{
    auto *date = add<TOvFilterCondition_DateOnly>(QStringLiteral("D"));
    date->setShowTasksWithoutDates(false);
    date->setDateRangeKind(TKind::Today);
    EXPECT_EQ(date->getSQL(), QStringLiteral("F between '2024-03-05' and '2024-03-05'"));
    date->setDateRangeKind(TKind::Greater);
    EXPECT_EQ(date->getSQL(), QStringLiteral("F>='2024-03-06'"));
}

TEST_F(TFilterFixture, KindOutsideTheTableIsRefused)
{
    auto *date = add<TOvFilterCondition_Date>(QStringLiteral("D"));
    date->setDateRangeKind(TKind::Today);
    date->setDateRangeKind(20);
    date->setDateRangeKind(-1);
    EXPECT_EQ(date->dateRangeKind(), int(TKind::Today));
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
    auto *range = add<TOvFilterCondition_Date3>(QStringLiteral("DateRange"), QStringLiteral("due_date"));
    range->setFieldName(1, QStringLiteral("begin_date"));
    range->setFieldName(2, QStringLiteral("end_date"));
    range->setCustomDateOne(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    for (const Date3Case &c : cases) {
        range->setDateRangeKind(c.kind);
        range->setFilterDateApplyScope(c.scope);
        range->setShowTasksWithoutDates(c.withoutDates);
        EXPECT_EQ(range->getSQL(), dt(c.expected)) << "kind " << c.kind << " scope " << c.scope;
    }
}

TEST_F(TFilterFixture, Date3WithoutSpanColumnsFallsBackToTheDueDate)
{
    auto *range = add<TOvFilterCondition_Date3>(QStringLiteral("DateRange"), QStringLiteral("due_date"));
    range->setShowTasksWithoutDates(false);
    range->setDateRangeKind(TKind::Tomorrow);
    EXPECT_EQ(range->getSQL(),
              QStringLiteral("due_date between '2024-03-06 00:00:00' and '2024-03-06 23:59:59'"));
    range->setFilterDateApplyScope(TOvFilterCondition_Date3::TaskRangeOnly);
    EXPECT_EQ(range->getSQL(), QString());
}

// ---------------------------------------------------------------------------------------------
// Equality and clearing

TEST_F(TFilterFixture, SameDataComparesWhatIdentifiesAPreset)
{
    TOvFilterItem a(&manager);
    TOvFilterItem b(&manager);

    auto *ia = add<TOvFilterCondition_Integer>(a, QStringLiteral("I"));
    auto *ib = add<TOvFilterCondition_Integer>(b, QStringLiteral("I"));
    ia->setIntValue(3);
    EXPECT_TRUE(ia->sameData(*ib)); // both null, values ignored
    ia->setIsNull(false);
    EXPECT_FALSE(ia->sameData(*ib));
    ib->setIsNull(false);
    ib->setIntValue(3);
    EXPECT_TRUE(ia->sameData(*ib));

    auto *sa = add<TOvFilterCondition_String>(a, QStringLiteral("S"));
    auto *sb = add<TOvFilterCondition_String>(b, QStringLiteral("S"));
    sa->setStrValue(QStringLiteral("Abc"));
    sb->setStrValue(QStringLiteral("aBC"));
    EXPECT_TRUE(sa->sameData(*sb));

    auto *la = add<TOvFilterCondition_Array>(a, QStringLiteral("L"));
    auto *lb = add<TOvFilterCondition_Array>(b, QStringLiteral("L"));
    la->setValues({QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("one")});
    lb->setValues({QStringLiteral("2"), QStringLiteral("1")});
    lb->setQuoteValues(true);
    EXPECT_TRUE(la->sameData(*lb)); // order, descriptions and text flags do not count
    lb->setShowNull(false);
    EXPECT_FALSE(la->sameData(*lb));
    lb->setShowNull(true);
    lb->setValues({QStringLiteral("1"), QStringLiteral("3")});
    EXPECT_FALSE(la->sameData(*lb));

    auto *da = add<TOvFilterCondition_Date3>(a, QStringLiteral("D"));
    auto *db = add<TOvFilterCondition_Date3>(b, QStringLiteral("D"));
    da->setShowTasksWithoutDates(false);
    da->setCustomDateOne(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(da->sameData(*db)); // both empty
    da->setDateRangeKind(TKind::Today);
    db->setDateRangeKind(TKind::Today);
    EXPECT_FALSE(da->sameData(*db)); // the flag differs
    db->setShowTasksWithoutDates(false);
    EXPECT_TRUE(da->sameData(*db)); // the one date does not count for relative kinds
    da->setDateRangeKind(TKind::Equal);
    db->setDateRangeKind(TKind::Equal);
    EXPECT_FALSE(da->sameData(*db));
    db->setCustomDateOne(QDateTime(QDate(2020, 1, 1), QTime(17, 0)));
    EXPECT_TRUE(da->sameData(*db)); // date part only
    db->setFilterDateApplyScope(TOvFilterCondition_Date3::DueDateOnly);
    EXPECT_FALSE(da->sameData(*db));

    auto *ca = add<TOvFilterCondition_Date>(a, QStringLiteral("C"));
    auto *cb = add<TOvFilterCondition_Date>(b, QStringLiteral("C"));
    ca->setDateRangeKind(TKind::CustomRange);
    cb->setDateRangeKind(TKind::CustomRange);
    cb->setCustomDateEnd(QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
    EXPECT_FALSE(ca->sameData(*cb));
    EXPECT_FALSE(ca->sameData(*sa)); // another kind
}

TEST_F(TFilterFixture, ClearEmptiesTheValueOnly)
{
    auto *range = add<TOvFilterCondition_Date3>(QStringLiteral("D"));
    range->setDateRangeKind(TKind::Equal);
    range->setFilterDateApplyScope(TOvFilterCondition_Date3::TaskRangeOnly);
    range->setShowTasksWithoutDates(false);
    range->setCustomDateOne(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    range->reset();
    EXPECT_TRUE(range->isEmpty());
    EXPECT_EQ(range->filterDateApplyScope(), 0);
    EXPECT_FALSE(range->showTasksWithoutDates());
    EXPECT_EQ(range->customDateOne().date(), QDate(2020, 1, 1));

    auto *number = add<TOvFilterCondition_Integer>(QStringLiteral("I"));
    number->setIntValue(9);
    number->setIsNull(false);
    number->reset();
    EXPECT_TRUE(number->isNull());
    EXPECT_EQ(number->intValue(), 0);
}

TEST(FilterConditionFactoryTest, KnowsExactlyTheConditionKinds)
{
    TOvFilterConditionFactory_Concrete factory;
    const char *keys[] = {"TOvFilterCondition_Integer",  "TOvFilterCondition_String",
                          "TOvFilterCondition_Array",    "TOvFilterCondition_Date",
                          "TOvFilterCondition_DateOnly", "TOvFilterCondition_Date3",
                          "TOvFilterCondition_Time",     "TOvFilterCondition_Float"};
    for (const char *key : keys) {
        auto condition = factory.createCondition(QString::fromLatin1(key));
        ASSERT_TRUE(condition) << key;
        EXPECT_EQ(condition->classKey(), QString::fromLatin1(key));
        EXPECT_TRUE(factory.createCondition(QString::fromLatin1(key).toLower())) << key;
    }
    EXPECT_FALSE(factory.createCondition(QStringLiteral("TOvFilterCondition")));
    EXPECT_FALSE(factory.createCondition(QString()));
    EXPECT_FALSE(factory.createCondition(QStringLiteral("TOvFilterCondition_Currency")));
}

} // namespace
