// The task list of a user who is no administrator, sorted by each column and grouped by status
// and by assignee: the rows, their order and the group counts are those of the plain query
// with SP_CHECK_TASK_VISIBILITY, whatever way the list reads them.
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "tests/support/OvGTest.h"
#include "tests/ui/TaskTestSupport.h"
#include "ui/tasks/TaskColumns.h"
#include "ui/tasks/TaskGridViewCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<QVariantList> readRows(TTaskDbFixture &db, const QString &sql)
{
    TFbTransaction &read = db.dm.tr_r();
    if (!read.isActive())
        read.start();
    TFbQuery query(read);
    query.execute(sql);
    std::vector<QVariantList> rows;
    while (query.next()) {
        QVariantList values;
        for (int i = 0; i < query.fieldCount(); ++i)
            values.append(query.value(i));
        rows.push_back(values);
    }
    return rows;
}

class TaskListOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Folders the user sees, one denied, and a denied branch with an allowed item under it.
        const qint64 open = db.addGroup(db.root(), QStringLiteral("Open"));
        const qint64 closed = db.addGroup(db.root(), QStringLiteral("Closed"));
        const qint64 branch = db.addGroup(open, QStringLiteral("Branch"));
        const qint64 leaf = db.addGroup(branch, QStringLiteral("Leaf"));
        bob = db.addUser(QStringLiteral("Bob"));
        db.setRight(open, bob, TTaskDbFixture::See, true);
        db.setRight(closed, bob, TTaskDbFixture::See, false);
        db.setRight(branch, bob, TTaskDbFixture::See, false);
        db.setRight(leaf, bob, TTaskDbFixture::See, true);
        QList<qint64> people;
        for (const char *name : {"Carol", "Ann", "Dave"})
            people.append(db.addUser(QString::fromLatin1(name)));
        const QStringList statuses{QStringLiteral("Created"), QStringLiteral("In Progress"),
                                   QStringLiteral("Completed"), QStringLiteral("Draft")};
        const QList<qint64> parents{open, open, closed, leaf, open, branch};
        for (int i = 0; i < 30; ++i) {
            const qint64 task =
                db.addItem(parents.at(i % parents.size()), 2, QStringLiteral("Task %1").arg((i * 7) % 30),
                           QList<int>{100, 300, 500, 700, 900, 1000}.at(i % 6), statuses.at(i % 4));
            db.execute(QStringLiteral("update tasks set due_date = :d, is_have_duedate = :h, complete = :c "
                                      "where id = :id"),
                       {{QStringLiteral("d"), QDateTime(QDate(2025, 1, 1 + (i * 5) % 28), QTime(9, 0))},
                        {QStringLiteral("h"), i % 5 == 0 ? 0 : 1},
                        {QStringLiteral("c"), (i * 13) % 101},
                        {QStringLiteral("id"), task}});
            // No one, one or two assignees, in changing order.
            for (int k = 0; k < i % 3; ++k)
                db.execute(QStringLiteral("insert into assignments (id_task, id_resource) values (:t, :r)"),
                           {{QStringLiteral("t"), task}, {QStringLiteral("r"), people.at((i + k) % 3)}});
        }
        bindTaskView(ctrl, db, dataSet, bob);
        ctrl.attachGrid(&grid);
        ctrl.refresh();
    }

    // (key, id) of every row the dataset gives, in its order.
    QList<std::pair<QString, qint64>> listed(const QString &keyField)
    {
        QList<std::pair<QString, qint64>> rows;
        const int count = dataSet.rowCount();
        dataSet.fetchUpTo(count - 1);
        for (int i = 0; i < dataSet.fetchedCount(); ++i)
            rows.append(
                {dataSet.value(i, keyField).toString(), dataSet.value(i, QStringLiteral("ID")).toLongLong()});
        return rows;
    }
    // The same from the plain query.
    QList<std::pair<QString, qint64>> expected(const QString &keyField, const QString &orderBy)
    {
        QList<std::pair<QString, qint64>> rows;
        for (const QVariantList &r :
             readRows(db, QStringLiteral(
                              "select %1, id from mv_tasks where is_delete=0 and task_type=2 and "
                              "(select result from SP_CHECK_TASK_VISIBILITY(%2, mv_tasks.id))=1 order by %3")
                              .arg(keyField)
                              .arg(bob)
                              .arg(orderBy)))
            rows.append({r.at(0).toString(), r.at(1).toLongLong()});
        return rows;
    }
    // Equal keys in the same order, and the same rows under each key (ties may come in any order).
    static void expectSameOrder(QList<std::pair<QString, qint64>> actual,
                                QList<std::pair<QString, qint64>> wanted, const std::string &what)
    {
        QStringList actualKeys, wantedKeys;
        for (const auto &row : actual)
            actualKeys.append(row.first);
        for (const auto &row : wanted)
            wantedKeys.append(row.first);
        EXPECT_EQ(actualKeys, wantedKeys) << what;
        std::sort(actual.begin(), actual.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(actual, wanted) << what;
    }

    TTaskDbFixture db;
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvGridView grid;
    TOvTaskGridViewCtrl ctrl;
    qint64 bob = 0;
};

