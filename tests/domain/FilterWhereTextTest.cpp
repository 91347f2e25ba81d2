// The WHERE text of whole filters, byte for byte: every condition kind and mode at once, so a
// change in how the text is put together cannot slip through.
#include "tests/domain/FilterTestSupport.h"

#include <functional>

namespace {

using TKind = TOvFilterCondition_Date;

class TWhereFilter
{
public:
    TWhereFilter()
    {
        customFields.list = {
            {QStringLiteral("11"), 0, true, true}, {QStringLiteral("12"), 2, true, true},
            {QStringLiteral("13"), 3, true, true}, {QStringLiteral("14"), 6, true, true},
            {QStringLiteral("15"), 5, true, true}, {QStringLiteral("16"), 1, true, true},
            {QStringLiteral("17"), 4, true, true},
        };
        manager.setFactory(&factory);
        config.install(manager);
        config.setCustomFields(&customFields);
        config.setConnectedView(QStringLiteral("mv_tasks"));
    }

    template <typename T> T *create(const char *name)
    {
        auto *condition = dynamic_cast<T *>(manager.workItem().createCondition(QString::fromLatin1(name)));
        EXPECT_TRUE(condition) << name;
        return condition;
    }

    TOvFixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 15))};
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager manager;
    TFakeCustomFields customFields;
    TOvFilterStandardConfig config;
};

struct TWhereCase
{
    const char *label;
    const char *view;
    std::function<void(TWhereFilter &)> fill;
    const char *expected;
};

void relativeKinds(TWhereFilter &f)
{
    f.create<TOvFilterCondition_String>("TaskName")->setStrValue(QStringLiteral("o'Neil's %plan"));
    auto *number = f.create<TOvFilterCondition_Integer>("TaskNumber");
    number->setIntValue(-42);
    number->setIsNull(false);
    auto *status = f.create<TOvFilterCondition_Array>("Status");
    for (const char *v : {"10", "12", "14"})
        status->addValue(QString::fromLatin1(v));
    f.create<TOvFilterCondition_Array>("Priority")
        ->addValue(QStringLiteral("900"), QStringLiteral("Highest"));
    auto *assignment = f.create<TOvFilterCondition_Array>("Assignment");
    assignment->addValue(QStringLiteral("5"));
    assignment->addValue(QStringLiteral("7"));
    auto *owner = f.create<TOvFilterCondition_Array>("Owner");
    owner->addValue(QStringLiteral("2"));
    owner->setShowNull(false);
    f.create<TOvFilterCondition_Date3>("DateRange")->setDateRangeKind(TKind::ThisWeek);
    f.create<TOvFilterCondition_Array>("Department")->addValue(QStringLiteral("R&D 'North'"));
    f.create<TOvFilterCondition_Date>("DateCreated")->setDateRangeKind(TKind::LastMonth);
    f.create<TOvFilterCondition_Date>("DateModified")->setDateRangeKind(TKind::Yesterday);
    auto *cfInteger = f.create<TOvFilterCondition_Integer>("Condition_CFID_11");
    cfInteger->setIntValue(7);
    cfInteger->setIsNull(false);
    f.create<TOvFilterCondition_DateOnly>("Condition_CFID_12")->setDateRangeKind(TKind::NextMonth);
    auto *cfTime = f.create<TOvFilterCondition_Time>("Condition_CFID_13");
    cfTime->setTimeValue(QTime(8, 30, 15));
    cfTime->setIsNull(false);
    auto *cfFloat = f.create<TOvFilterCondition_Float>("Condition_CFID_14");
    cfFloat->setFloatValue(-12.125);
    cfFloat->setIsNull(false);
    f.create<TOvFilterCondition_Array>("Condition_CFID_15")->addValue(QStringLiteral("3"));
    f.create<TOvFilterCondition_String>("Condition_CFID_16")->setStrValue(QStringLiteral("abc"));
    f.create<TOvFilterCondition_Date>("Condition_CFID_17")->setDateRangeKind(TKind::LastYear);
}

