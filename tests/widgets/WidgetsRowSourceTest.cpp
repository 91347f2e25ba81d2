#include "tests/widgets/WidgetsTestSupport.h"

#include "widgets/grid/OvMemoryRowSource.h"
#include "widgets/grid/OvValueFormat.h"

#include <QSignalSpy>

using namespace OvWidgetsTest;

namespace {
QVariantList column(TOvRowSource &source, int field)
{
    QVariantList values;
    source.fetchUpTo(source.rowCount() - 1);
    for (int i = 0; i < source.rowCount(); ++i)
        values.append(source.value(i, field));
    return values;
}

QList<QVariantList> sample()
{
    // Names out of order, a null hour and a blank owner.
    return {{qlonglong(1), QStringLiteral("beta"), 2, QStringLiteral("Tom"),
             QDateTime(QDate(2024, 3, 2), QTime(9, 0)), 2.5, QString(), QString(), 1, 3},
            {qlonglong(2), QStringLiteral("Alpha"), 1, QStringLiteral("Anna"),
             QDateTime(QDate(2024, 3, 1), QTime(17, 0)), QVariant(), QString(), QString(), 0, 1},
            {qlonglong(3), QStringLiteral("gamma"), 2, QString(), QDateTime(QDate(2024, 3, 2), QTime(8, 0)),
             1.0, QString(), QString(), 0, 2},
            {qlonglong(4), QStringLiteral("Delta"), 3, QStringLiteral("Tom"), QVariant(), 4.0, QString(),
             QString(), 1, 4}};
}
} // namespace

TEST(WidgetsRowSource, ReadsForwardPageByPage)
{
    TOvMemoryRowSource source(fields());
    source.setPageSize(10);
    source.setRows(rows(35));
    EXPECT_EQ(source.rowCount(), 35);
    EXPECT_EQ(source.fetchedCount(), 0);
    EXPECT_TRUE(source.fetchUpTo(3));
    EXPECT_EQ(source.fetchedCount(), 10);
    EXPECT_TRUE(source.fetchUpTo(25));
    EXPECT_EQ(source.fetchedCount(), 30);
    EXPECT_FALSE(source.fetchUpTo(35));
    EXPECT_EQ(source.fetchedCount(), 35);
    EXPECT_FALSE(source.value(40, Id).isValid());
}

TEST(WidgetsRowSource, FindsKeysReadingOnlyAsFarAsNeeded)
{
    TOvMemoryRowSource source(fields());
    source.setPageSize(10);
    source.setRows(rows(100));
    EXPECT_EQ(source.findKey(qlonglong(1015)), 15);
    EXPECT_EQ(source.fetchedCount(), 20);
    EXPECT_EQ(source.findKey(qlonglong(5)), -1);
    EXPECT_EQ(source.findKey(QVariant()), -1);
}

struct TSortCase
{
    const char *name;
    QList<TOvSortField> sort;
    QVariantList ids;
};

class WidgetsRowSourceSort : public testing::TestWithParam<TSortCase>
{
};

