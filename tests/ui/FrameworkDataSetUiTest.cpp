#include "tests/support/OvGTest.h"
#include "tests/ui/FrameworkTestSupport.h"
#include "ui/framework/OvQueryDataSet.h"
#include "widgets/grid/OvGridView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <functional>

#include <gtest/gtest.h>

namespace {
// A dataset over the workflows of a database with many of them.
class FrameworkDataSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Names: "WF 001" .. "WF 250"; every tenth one is inactive, every 25th has no name, so
        // that its CAPTION is null.
        for (int i = 1; i <= rows; ++i) {
            const qint64 id = db.dm.nextId();
            ids.append(id);
            TOvTestDatabase::execWrite(
                db.dm.tr_w(),
                QStringLiteral(
                    "insert into status_groups (id, name, is_active, follow) values (:id, :n, :a, :f)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("n"),
                  i % 25 == 0 ? QString() : QStringLiteral("WF %1").arg(i, 3, 10, QLatin1Char('0'))},
                 {QStringLiteral("a"), i % 10 == 0 ? 0 : 1},
                 {QStringLiteral("f"), rows + 1 - i}});
        }
        db.dm.tr_w().commit();
        dataSet.setPageSize(50);
        dataSet.setSelectSQL(Select, QStringLiteral("id"));
        dataSet.open();
    }
    QVariantList column(const QString &field)
    {
        QVariantList values;
        const int count = dataSet.ensureRowCount();
        dataSet.fetchUpTo(count - 1);
        for (int i = 0; i < dataSet.fetchedCount(); ++i)
            values.append(dataSet.value(i, field));
        return values;
    }

    static constexpr int rows = 250;
    const QString Select =
        QStringLiteral("select G.*, nullif(G.NAME, '') as CAPTION from MV_STATUS_GROUPS G where G.ID > 1000");
    TFrameworkDbFixture db;
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    QList<qint64> ids;
};
} // namespace

TEST_F(FrameworkDataSet, ShowsTheFirstPageFirstAndCountsWhenTheEventLoopRuns)
{
    QSignalSpy requeried(&dataSet, &TOvRowSource::requeried);
    const int statements = dataSet.statementCount();
    EXPECT_EQ(dataSet.rowCount(), 50) << "the rows of the first page, for now";
    EXPECT_EQ(dataSet.fetchedCount(), 50);
    EXPECT_EQ(dataSet.statementCount(), statements) << "no count yet";
    EXPECT_FALSE(dataSet.rowCountKnown());
    EXPECT_EQ(dataSet.fields().at(0).type, QMetaType::LongLong);
    EXPECT_EQ(dataSet.fields().at(1).type, QMetaType::QString);
    EXPECT_EQ(dataSet.fieldIndex(QStringLiteral("name")), 1);

    QApplication::processEvents();
    EXPECT_EQ(requeried.count(), 1) << "the grid hears of the whole count once";
    EXPECT_EQ(dataSet.rowCount(), rows);
    EXPECT_EQ(dataSet.statementCount(), statements + 1);
    EXPECT_TRUE(dataSet.lastStatement().startsWith(QStringLiteral("select count(*) from (")));
    EXPECT_EQ(dataSet.fetchedCount(), 50) << "counting reads no row";

    ASSERT_TRUE(dataSet.fetchUpTo(120));
    EXPECT_EQ(dataSet.fetchedCount(), 150);
    EXPECT_EQ(dataSet.value(0, QStringLiteral("ID")), QVariant(ids.first()));
    EXPECT_FALSE(dataSet.fetchUpTo(rows));
    EXPECT_EQ(dataSet.fetchedCount(), rows);
    QApplication::processEvents();
    EXPECT_EQ(requeried.count(), 1);
}

TEST_F(FrameworkDataSet, AResultThatFitsAPageIsNeverCounted)
{
    dataSet.setSelectSQL(Select + QStringLiteral(" and G.IS_ACTIVE=0"));
    dataSet.open();
    const int statements = dataSet.statementCount();
    EXPECT_EQ(dataSet.rowCount(), 25);
    EXPECT_TRUE(dataSet.rowCountKnown());
    EXPECT_EQ(dataSet.statementCount(), statements);
}