void oneDayKinds(TWhereFilter &f)
{
    const QDateTime one(QDate(2024, 2, 29), QTime(14, 30));
    auto *range = f.create<TOvFilterCondition_Date3>("DateRange");
    range->setCustomDateOne(one);
    range->setDateRangeKind(TKind::Equal);
    auto *created = f.create<TOvFilterCondition_Date>("DateCreated");
    created->setCustomDateOne(one);
    created->setDateRangeKind(TKind::NotEqual);
    auto *modified = f.create<TOvFilterCondition_Date>("DateModified");
    modified->setCustomDateOne(one);
    modified->setDateRangeKind(TKind::Less);
    modified->setShowTasksWithoutDates(true);
    auto *cfDate = f.create<TOvFilterCondition_DateOnly>("Condition_CFID_12");
    cfDate->setCustomDateOne(one);
    cfDate->setDateRangeKind(TKind::LessOrEqual);
    auto *cfDateTime = f.create<TOvFilterCondition_Date>("Condition_CFID_17");
    cfDateTime->setCustomDateOne(one);
    cfDateTime->setDateRangeKind(TKind::Greater);
    cfDateTime->setShowTasksWithoutDates(false);
    auto *status = f.create<TOvFilterCondition_Array>("Status");
    status->setShowNull(false);
    auto *department = f.create<TOvFilterCondition_Array>("Department");
    department->setShowNull(true);
    department->addValue(QStringLiteral("Sales"));
    department->addValue(QStringLiteral("Support"));
    f.create<TOvFilterCondition_Array>("Priority")->setShowNull(false);
    auto *assignment = f.create<TOvFilterCondition_Array>("Assignment");
    assignment->setShowNull(true);
    auto *inactive = f.create<TOvFilterCondition_String>("TaskName");
    inactive->setStrValue(QStringLiteral("never"));
    inactive->setActive(false);
}