TEST_P(WidgetsRowSourceSort, OrdersRowsAndRequeries)
{
    TOvMemoryRowSource source(fields());
    source.setRows(sample());
    QSignalSpy before(&source, &TOvRowSource::aboutToRequery);
    QSignalSpy after(&source, &TOvRowSource::requeried);
    source.setSortOrder(GetParam().sort);
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
    EXPECT_EQ(column(source, Id), GetParam().ids);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetsRowSourceSort,
    testing::Values(
        TSortCase{"TextIgnoresCase",
                  {{"NAME", Qt::AscendingOrder}},
                  {qlonglong(2), qlonglong(1), qlonglong(4), qlonglong(3)}},
        TSortCase{"Descending",
                  {{"NAME", Qt::DescendingOrder}},
                  {qlonglong(3), qlonglong(4), qlonglong(1), qlonglong(2)}},
        TSortCase{"NullsFirst",
                  {{"HOURS", Qt::AscendingOrder}},
                  {qlonglong(2), qlonglong(3), qlonglong(1), qlonglong(4)}},
        TSortCase{"SecondFieldBreaksTies",
                  {{"STATUS", Qt::AscendingOrder}, {"FOLLOW", Qt::DescendingOrder}},
                  {qlonglong(2), qlonglong(1), qlonglong(3), qlonglong(4)}},
        TSortCase{"FieldNamesIgnoreCase",
                  {{"follow", Qt::AscendingOrder}},
                  {qlonglong(2), qlonglong(3), qlonglong(1), qlonglong(4)}},
        TSortCase{"NoSortKeepsSourceOrder", {}, {qlonglong(1), qlonglong(2), qlonglong(3), qlonglong(4)}}),
    [](const testing::TestParamInfo<TSortCase> &info) { return std::string(info.param.name); });

struct TFilterCase
{
    const char *name;
    QList<TOvColumnFilter> filters;
    QVariantList ids;
};

class WidgetsRowSourceFilter : public testing::TestWithParam<TFilterCase>
{
};