TEST_F(FrameworkDataSet, CountsAtOnceWhenAskedTo)
{
    dataSet.setDeferredCount(false);
    dataSet.open();
    EXPECT_EQ(dataSet.rowCount(), rows);
    EXPECT_EQ(dataSet.fetchedCount(), 0);

    // A late count of a result that was read again meanwhile is dropped.
    dataSet.setDeferredCount(true);
    dataSet.open();
    EXPECT_EQ(dataSet.rowCount(), 50);
    dataSet.setSelectSQL(Select + QStringLiteral(" and G.IS_ACTIVE=0"));
    dataSet.open();
    QSignalSpy requeried(&dataSet, &TOvRowSource::requeried);
    QApplication::processEvents();
    EXPECT_EQ(requeried.count(), 0);
}

TEST_F(FrameworkDataSet, FindsAKeyBeyondTheRowsReadSoFar)
{
    EXPECT_EQ(dataSet.findKey(QVariant(ids.at(180))), 180);
    EXPECT_EQ(dataSet.fetchedCount(), 200);
    EXPECT_EQ(dataSet.findKey(QVariant(qint64(1))), -1);
}

TEST_F(FrameworkDataSet, SortsThroughTheFieldMappingAndRereadsOnce)
{
    // Sorting by name sorts by the hand-made order, as the task grid sorts status by position.
    dataSet.setOrderByMapper([](const QString &field) {
        return field == QStringLiteral("NAME") ? QStringLiteral("FOLLOW") : field;
    });
    QSignalSpy before(&dataSet, &TOvRowSource::aboutToRequery);
    QSignalSpy after(&dataSet, &TOvRowSource::requeried);
    dataSet.setSortOrder({{QStringLiteral("name"), Qt::AscendingOrder}});
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
    EXPECT_TRUE(dataSet.statementText().endsWith(QStringLiteral(" order by FOLLOW")));
    EXPECT_EQ(column(QStringLiteral("ID")).first(), QVariant(ids.last()));

    dataSet.setSortOrder(
        {{QStringLiteral("IS_ACTIVE"), Qt::AscendingOrder}, {QStringLiteral("ID"), Qt::DescendingOrder}});
    const QVariantList sorted = column(QStringLiteral("ID"));
    EXPECT_EQ(sorted.first(), QVariant(ids.at(249))) << "inactive first, the highest id of them";
    EXPECT_EQ(sorted.at(25), QVariant(ids.at(248)));

    // A field the result does not have is no SQL.
    dataSet.setSortOrder({{QStringLiteral("ID; drop table tasks"), Qt::AscendingOrder}});
    EXPECT_FALSE(dataSet.statementText().contains(QStringLiteral("drop")));
    EXPECT_TRUE(dataSet.statementText().endsWith(QStringLiteral("order by id")));
}

TEST_F(FrameworkDataSet, ColumnFilterValuesAreParametersNotSql)
{
    db.insertWorkflow(QStringLiteral("it's"));
    dataSet.setSelectSQL(Select, QStringLiteral("id"));
    dataSet.open();
    dataSet.setColumnFilters({{QStringLiteral("NAME"), {QStringLiteral("it's")}, false, false}});
    EXPECT_EQ(column(QStringLiteral("NAME")), QVariantList{QStringLiteral("it's")});

    dataSet.setColumnFilters({{QStringLiteral("NAME"), {QStringLiteral("x' or '1'='1")}, false, false}});
    EXPECT_EQ(dataSet.rowCount(), 0);
    EXPECT_TRUE(column(QStringLiteral("NAME")).isEmpty());
}

TEST_F(FrameworkDataSet, FiltersCombineValuesWithOrAndColumnsWithAnd)
{
    dataSet.setColumnFilters(
        {{QStringLiteral("CAPTION"), {QStringLiteral("WF 001"), QStringLiteral("WF 010")}, true, false},
         {QStringLiteral("IS_ACTIVE"), {0}, false, false}});
    // WF 010 is inactive, WF 001 is not; of the nameless rows (every 25th) the multiples of 50
    // are inactive.
    EXPECT_EQ(dataSet.rowCount(), 1 + 5);
    EXPECT_EQ(column(QStringLiteral("ID")).first(), QVariant(ids.at(9)));
}