void rangesAndScopes(TWhereFilter &f)
{
    auto *range = f.create<TOvFilterCondition_Date3>("DateRange");
    range->setCustomDateBegin(QDateTime(QDate(2024, 1, 10), QTime(9, 0)));
    range->setCustomDateEnd(QDateTime(QDate(2024, 1, 20), QTime(0, 0)));
    range->setDateRangeKind(TKind::CustomRange);
    range->setShowTasksWithoutDates(false);
    range->setFilterDateApplyScope(TOvFilterCondition_Date3::TaskRangeOnly);
    auto *created = f.create<TOvFilterCondition_Date>("DateCreated");
    created->setCustomDateBegin(QDateTime(QDate(2023, 12, 31), QTime(0, 0)));
    created->setCustomDateEnd(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    created->setDateRangeKind(TKind::CustomRange);
    f.create<TOvFilterCondition_Date>("DateModified")->setDateRangeKind(TKind::NextYear);
    auto *cfDate = f.create<TOvFilterCondition_DateOnly>("Condition_CFID_12");
    cfDate->setDateRangeKind(TKind::Tomorrow);
    cfDate->setShowTasksWithoutDates(false);
    f.create<TOvFilterCondition_Date>("Condition_CFID_17")->setDateRangeKind(TKind::LastWeek);
    f.create<TOvFilterCondition_Array>("Condition_CFID_15")->setShowNull(false);
    f.create<TOvFilterCondition_String>("Condition_CFID_16")->setStrValue(QStringLiteral("x"));
    auto *number = f.create<TOvFilterCondition_Integer>("TaskNumber");
    number->setIntValue(0);
    number->setIsNull(false);
    f.create<TOvFilterCondition_Array>("Owner")->addValue(QStringLiteral("3"));
    f.create<TOvFilterCondition_Array>("Status")->addValue(QStringLiteral("10"));
}

void dueDateOnlyOnTheCalendar(TWhereFilter &f)
{
    auto *range = f.create<TOvFilterCondition_Date3>("DateRange");
    range->setDateRangeKind(TKind::ThisYear);
    range->setFilterDateApplyScope(TOvFilterCondition_Date3::DueDateOnly);
    f.create<TOvFilterCondition_Array>("Assignment")->addValue(QStringLiteral("9"));
    f.create<TOvFilterCondition_Array>("Department")->setShowNull(false);
    f.create<TOvFilterCondition_Date>("DateCreated")->setDateRangeKind(TKind::ThisMonth);
    f.create<TOvFilterCondition_Date>("DateModified")->setDateRangeKind(TKind::NextWeek);
    f.create<TOvFilterCondition_Date>("Condition_CFID_17")->setDateRangeKind(TKind::Today);
    f.create<TOvFilterCondition_DateOnly>("Condition_CFID_12")->setDateRangeKind(TKind::LastWeek);
    f.create<TOvFilterCondition_String>("TaskName")->setStrValue(QStringLiteral("Ünïcode Ä"));
    auto *cfFloat = f.create<TOvFilterCondition_Float>("Condition_CFID_14");
    cfFloat->setFloatValue(1e20);
    cfFloat->setIsNull(false);
    f.create<TOvFilterCondition_Array>("Priority")->addValue(QStringLiteral("1000"));
}

const TWhereCase WhereCases[] = {
    {"relative kinds of every condition class", "mv_tasks", relativeKinds,
     "((task_type = 1) or ((((((((((((((((((Upper(name) like '%O''NEIL''S %PLAN%')) and (task_number=-"
     "42)) and ((id_status in (10,12,14)) or (id_status is null))) and ((priority in (900)) or (priori"
     "ty is null))) and (exists(select * from assignments A where (A.id_task = mv_tasks.id) and (A.id_"
     "resource in (5,7))))) and (id_owner in (2))) and (((due_date between '2024-03-04 00:00:00' and '"
     "2024-03-10 23:59:59') or (due_date is null)) or (((begin_date between '2024-03-04 00:00:00' and "
     "'2024-03-10 23:59:59') or (end_date between '2024-03-04 00:00:00' and '2024-03-10 23:59:59')  or"
     " (begin_date<='2024-03-04 00:00:00' and end_date>='2024-03-10 23:59:59')) or (begin_date is null"
     " or end_date is null)))) and (exists(select * from assignments A left join resources R on R.id=A"
     ".id_resource where (A.id_task = mv_tasks.id) and (R.department in ('R&D ''North'''))))) and (CRE"
     "ATED_DATE between '2024-02-01 00:00:00' and '2024-02-29 23:59:59')) and (LAST_MODIFIED_DATE betw"
     "een '2024-03-04 00:00:00' and '2024-03-04 23:59:59')) and (CFT_11.val=7)) and ((CFT_12.val betwe"
     "en '2024-04-01' and '2024-04-30') or (CFT_12.val is null))) and (CFT_13.val='08:30:15')) and (CF"
     "T_14.val=-12.125)) and ((CFT_15.val in (3)) or (CFT_15.val is null))) and (Upper(CFT_16.val) lik"
     "e '%ABC%')) and ((CFT_17.val between '2023-01-01 00:00:00' and '2023-12-31 23:59:59') or (CFT_17"
     ".val is null))))"},
    {"one-day comparisons and empty lists", "mv_tasks", oneDayKinds,
     "((task_type = 1) or (((((((((((due_date>='2024-02-29 00:00:00' and due_date<'2024-03-01 00:00:00"
     "') or (due_date is null)) or (((begin_date>='2024-02-29 00:00:00' and begin_date<='2024-03-01 14"
     ":29:59') or (end_date>='2024-02-29 00:00:00' and end_date<='2024-03-01 14:29:59') or (begin_date"
     "<='2024-02-29 00:00:00' and end_date>='2024-03-01 14:29:59')) or (begin_date is null or end_date"
     " is null)))) and (not (CREATED_DATE>='2024-02-29 00:00:00' and CREATED_DATE<'2024-03-01 00:00:00"
     "'))) and ((LAST_MODIFIED_DATE<'2024-02-29 00:00:00') or (LAST_MODIFIED_DATE is null))) and ((CFT"
     "_12.val<'2024-03-01') or (CFT_12.val is null))) and (CFT_17.val>='2024-03-01 00:00:00')) and ((i"
     "d_status is not null))) and (exists(select * from assignments A left join resources R on R.id=A."
     "id_resource where (A.id_task = mv_tasks.id) and ((R.department in ('Sales','Support')) or (R.dep"
     "artment is null) or (R.department = ''))))) and ((priority is not null))))"},
    {"custom ranges and the task range scope", "mv_tasks", rangesAndScopes,
     "((task_type = 1) or ((((((((((((begin_date between '2024-01-10 09:00:00' and '2024-01-20 23:59:5"
     "9') or (end_date between '2024-01-10 09:00:00' and '2024-01-20 23:59:59')  or (begin_date<='2024"
     "-01-10 09:00:00' and end_date>='2024-01-20 23:59:59'))) and (CREATED_DATE between '2023-12-31 00"
     ":00:00' and '2024-01-01 23:59:59')) and (LAST_MODIFIED_DATE between '2025-01-01 00:00:00' and '2"
     "025-12-31 23:59:59')) and (CFT_12.val between '2024-03-06' and '2024-03-06')) and ((CFT_17.val b"
     "etween '2024-02-26 00:00:00' and '2024-03-03 23:59:59') or (CFT_17.val is null))) and ((CFT_15.v"
     "al is not null))) and (Upper(CFT_16.val) like '%X%')) and (task_number=0)) and ((id_owner in (3)"
     ") or (id_owner is null))) and ((id_status in (10)) or (id_status is null))))"},
    {"due date only on the calendar view", "mv_calendar_events", dueDateOnlyOnTheCalendar,
     "((task_type = 1) or ((((((((((((due_date between '2024-01-01 00:00:00' and '2024-12-31 23:59:59'"
     ") or (due_date is null))) and (exists(select * from assignments A where (A.id_task = mv_calendar"
     "_events.id_task) and (A.id_resource in (9))))) and (exists(select * from assignments A left join"
     " resources R on R.id=A.id_resource where (A.id_task = mv_calendar_events.id_task) and ((R.depart"
     "ment <> ''))))) and (CREATED_DATE between '2024-03-01 00:00:00' and '2024-03-31 23:59:59')) and "
     "(LAST_MODIFIED_DATE between '2024-03-11 00:00:00' and '2024-03-17 23:59:59')) and ((CFT_17.val b"
     "etween '2024-03-05 00:00:00' and '2024-03-05 23:59:59') or (CFT_17.val is null))) and ((CFT_12.v"
     "al between '2024-02-26' and '2024-03-03') or (CFT_12.val is null))) and (Upper(name) like '%ÜNïC"
     "ODE Ä%')) and (CFT_14.val=1E20)) and ((priority in (1000)) or (priority is null))))"},
};

class FilterWhereTextTest : public ::testing::TestWithParam<TWhereCase>
{
};

TEST_P(FilterWhereTextTest, WholeWhereTextStaysTheSame)
{
    const TWhereCase &c = GetParam();
    TWhereFilter filter;
    filter.config.setConnectedView(QString::fromLatin1(c.view));
    c.fill(filter);
    ASSERT_GE(filter.manager.workItem().conditionCount(), 10);
    EXPECT_EQ(filter.manager.getWhere().toStdString(), std::string(c.expected)) << c.label;
    // Building twice gives the same text: nothing is consumed on the way.
    EXPECT_EQ(filter.manager.getWhere().toStdString(), std::string(c.expected)) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterWhereTextTest, ::testing::ValuesIn(WhereCases),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

// A condition's text is kept between builds; every change, and the next day for the relative
// date kinds, must give the new text.
struct TChangeCase
{
    const char *label;
    const char *name;
    std::function<void(TOvFilterCondition &)> before;
    std::function<void(TOvFilterCondition &, TWhereFilter &)> change;
    const char *expected;
};

template <typename T> std::function<void(TOvFilterCondition &)> on(std::function<void(T &)> f)
{
    return [f](TOvFilterCondition &c) { f(dynamic_cast<T &>(c)); };
}

template <typename T>
std::function<void(TOvFilterCondition &, TWhereFilter &)> then(std::function<void(T &)> f)
{
    return [f](TOvFilterCondition &c, TWhereFilter &) { f(dynamic_cast<T &>(c)); };
}

using S = TOvFilterCondition_String;
using I = TOvFilterCondition_Integer;
using A = TOvFilterCondition_Array;
using D = TOvFilterCondition_Date;
using D3 = TOvFilterCondition_Date3;

const TChangeCase ChangeCases[] = {
    {"string value", "TaskName", on<S>([](S &c) { c.setStrValue(QStringLiteral("a")); }),
     then<S>([](S &c) { c.setStrValue(QStringLiteral("ab")); }), "Upper(name) like '%AB%'"},
    {"integer value", "TaskNumber", on<I>([](I &c) {
         c.setIntValue(1);
         c.setIsNull(false);
     }),
     then<I>([](I &c) { c.setIntValue(2); }), "task_number=2"},
    {"list value added", "Status", on<A>([](A &c) { c.addValue(QStringLiteral("1")); }),
     then<A>([](A &c) { c.addValue(QStringLiteral("2")); }), "(id_status in (1,2)) or (id_status is null)"},
    {"list value removed", "Status", on<A>([](A &c) {
         c.setValues({QStringLiteral("1"), QStringLiteral("2")});
     }),
     then<A>([](A &c) { c.removeValue(QStringLiteral("1")); }), "(id_status in (2)) or (id_status is null)"},
    {"empty ones left out", "Status", on<A>([](A &c) { c.addValue(QStringLiteral("1")); }),
     then<A>([](A &c) { c.setShowNull(false); }), "id_status in (1)"},
    {"date kind", "DateCreated", on<D>([](D &c) { c.setDateRangeKind(TKind::Today); }),
     then<D>([](D &c) { c.setDateRangeKind(TKind::Tomorrow); }),
     "CREATED_DATE between '2024-03-06 00:00:00' and '2024-03-06 23:59:59'"},
    {"the next day", "DateCreated", on<D>([](D &c) { c.setDateRangeKind(TKind::Today); }),
     [](TOvFilterCondition &, TWhereFilter &f) { f.clock.set(QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1))); },
     "CREATED_DATE between '2024-03-06 00:00:00' and '2024-03-06 23:59:59'"},
    {"one day moved", "DateModified", on<D>([](D &c) {
         c.setCustomDateOne(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
         c.setDateRangeKind(TKind::Less);
     }),
     then<D>([](D &c) { c.setCustomDateOne(QDateTime(QDate(2024, 1, 2), QTime(0, 0))); }),
     "LAST_MODIFIED_DATE<'2024-01-02 00:00:00'"},
    {"tasks without dates", "DateRange", on<D3>([](D3 &c) { c.setDateRangeKind(TKind::Today); }),
     then<D3>([](D3 &c) {
         c.setShowTasksWithoutDates(false);
         c.setFilterDateApplyScope(TOvFilterCondition_Date3::DueDateOnly);
     }),
     "due_date between '2024-03-05 00:00:00' and '2024-03-05 23:59:59'"},
    {"column", "id_parent", on<I>([](I &c) {
         c.setIntValue(5);
         c.setIsNull(false);
     }),
     then<I>([](I &c) { c.setFieldName(0, QStringLiteral("ID_PARENT")); }), "ID_PARENT=5"},
    {"reset", "TaskName", on<S>([](S &c) { c.setStrValue(QStringLiteral("a")); }),
     then<S>([](S &c) { c.reset(); }), ""},
    {"switched off", "TaskName", on<S>([](S &c) { c.setStrValue(QStringLiteral("a")); }),
     then<S>([](S &c) { c.setActive(false); }), ""},
};

class FilterTextChangeTest : public ::testing::TestWithParam<TChangeCase>
{
};

TEST_P(FilterTextChangeTest, EveryChangeGivesTheNewText)
{
    const TChangeCase &c = GetParam();
    TWhereFilter filter;
    TOvFilterCondition *condition = filter.manager.workItem().createCondition(
        QString::fromLatin1(c.name),
        QString::fromLatin1(std::string_view(c.name) == "id_parent" ? "TOvFilterCondition_Integer" : ""));
    ASSERT_TRUE(condition) << c.label;
    c.before(*condition);
    const QString first = condition->getSQL();
    EXPECT_FALSE(first.isEmpty()) << c.label;
    c.change(*condition, filter);
    EXPECT_EQ(condition->getSQL().toStdString(), std::string(c.expected)) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Changes, FilterTextChangeTest, ::testing::ValuesIn(ChangeCases),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

} // namespace