TEST_P(WidgetsRowSourceFilter, KeepsMatchingRows)
{
    TOvMemoryRowSource source(fields());
    source.setRows(sample());
    source.setColumnFilters(GetParam().filters);
    EXPECT_EQ(column(source, Id), GetParam().ids);
    EXPECT_EQ(source.rowCount(), GetParam().ids.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetsRowSourceFilter,
    testing::Values(
        TFilterCase{"OneValue", {{"OWNER", {QStringLiteral("Tom")}}}, {qlonglong(1), qlonglong(4)}},
        TFilterCase{"SeveralValuesOr", {{"STATUS", {1, 3}}}, {qlonglong(2), qlonglong(4)}},
        TFilterCase{"FiltersAnd", {{"OWNER", {QStringLiteral("Tom")}}, {"STATUS", {2}}}, {qlonglong(1)}},
        TFilterCase{"Blanks", {{"OWNER", {}, true}}, {qlonglong(3)}},
        TFilterCase{"DatePart", {{"DUE", {QDate(2024, 3, 2)}, false, true}}, {qlonglong(1), qlonglong(3)}},
        TFilterCase{"DateTimeWithoutDatePartMatchesExactly",
                    {{"DUE", {QDateTime(QDate(2024, 3, 2), QTime(9, 0))}}},
                    {qlonglong(1)}},
        TFilterCase{"NoMatch", {{"OWNER", {QStringLiteral("Nobody")}}}, {}}),
    [](const testing::TestParamInfo<TFilterCase> &info) { return std::string(info.param.name); });

TEST(WidgetsRowSource, SummariesCoverTheFilteredResult)
{
    TOvMemoryRowSource source(fields());
    source.setRows(sample());
    const QList<TOvSummaryRequest> requests = {
        {"HOURS", TOvSummaryKind::Sum},  {"HOURS", TOvSummaryKind::Count},   {"HOURS", TOvSummaryKind::Min},
        {"HOURS", TOvSummaryKind::Max},  {"HOURS", TOvSummaryKind::Average}, {"NAME", TOvSummaryKind::Min},
        {"MISSING", TOvSummaryKind::Sum}};
    QVariantList all = source.summaries(requests);
    EXPECT_DOUBLE_EQ(all[0].toDouble(), 7.5);
    EXPECT_EQ(all[1].toLongLong(), 3); // the null hour does not count
    EXPECT_DOUBLE_EQ(all[2].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(all[3].toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(all[4].toDouble(), 2.5);
    EXPECT_EQ(all[5].toString(), QStringLiteral("Alpha"));
    EXPECT_FALSE(all[6].isValid());
    // Nothing was read to answer.
    EXPECT_EQ(source.fetchedCount(), 0);

    source.setColumnFilters({{"OWNER", {QStringLiteral("Tom")}}});
    all = source.summaries(requests);
    EXPECT_DOUBLE_EQ(all[0].toDouble(), 6.5);
    EXPECT_EQ(all[1].toLongLong(), 2);

    source.setColumnFilters({{"OWNER", {QStringLiteral("Nobody")}}});
    all = source.summaries(requests);
    EXPECT_FALSE(all[0].isValid());
    EXPECT_EQ(all[1].toLongLong(), 0);
    EXPECT_FALSE(all[4].isValid());
}

TEST(WidgetsRowSource, DistinctValuesIgnoreTheirOwnColumnFilter)
{
    TOvMemoryRowSource source(fields());
    source.setRows(sample());
    // An empty text is a value (only nulls are left out).
    EXPECT_EQ(source.distinctValues("OWNER"),
              (QVariantList{QStringLiteral(""), QStringLiteral("Anna"), QStringLiteral("Tom")}));
    // Every value comes once, in order.
    EXPECT_EQ(source.distinctValues("STATUS"), (QVariantList{1, 2, 3}));
    EXPECT_EQ(source.distinctValues("DUE", true), (QVariantList{QDate(2024, 3, 1), QDate(2024, 3, 2)}));
    source.setColumnFilters({{"STATUS", {2}}, {"OWNER", {QStringLiteral("Tom")}}});
    // The status list still offers every status of Tom's rows, not only the filtered one.
    EXPECT_EQ(source.distinctValues("STATUS"), (QVariantList{2, 3}));
    EXPECT_EQ(source.distinctValues("NAME"), (QVariantList{QStringLiteral("beta")}));
    EXPECT_TRUE(source.distinctValues("MISSING").isEmpty());
}

TEST(WidgetsRowSource, GroupCountsFollowTheRowOrder)
{
    TOvMemoryRowSource source(fields());
    source.setRows(rows(12));
    source.setSortOrder({{"NAME", Qt::DescendingOrder}});
    source.setGrouping(
        {{"STATUS", Qt::DescendingOrder, false, {}}, {"OWNER", Qt::AscendingOrder, false, {}}});
    const QList<TOvGroupCount> groups =
        source.groupCounts({{"HOURS", TOvSummaryKind::Sum}, {"ID", TOvSummaryKind::Count}});
    // Status and owner go together in these rows (both i % 3), so three groups of four.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].values, (QVariantList{3, QStringLiteral("Mia")}));
    EXPECT_EQ(groups[2].values, (QVariantList{1, QStringLiteral("Anna")}));
    int first = 0;
    for (const TOvGroupCount &group : groups) {
        EXPECT_EQ(group.rowCount, 4);
        EXPECT_EQ(group.summaries[1].toLongLong(), 4);
        // The rows of the group are consecutive and sorted by name inside it.
        source.fetchUpTo(first + group.rowCount - 1);
        for (int r = first; r < first + group.rowCount; ++r)
            EXPECT_EQ(source.value(r, Status), group.values[0]);
        EXPECT_GT(source.value(first, Name).toString(), source.value(first + 1, Name).toString());
        first += group.rowCount;
    }
    // Hours of status 3 rows (i = 2, 5, 8, 11): 2 + 0 + 3 + 1.
    EXPECT_DOUBLE_EQ(groups[0].summaries[0].toDouble(), 6.0);
}

TEST(WidgetsRowSource, GroupsByDateAndByOrderField)
{
    TOvMemoryRowSource source(fields());
    source.setRows(sample());
    source.setGrouping({{"DUE", Qt::AscendingOrder, true, {}}});
    QList<TOvGroupCount> groups = source.groupCounts({});
    ASSERT_EQ(groups.size(), 3);
    EXPECT_TRUE(groups[0].values[0].isNull()); // empty dates first
    EXPECT_EQ(groups[2].values[0], QVariant(QDate(2024, 3, 2)));
    EXPECT_EQ(groups[2].rowCount, 2);

    // Groups of a status ordered by the status's own order (FOLLOW here: 3 before 1 before 2).
    QList<QVariantList> list = rows(9);
    for (QVariantList &r : list)
        r[Follow] = QList<int>{0, 20, 30, 10}[r[Status].toInt()];
    source.setRows(list);
    source.setGrouping({{"STATUS", Qt::AscendingOrder, false, "FOLLOW"}});
    groups = source.groupCounts({});
    QVariantList order;
    for (const TOvGroupCount &g : groups)
        order.append(g.values[0]);
    EXPECT_EQ(order, (QVariantList{3, 1, 2}));
}

TEST(WidgetsRowSource, ClosedSourceHasNothing)
{
    TOvMemoryRowSource source(fields());
    source.setRows(rows(5));
    source.setOpen(false);
    EXPECT_EQ(source.rowCount(), 0);
    EXPECT_FALSE(source.fetchUpTo(0));
    EXPECT_TRUE(source.distinctValues("NAME").isEmpty());
    source.setOpen(true);
    EXPECT_EQ(source.rowCount(), 5);
}

TEST(WidgetsRowSource, ChangedValueIsAnnouncedForReadRowsOnly)
{
    TOvMemoryRowSource source(fields());
    source.setPageSize(2);
    source.setRows(rows(6));
    source.fetchUpTo(0);
    QSignalSpy changed(&source, &TOvRowSource::rowsChanged);
    EXPECT_TRUE(source.setValue(qlonglong(1001), "NAME", QStringLiteral("Renamed")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(source.setValue(qlonglong(1005), "NAME", QStringLiteral("Later")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(source.setValue(qlonglong(1), "NAME", QStringLiteral("Nobody")));
    EXPECT_EQ(source.value(1, Name).toString(), QStringLiteral("Renamed"));
}

struct TCompareCase
{
    const char *name;
    QVariant a;
    QVariant b;
    int expected;
};

class WidgetsValueCompare : public testing::TestWithParam<TCompareCase>
{
};

TEST_P(WidgetsValueCompare, Orders)
{
    const int c = OvValues::compare(GetParam().a, GetParam().b);
    EXPECT_EQ(c < 0 ? -1 : (c > 0 ? 1 : 0), GetParam().expected);
    const int r = OvValues::compare(GetParam().b, GetParam().a);
    EXPECT_EQ(r < 0 ? -1 : (r > 0 ? 1 : 0), -GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetsValueCompare,
    testing::Values(
        TCompareCase{"NullBeforeNumber", QVariant(), 0, -1}, TCompareCase{"IntegersNotAsText", 9, 10, -1},
        TCompareCase{"IntAndDouble", 2, 2.5, -1}, TCompareCase{"LongLongEqualsInt", qlonglong(7), 7, 0},
        TCompareCase{"BigIntegersExactly", qlonglong(9007199254740993LL), qlonglong(9007199254740992LL), 1},
        TCompareCase{"TextIgnoresCase", QStringLiteral("apple"), QStringLiteral("Banana"), -1},
        TCompareCase{"DateAndDateTime", QDate(2024, 3, 1), QDateTime(QDate(2024, 3, 1), QTime(1, 0)), -1},
        TCompareCase{"NumbersBeforeText", 5, QStringLiteral("5"), -1}),
    [](const testing::TestParamInfo<TCompareCase> &info) { return std::string(info.param.name); });

TEST(WidgetsValueFormat, GroupPathsSurviveTheirTextForm)
{
    const QVariantList path = {2, QStringLiteral("Tom & Anna"), QDate(2024, 3, 1), QVariant()};
    EXPECT_EQ(OvValues::decode(OvValues::encode(path)), path);
    EXPECT_TRUE(OvValues::decode(QStringLiteral("not base64 at all!")).isEmpty());
}