TEST_F(FrameworkDataSet, SummariesAreOneQueryOverTheFilteredResult)
{
    dataSet.setColumnFilters({{QStringLiteral("IS_ACTIVE"), {1}, false, false}});
    const int statements = dataSet.statementCount();
    const QVariantList values = dataSet.summaries({{QStringLiteral("FOLLOW"), TOvSummaryKind::Sum},
                                                   {QStringLiteral("FOLLOW"), TOvSummaryKind::Min},
                                                   {QStringLiteral("FOLLOW"), TOvSummaryKind::Max},
                                                   {QStringLiteral("CAPTION"), TOvSummaryKind::Count},
                                                   {QStringLiteral("NO_SUCH_FIELD"), TOvSummaryKind::Sum},
                                                   {QStringLiteral("FOLLOW"), TOvSummaryKind::Average}});
    EXPECT_EQ(dataSet.statementCount(), statements + 1);
    EXPECT_EQ(dataSet.fetchedCount(), 0);
    // Row i has follow 251 - i and is inactive for every tenth i: follow 1, 11, ... 241.
    qint64 sum = 0;
    for (int f = 1; f <= rows; ++f)
        sum += f % 10 == 1 ? 0 : f;
    EXPECT_EQ(values.at(0).toLongLong(), sum);
    EXPECT_EQ(values.at(1).toLongLong(), 2);
    EXPECT_EQ(values.at(2).toLongLong(), 250);
    EXPECT_EQ(values.at(3).toInt(), 225 - 5) << "Count leaves out the nulls: 25, 75, 125, 175, 225";
    EXPECT_FALSE(values.at(4).isValid());
    EXPECT_EQ(values.at(5).toLongLong(), sum / 225);
    EXPECT_TRUE(dataSet.lastStatement().startsWith(QStringLiteral("Select SUM(")));
}

TEST_F(FrameworkDataSet, DistinctValuesSkipNullsAndTheColumnsOwnFilter)
{
    dataSet.setColumnFilters({{QStringLiteral("IS_ACTIVE"), {0}, false, false}});
    EXPECT_EQ(dataSet.distinctValues(QStringLiteral("IS_ACTIVE")), (QVariantList{0, 1}));
    dataSet.setColumnFilters({{QStringLiteral("IS_ACTIVE"), {0}, false, false},
                              {QStringLiteral("FOLLOW"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, false, false}});
    EXPECT_EQ(dataSet.distinctValues(QStringLiteral("CAPTION")), QVariantList{QStringLiteral("WF 240")})
        << "follow 11 is row 240 (inactive, named); row 250 with follow 1 has no name";
    EXPECT_TRUE(dataSet.distinctValues(QStringLiteral("NO_SUCH_FIELD")).isEmpty());
}

TEST_F(FrameworkDataSet, GroupsAreCountedByTheServerInRowOrder)
{
    dataSet.setGrouping({{QStringLiteral("IS_ACTIVE"), Qt::DescendingOrder, false, {}}});
    const QList<TOvGroupCount> groups =
        dataSet.groupCounts({{QStringLiteral("FOLLOW"), TOvSummaryKind::Max}});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).values, QVariantList{1});
    EXPECT_EQ(groups.at(0).rowCount, 225);
    EXPECT_EQ(groups.at(0).summaries.at(0).toLongLong(), 250);
    EXPECT_EQ(groups.at(1).rowCount, 25);
    ASSERT_TRUE(dataSet.fetchUpTo(225));
    EXPECT_EQ(dataSet.value(224, QStringLiteral("IS_ACTIVE")).toInt(), 1);
    EXPECT_EQ(dataSet.value(225, QStringLiteral("IS_ACTIVE")).toInt(), 0);
}

TEST_F(FrameworkDataSet, ARefreshWithControlsDisabledReachesTheGridAsOneReread)
{
    QSignalSpy before(&dataSet, &TOvRowSource::aboutToRequery);
    QSignalSpy after(&dataSet, &TOvRowSource::requeried);
    dataSet.disableControls();
    dataSet.close();
    EXPECT_FALSE(dataSet.isOpen());
    EXPECT_EQ(dataSet.rowCount(), 0);
    dataSet.setSelectSQL(Select + QStringLiteral(" and G.IS_ACTIVE=0"));
    dataSet.open();
    EXPECT_EQ(after.count(), 0);
    dataSet.enableControls();
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
    EXPECT_EQ(dataSet.rowCount(), 25);
}

TEST_F(FrameworkDataSet, ASelectWithParametersKeepsThem)
{
    dataSet.setSelectSQL(QStringLiteral("select * from MV_STATUS_GROUPS where id = :id"));
    dataSet.setParams({{QStringLiteral("id"), ids.at(7)}});
    dataSet.open();
    EXPECT_EQ(dataSet.rowCount(), 1);
    dataSet.setColumnFilters({{QStringLiteral("IS_ACTIVE"), {1}, false, false}});
    EXPECT_EQ(dataSet.rowCount(), 1);
    EXPECT_EQ(dataSet.summaries({{QStringLiteral("FOLLOW"), TOvSummaryKind::Sum}}).at(0).toInt(),
              rows + 1 - 8);
}