struct TSortCase
{
    const char *field;   // the column's field
    const char *orderBy; // what the plain query orders by
};

class TaskListSort : public TaskListOrder, public ::testing::WithParamInterface<TSortCase>
{
};

} // namespace

TEST_F(TaskListOrder, ShowsExactlyTheVisibleRowsInManualOrder)
{
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const auto rows = listed(QStringLiteral("FOLLOW"));
    ASSERT_GT(rows.size(), 5);
    expectSameOrder(rows, expected(QStringLiteral("FOLLOW"), QStringLiteral("follow")), "manual order");
    EXPECT_EQ(dataSet.ensureRowCount(), int(rows.size())) << "the count agrees with the rows";
}

TEST_P(TaskListSort, SortsTheVisibleRowsAsThePlainQuery)
{
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QString field = QString::fromLatin1(GetParam().field);
    const QString orderBy = QString::fromLatin1(GetParam().orderBy);
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        grid.setSortColumns({{OvTaskColumns::columnName(false, field), order}});
        const QString desc = order == Qt::DescendingOrder ? QStringLiteral(" desc") : QString();
        const QString key = orderBy == QLatin1String("STATUS_FOLLOW") ? orderBy : field;
        expectSameOrder(listed(key), expected(key, orderBy + desc), GetParam().field);
        // The rows came through the read that tests the visibility after ordering.
        EXPECT_TRUE(dataSet.statementText().contains(TOvQueryDataSet::LateAlias + QStringLiteral(" where ")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, TaskListSort,
    ::testing::Values(TSortCase{"NAME", "NAME"}, TSortCase{"DUE_DATE", "DUE_DATE"},
                      TSortCase{"PRIORITY", "PRIORITY"}, TSortCase{"COMPLETE", "COMPLETE"},
                      TSortCase{"ID_STATUS", "STATUS_FOLLOW"}, TSortCase{"ASSIGNED_STR", "ASSIGNED_STR"},
                      TSortCase{"DISP_OWNER", "DISP_OWNER"}, TSortCase{"DISP_PARENT", "DISP_PARENT"}),
    [](const auto &info) { return std::string(info.param.field); });

TEST_F(TaskListOrder, GroupsByStatusAndByAssigneeAsThePlainQuery)
{
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const struct
    {
        const char *field;
        const char *orderBy;
    } cases[] = {{"ID_STATUS", "STATUS_FOLLOW"}, {"ASSIGNED_STR", "ASSIGNED_STR"}};
    for (const auto &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        grid.setGroupColumns({OvTaskColumns::columnName(false, field)});
        ASSERT_TRUE(grid.isGrouped()) << c.field;
        expectSameOrder(listed(field), expected(field, QString::fromLatin1(c.orderBy)), c.field);
        // The group counts are those of the plain query's groups.
        QList<std::pair<QString, int>> counts, wanted;
        for (const TOvGroupCount &group : dataSet.groupCounts({}))
            counts.append({group.values.value(0).toString(), group.rowCount});
        for (const QVariantList &r : readRows(
                 db, QStringLiteral("select %1, count(*) from mv_tasks where is_delete=0 and task_type=2 and "
                                    "(select result from SP_CHECK_TASK_VISIBILITY(%2, mv_tasks.id))=1 "
                                    "group by %1 order by min(%3)")
                         .arg(field)
                         .arg(bob)
                         .arg(QString::fromLatin1(c.orderBy))))
            wanted.append({r.at(0).toString(), r.at(1).toInt()});
        std::sort(counts.begin(), counts.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(counts, wanted) << c.field;
        grid.setGroupColumns({});
    }
}

TEST_F(TaskListOrder, ASortKeepsTheTotalsAndARefreshAsksAgain)
{
    const QList<TOvSummaryRequest> sums{{QStringLiteral("COMPLETE"), TOvSummaryKind::Sum}};
    const QVariant before = dataSet.summaries(sums).value(0);
    const int rows = dataSet.ensureRowCount();
    const int statements = dataSet.statementCount();
    grid.setSortColumns({{OvTaskColumns::columnName(false, QStringLiteral("NAME")), Qt::AscendingOrder}});
    EXPECT_EQ(dataSet.summaries(sums).value(0), before);
    EXPECT_EQ(dataSet.ensureRowCount(), rows);
    EXPECT_EQ(dataSet.statementCount(), statements + 1) << "only the rows are read again";

    // A new visible task: the next refresh counts and sums again.
    const qint64 open = db.scalar(QStringLiteral("select id from tasks where name = 'Open'")).toLongLong();
    const qint64 task = db.addTask(open, QStringLiteral("Late"));
    db.execute(QStringLiteral("update tasks set complete = 50 where id = :id"),
               {{QStringLiteral("id"), task}});
    ctrl.refresh();
    EXPECT_EQ(dataSet.summaries(sums).value(0).toLongLong(), before.toLongLong() + 50);
    EXPECT_EQ(dataSet.ensureRowCount(), rows + 1);
}

TEST_F(TaskListOrder, ColumnFiltersApplyToTheVisibleRowsOnly)
{
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    grid.setSortColumns({{OvTaskColumns::columnName(false, QStringLiteral("NAME")), Qt::DescendingOrder}});
    dataSet.setColumnFilters({{QStringLiteral("PRIORITY"), {300, 900}, false, false}});
    const QString plain = QStringLiteral("NAME desc");
    auto wanted = expected(QStringLiteral("NAME"), plain);
    QList<std::pair<QString, qint64>> filtered;
    for (const auto &row : wanted) {
        const int priority = db.scalar(QStringLiteral("select priority from tasks where id = :id"),
                                       {{QStringLiteral("id"), row.second}})
                                 .toInt();
        if (priority == 300 || priority == 900)
            filtered.append(row);
    }
    ASSERT_FALSE(filtered.isEmpty());
    expectSameOrder(listed(QStringLiteral("NAME")), filtered, "filtered");
    EXPECT_EQ(dataSet.ensureRowCount(), int(filtered.size()));
    // Grouped as well: the same rows, grouped by status.
    grid.setGroupColumns({OvTaskColumns::columnName(false, QStringLiteral("ID_STATUS"))});
    int grouped = 0;
    for (const TOvGroupCount &group : dataSet.groupCounts({}))
        grouped += group.rowCount;
    EXPECT_EQ(grouped, int(filtered.size()));
    QList<qint64> ids;
    for (const auto &row : listed(QStringLiteral("NAME")))
        ids.append(row.second);
    QList<qint64> wantedIds;
    for (const auto &row : filtered)
        wantedIds.append(row.second);
    std::sort(ids.begin(), ids.end());
    std::sort(wantedIds.begin(), wantedIds.end());
    EXPECT_EQ(ids, wantedIds);
}