namespace {
// Notes what the dataset had been asked when the grid's rows were first painted.
class TFirstPaintProbe : public QObject
{
public:
    TFirstPaintProbe(QWidget *viewport, const TOvQueryDataSet &dataSet) : m_dataSet(dataSet)
    {
        viewport->installEventFilter(this);
    }
    bool painted() const { return statementsAtPaint >= 0; }
    int statementsAtPaint = -1;
    int rowsAtPaint = -1;
    const QAbstractItemModel *model = nullptr;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted()) {
            statementsAtPaint = m_dataSet.statementCount();
            rowsAtPaint = model->rowCount();
        }
        return false;
    }

private:
    const TOvQueryDataSet &m_dataSet;
};
} // namespace

TEST_F(FrameworkDataSet, AGridPaintsTheFirstPageBeforeTheCountAndTheFooterSums)
{
    TOvGridView grid;
    grid.resize(600, 400);
    QList<TOvGridColumn> columns;
    for (const char *field : {"ID", "NAME", "FOLLOW", "IS_ACTIVE"}) {
        TOvGridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.name = QStringLiteral("GVColumn_") + column.fieldName;
        column.caption = column.fieldName;
        columns.append(column);
    }
    grid.setColumns(columns);
    grid.setFooterSummaries({{QStringLiteral("GVColumn_FOLLOW"), {}, TOvSummaryKind::Sum, {}}});
    grid.setFooterVisible(true);
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    TFirstPaintProbe probe(grid.view()->viewport(), dataSet);
    probe.model = grid.model();
    const int statements = dataSet.statementCount();
    grid.setSource(&dataSet);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.model()->rowCount() == rows; }, 5000));
    ASSERT_TRUE(probe.painted());
    EXPECT_EQ(probe.statementsAtPaint, statements) << "nothing counted or summed before the paint";
    EXPECT_EQ(probe.rowsAtPaint, 50) << "the first page";
    EXPECT_EQ(dataSet.statementCount(), statements + 1) << "one pass gives the sums and the count";
    EXPECT_EQ(grid.footerText(QStringLiteral("GVColumn_FOLLOW")), QString::number(rows * (rows + 1) / 2));
    EXPECT_EQ(dataSet.fetchedCount(), 50);

    // Every change of the result is counted and summed again, after its own paint.
    struct TCase
    {
        const char *what;
        std::function<void()> change;
        int count;
        int sum;
    };
    const int inactiveSum = [&] {
        int sum = 0;
        for (int i = 10; i <= rows; i += 10)
            sum += rows + 1 - i;
        return sum;
    }();
    const int all = rows * (rows + 1) / 2;
    const TCase cases[] = {
        {"a filter",
         [&] {
             grid.setColumnFilters({{QStringLiteral("IS_ACTIVE"), {QVariant(1)}}});
         },
         rows - rows / 10, all - inactiveSum},
        {"a refresh after new rows",
         [&] {
             for (int i = 0; i < 3; ++i) {
                 TOvTestDatabase::execWrite(
                     db.dm.tr_w(),
                     QStringLiteral("insert into status_groups (id, name, is_active, follow) values (:id, "
                                    "'New', 1, 1000)"),
                     {{QStringLiteral("id"), db.dm.nextId()}});
             }
             db.dm.tr_w().commit();
             db.dm.tr_r().commit();
             dataSet.open();
         },
         rows - rows / 10 + 3, all - inactiveSum + 3000},
        {"no filter", [&] { grid.clearColumnFilters(); }, rows + 3, all + 3000},
        {"a grouping", [&] { grid.setGroupColumns({QStringLiteral("GVColumn_IS_ACTIVE")}); }, 2, all + 3000},
        {"no grouping", [&] { grid.setGroupColumns({}); }, rows + 3, all + 3000},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.model()->rowCount() == c.count; }, 5000))
            << grid.model()->rowCount();
        // Waits for the sums without asking for them (footerText() would ask at once).
        QTest::qWait(50);
        EXPECT_EQ(grid.footerText(QStringLiteral("GVColumn_FOLLOW")), QString::number(c.sum));
    }
}
