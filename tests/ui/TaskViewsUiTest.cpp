// The task views against real databases: what a user may see, focus announcements, priority
// steps, status changes, roll-up, deletes and moves with their rights checks, grouping and the
// expanded groups kept per database and user.
#include "domain/customfields/CFTypes.h"
#include "domain/customfields/CustomFields.h"
#include "domain/customfields/OvCustomFiledsCtrl.h"
#include "domain/filter/OvFilter.h"
#include "domain/filter/OvFilterConditions.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "domain/workflow/OvWorkflow.h"
#include "tests/support/OvGTest.h"
#include "tests/ui/TaskTestSupport.h"
#include "ui/framework/OvBaseTGViewDragObject.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/tasks/PopupTreeCtrl.h"
#include "ui/tasks/TaskColumns.h"
#include "ui/tasks/TaskGridViewCtrl.h"
#include "ui/tasks/TaskGroupCtrl.h"
#include "ui/tasks/TreeViewCtrl.h"
#include "widgets/grid/OvGridTypes.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDomDocument>
#include <QDropEvent>
#include <QFontMetrics>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The ids a dataset holds, read to the end.
QList<qint64> listedIds(TOvQueryDataSet &dataSet)
{
    QList<qint64> ids;
    const int rows = dataSet.rowCount();
    dataSet.fetchUpTo(rows - 1);
    for (int i = 0; i < rows; ++i)
        ids.append(dataSet.value(i, QStringLiteral("ID")).toLongLong());
    return ids;
}

// The task list of one user on the fixture's database.
class TaskList : public ::testing::Test
{
protected:
    void open(qint64 user)
    {
        bindTaskView(ctrl, db, dataSet, user);
        ctrl.attachGrid(&grid);
        ctrl.refresh();
    }
    TTaskDbFixture db;
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvGridView grid;
    TOvTaskGridViewCtrl ctrl;
};

// The task tree of one user.
class TaskTree : public ::testing::Test
{
protected:
    void open(qint64 user)
    {
        bindTaskView(ctrl, db, dataSet, user);
        ctrl.attachTaskTree(&tree);
        ctrl.refresh();
        tree.expandAll();
    }
    qint64 parentOf(qint64 id) { return db.column(id, "id_parent").toLongLong(); }
    TTaskDbFixture db;
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvTreeList tree;
    TOvTreeViewCtrl ctrl;
};

} // namespace

// What a user may see --------------------------------------------------------------------------

TEST_F(TaskList, ListsOnlyTheTasksTheUserMaySee)
{
    const qint64 shown = db.addGroup(db.root(), QStringLiteral("Open"));
    const qint64 closed = db.addGroup(db.root(), QStringLiteral("Closed"));
    const qint64 seen = db.addTask(shown, QStringLiteral("Seen"));
    const qint64 hidden = db.addTask(closed, QStringLiteral("Hidden"));
    const qint64 bob = db.addUser(QStringLiteral("Bob"));
    db.setRight(shown, bob, TTaskDbFixture::See, true);
    db.setRight(closed, bob, TTaskDbFixture::See, false);
    db.execute(QStringLiteral("update tasks set is_delete=1 where id=:id"),
               {{QStringLiteral("id"), db.addTask(shown, QStringLiteral("Deleted"))}});

    open(bob);
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(listedIds(dataSet), QList<qint64>{seen}) << "groups, deleted and hidden tasks are not listed";
    EXPECT_TRUE(dataSet.selectSQL().contains(QStringLiteral("OV_VA.id_resource=%1 ").arg(bob)));

    // The administrator sees both; the condition follows the user.
    ctrl.setCurrentUserId(TTaskDbFixture::Admin);
    ctrl.refresh();
    QList<qint64> both = listedIds(dataSet);
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (QList<qint64>{seen, hidden}));
}

// The names, counts and texts looked up in other tables row by row are read while a column
// shows, sorts, groups or filters by them, and come as nulls otherwise.
TEST_F(TaskList, ReadsLookedUpFieldsOnlyWhileAColumnNeedsThem)
{
    const qint64 group = db.addGroup(db.root(), QStringLiteral("Projects"));
    const qint64 task = db.addTask(group, QStringLiteral("Plan"));
    const qint64 bob = db.addUser(QStringLiteral("Bob"));
    db.execute(QStringLiteral("update resources set department = 'Sales' where id = :id"),
               {{QStringLiteral("id"), bob}});
    db.execute(QStringLiteral("insert into assignments (id_task, id_resource) values (:t, :r)"),
               {{QStringLiteral("t"), task}, {QStringLiteral("r"), bob}});
    open(TTaskDbFixture::Admin);
    auto value = [this](const char *field) {
        return dataSet.rowCount() == 1 ? dataSet.value(0, QString::fromLatin1(field)) : QVariant();
    };
    const QString groupColumn = OvTaskColumns::columnName(false, QStringLiteral("DISP_PARENT"));
    const QString departmentColumn = OvTaskColumns::columnName(false, QStringLiteral("DEPARTMENT_STR"));
    ASSERT_TRUE(grid.isColumnVisible(groupColumn));
    ASSERT_FALSE(grid.isColumnVisible(departmentColumn));

    // Shown columns and the status order (the status column sorts by it) are read; a hidden
    // column and fields no column shows are not.
    EXPECT_EQ(value("DISP_PARENT").toString(), QStringLiteral("Projects"));
    EXPECT_EQ(value("ASSIGNED_STR").toString(), QStringLiteral("Bob"));
    EXPECT_FALSE(value("STATUS_FOLLOW").isNull());
    EXPECT_TRUE(value("DEPARTMENT_STR").isNull());
    EXPECT_TRUE(value("DISP_FL_OWNER").isNull());
    EXPECT_TRUE(dataSet.selectSQL().contains(QStringLiteral("null as DEPARTMENT_STR")));
    EXPECT_EQ(value("ID").toLongLong(), task) << "the working fields stay";

    // Showing a column reads its field at once; hiding one leaves it out from the next refresh.
    grid.setColumnVisible(departmentColumn, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(value("DEPARTMENT_STR").toString(), QStringLiteral("Sales"));
    grid.setColumnVisible(groupColumn, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(value("DISP_PARENT").toString(), QStringLiteral("Projects")) << "no read for a hidden column";
    ctrl.refresh();
    EXPECT_TRUE(value("DISP_PARENT").isNull());

    // Grouping by a column reads its field although the column is hidden.
    grid.setColumnVisible(departmentColumn, false);
    ctrl.refresh();
    ASSERT_TRUE(value("DEPARTMENT_STR").isNull());
    grid.groupByColumn(departmentColumn);
    QCoreApplication::processEvents();
    EXPECT_EQ(value("DEPARTMENT_STR").toString(), QStringLiteral("Sales"));
}

TEST_F(TaskTree, ShowsGroupsAndTasksTheUserMaySeeWithVisibleCounts)
{
    const qint64 a = db.addGroup(db.root(), QStringLiteral("A"));
    const qint64 sub = db.addGroup(a, QStringLiteral("Sub"));
    const qint64 t1 = db.addTask(a, QStringLiteral("T1"));
    const qint64 t2 = db.addTask(sub, QStringLiteral("T2"));
    const qint64 secret = db.addTask(sub, QStringLiteral("Secret"));
    const qint64 bob = db.addUser(QStringLiteral("Bob"));
    db.setRight(a, bob, TTaskDbFixture::See, true);
    db.setRight(secret, bob, TTaskDbFixture::See, false);

    open(bob);
    QAbstractItemModelTester tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QList<qint64> ids = treeIds(tree, db.root());
    EXPECT_TRUE(ids.contains(t1) && ids.contains(t2) && ids.contains(sub));
    EXPECT_FALSE(ids.contains(secret));
    EXPECT_EQ(ids.indexOf(sub), ids.indexOf(a) + 1) << "groups come before tasks";
    // The count of direct sub-items is read once its column is shown.
    tree.setColumnVisible(OvTaskColumns::columnName(true, QStringLiteral("SUBTASK_COUNT_CLEAR")), true);
    QCoreApplication::processEvents();
    tree.expandAll();
    EXPECT_EQ(tree.value(a, QStringLiteral("SUBTASK_COUNT_CLEAR")).toInt(), 1);
    EXPECT_EQ(tree.value(a, QStringLiteral("SUBTASK_COUNT_CLEAR_ALL")).toInt(), 2);
    EXPECT_FALSE(tree.value(t1, QStringLiteral("SUBTASK_COUNT_CLEAR_ALL")).isValid());
}

// Focus announcement --------------------------------------------------------------------------------

TEST_F(TaskTree, AnnouncesTheFocusedItemOnceAfterABurstOfMoves)
{
    const qint64 group = db.addGroup(db.root(), QStringLiteral("G"));
    QList<qint64> tasks;
    for (int i = 0; i < 20; ++i)
        tasks.append(db.addTask(group, QStringLiteral("T%1").arg(i)));
    open(TTaskDbFixture::Admin);
    TTaskEventLog log(db.bus);

    for (qint64 id : std::as_const(tasks))
        tree.locateKey(id, true);
    EXPECT_TRUE(ctrl.focusTimer().isActive());
    EXPECT_EQ(ctrl.focusTimer().interval(), TOvBaseTaskViewCtrl::FocusDelayMs);
    EXPECT_EQ(log.count(OvEventCode::TaskFocusSettled), 0) << "nothing while the focus moves";

    ctrl.focusTimerFired();
    EXPECT_EQ(log.deliveries, QList<QStringList>({{TTaskEventLog::event(31, tasks.last()),
                                                   TTaskEventLog::event(34, tasks.last())}}));

    // A group is no task: the panels that follow tasks are told "none".
    log.deliveries.clear();
    tree.locateKey(group, true);
    ctrl.focusTimerFired();
    EXPECT_EQ(log.deliveries,
              QList<QStringList>({{TTaskEventLog::event(31, -1), TTaskEventLog::event(34, group)}}));

    // Switched off (during swaps), nothing is announced.
    log.deliveries.clear();
    ctrl.setFocusNotifyEnabled(false);
    tree.locateKey(tasks.first(), true);
    EXPECT_FALSE(ctrl.focusTimer().isActive());
}

// Priority ------------------------------------------------------------------------------------------

struct TPriorityCase
{
    const char *name;
    int stored;
    int direction;
    int expected; // -1: nothing written
};

class TaskPriority : public TaskList, public ::testing::WithParamInterface<TPriorityCase>
{
};

const TPriorityCase PriorityCases[] = {
    {"NormalUp", 500, +1, 700},
    {"NormalDown", 500, -1, 300},
    {"HighestUp", 900, +1, 1000},
    {"UrgentUpAtTheEnd", 1000, +1, -1},
    {"LowestDownAtTheEnd", 100, -1, -1},
    {"SixHundredCountsAsTheTopDown", 600, -1, 900},
    {"SixHundredCountsAsTheTopUp", 600, +1, -1},
    {"ZeroCountsAsTheLowestUp", 0, +1, 300},
};

TEST_P(TaskPriority, StepsThroughTheSixLevels)
{
    const TPriorityCase &c = GetParam();
    const qint64 task = db.addTask(db.root(), QStringLiteral("Task"), c.stored);
    open(TTaskDbFixture::Admin);
    TTaskEventLog log(db.bus);

    const bool written = ctrl.changePriority(task, c.direction);
    EXPECT_EQ(written, c.expected > 0);
    EXPECT_EQ(db.column(task, "priority").toInt(), c.expected > 0 ? c.expected : c.stored);
    EXPECT_EQ(log.count(OvEventCode::TaskChanged), c.expected > 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TaskPriority, ::testing::ValuesIn(PriorityCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TaskList, PriorityCommandsAreOffAtTheEndsOfTheScale)
{
    const qint64 lowest = db.addTask(db.root(), QStringLiteral("Lowest"), 100);
    const qint64 urgent = db.addTask(db.root(), QStringLiteral("Urgent"), 1000);
    const qint64 odd = db.addTask(db.root(), QStringLiteral("Odd"), 600);
    open(TTaskDbFixture::Admin);
    ctrl.pageChanged(-1);
    struct
    {
        qint64 id;
        bool up;
        bool down;
    } const cases[] = {{lowest, true, false}, {urgent, false, true}, {odd, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(grid.locateKey(c.id, true));
        EXPECT_EQ(ctrl.commands().isEnabled(OvCommandCode::PriorityUp), c.up);
        EXPECT_EQ(ctrl.commands().isEnabled(OvCommandCode::PriorityDown), c.down);
    }
    // Decrease on the stored 600 goes to 900 through the command as well.
    ASSERT_TRUE(grid.locateKey(odd, true));
    EXPECT_TRUE(ctrl.commands().execute(OvCommandCode::PriorityDown));
    EXPECT_EQ(db.column(odd, "priority").toInt(), 900);
}

// Status ----------------------------------------------------------------------------------------------

TEST_F(TaskList, ChangesTheStatusOfManyTasksAndReportsTheRefusedOnes)
{
    const qint64 group = db.addGroup(db.root(), QStringLiteral("G"));
    const qint64 a = db.addTask(group, QStringLiteral("A"));
    const qint64 b = db.addTask(group, QStringLiteral("B"));
    const qint64 locked = db.addTask(group, QStringLiteral("Locked"));
    const qint64 bob = db.addUser(QStringLiteral("Bob"));
    db.grantAll(group, bob);
    db.setRight(locked, bob, TTaskDbFixture::Edit, false);
    const qint64 before = db.column(locked, "id_status").toLongLong();
    const qint64 done = db.statusId("Completed");
    open(bob);
    TTaskEventLog log(db.bus);

    QList<qint64> changed = ctrl.changeStatus(done, {a, b, locked});
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, (QList<qint64>{a, b}));
    EXPECT_EQ(db.column(a, "id_status").toLongLong(), done);
    EXPECT_EQ(db.column(b, "id_status").toLongLong(), done);
    EXPECT_EQ(db.column(locked, "id_status").toLongLong(), before);
    EXPECT_EQ(db.dialogs.infos, QStringList{TOvBaseTaskViewCtrl::NoMoveRightsText});
    EXPECT_EQ(log.count(OvEventCode::TaskChanged), 2);
    EXPECT_EQ(log.deliveries.size(), 1) << "one delivery for the whole change";
}

TEST_F(TaskList, TheStatusMenuOffersTheActiveStatusesAndSetsTheChosenOne)
{
    const qint64 task = db.addTask(db.root(), QStringLiteral("Task"));
    TOvStatusManager statuses(&db.dm.tr_r());
    statuses.load();
    ctrl.setStatusManager(&statuses);
    QMenu menu;
    ctrl.setStatusMenu(&menu);
    open(TTaskDbFixture::Admin);
    ASSERT_TRUE(grid.locateKey(task, true));
    ctrl.buildStatusMenu();
    QAction *completed = nullptr;
    std::function<void(QMenu *)> find = [&](QMenu *m) {
        for (QAction *action : m->actions()) {
            if (action->menu())
                find(action->menu());
            else if (action->text() == QLatin1String("Completed"))
                completed = action;
        }
    };
    find(&menu);
    ASSERT_NE(completed, nullptr);
    completed->trigger();
    EXPECT_EQ(db.column(task, "id_status").toLongLong(), db.statusId("Completed"));
    // Rebuilt on every opening: no entries pile up.
    const int entries = int(menu.actions().size());
    ctrl.buildStatusMenu();
    EXPECT_EQ(menu.actions().size(), entries);
}

// Roll-up -----------------------------------------------------------------------------------------------

struct TRollUpCase
{
    const char *name;
    int occurrences;
    bool created;
};

class TaskRollUp : public TaskList, public ::testing::WithParamInterface<TRollUpCase>
{
};

const TRollUpCase RollUpCases[] = {{"PatternOfOneEnds", 1, false}, {"PatternOfTwoGoesOn", 2, true}};

TEST_P(TaskRollUp, CreatesTheNextOccurrenceWhileThePatternLasts)
{
    const TRollUpCase &c = GetParam();
    const QDate start(2024, 3, 5);
    auto document = std::make_shared<QDomDocument>();
    TRecurrenceManager rule(start, QLocale(QLocale::English, QLocale::UnitedStates));
    rule.setXMLDoc(document);
    rule.range().setKind(trrEndAfterNOccurrences);
    rule.range().setCount(c.occurrences);
    const qint64 task = db.addTask(db.root(), QStringLiteral("Daily"));
    db.execute(
        QStringLiteral(
            "update tasks set is_recurrence=1, recurrence=:r, begin_date=:b, end_date=:e where id=:id"),
        {{QStringLiteral("r"), rule.saveToBytes()},
         {QStringLiteral("b"), QDateTime(start, QTime(9, 0))},
         {QStringLiteral("e"), QDateTime(start, QTime(11, 0))},
         {QStringLiteral("id"), task}});
    open(TTaskDbFixture::Admin);
    ctrl.pageChanged(-1);
    ASSERT_TRUE(grid.locateKey(task, true));
    EXPECT_TRUE(ctrl.commands().isEnabled(OvCommandCode::RollUpRecurrence));
    TTaskEventLog log(db.bus);

    const qint64 next = ctrl.rollUp(task);
    EXPECT_EQ(next > 0, c.created);
    if (c.created) {
        EXPECT_EQ(db.column(next, "begin_date").toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(9, 0)));
        EXPECT_EQ(db.column(next, "end_date").toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(11, 0)));
        EXPECT_EQ(log.deliveries,
                  QList<QStringList>({{TTaskEventLog::event(9, task), TTaskEventLog::event(7, next)}}));
    } else {
        EXPECT_EQ(log.deliveries, QList<QStringList>({{TTaskEventLog::event(9, task)}}));
    }
    EXPECT_FALSE(db.dm.tr_w().isActive());
}

INSTANTIATE_TEST_SUITE_P(Cases, TaskRollUp, ::testing::ValuesIn(RollUpCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TaskList, RollUpOfATaskWithoutRecurrenceDoesNothing)
{
    const qint64 task = db.addTask(db.root(), QStringLiteral("Once"));
    open(TTaskDbFixture::Admin);
    ctrl.pageChanged(-1);
    ASSERT_TRUE(grid.locateKey(task, true));
    EXPECT_FALSE(ctrl.commands().isEnabled(OvCommandCode::RollUpRecurrence));
    TTaskEventLog log(db.bus);
    EXPECT_EQ(ctrl.rollUp(task), -1);
    EXPECT_TRUE(log.deliveries.isEmpty());
}

// Delete -----------------------------------------------------------------------------------------------

TEST_F(TaskTree, DeletingAGroupDeletesWhatTheUserMayAndReportsTheRest)
{
    const qint64 group = db.addGroup(db.root(), QStringLiteral("G"));
    const qint64 free = db.addTask(group, QStringLiteral("Free"));
    const qint64 sub = db.addGroup(group, QStringLiteral("Sub"));
    const qint64 inner = db.addTask(sub, QStringLiteral("Inner"));
    const qint64 kept = db.addTask(group, QStringLiteral("Kept"));
    const qint64 bob = db.addUser(QStringLiteral("Bob"));
    db.grantAll(group, bob);
    db.setRight(kept, bob, TTaskDbFixture::Delete, false);
    open(bob);
    ctrl.pageChanged(-1);
    TTaskEventLog log(db.bus);

    ASSERT_TRUE(tree.locateKey(group, true));
    EXPECT_TRUE(ctrl.commands().execute(OvCommandCode::Delete));
    ASSERT_EQ(db.dialogs.questions.size(), 1);
    EXPECT_EQ(db.dialogs.questions.first(), QStringLiteral("Are you sure you want to delete all(1) selected "
                                                           "task group(s)?\nAll tasks will be removed too!"));
    EXPECT_EQ(db.dialogs.infos, QStringList{TOvBaseTaskViewCtrl::NoDeleteRightsText});
    for (qint64 id : {free, sub, inner})
        EXPECT_EQ(db.column(id, "is_delete").toInt(), 1) << id;
    EXPECT_EQ(db.column(kept, "is_delete").toInt(), 0);
    EXPECT_EQ(log.count(OvEventCode::TaskDeleted), 1);
}

TEST_F(TaskTree, DeleteWithoutAnyRightDeletesNothing)
{
    const qint64 group = db.addGroup(db.root(), QStringLiteral("G"));
    const qint64 task = db.addTask(group, QStringLiteral("T"));
    const qint64 bob = db.addUser(QStringLiteral("Bob"));
    db.setRight(group, bob, TTaskDbFixture::See, true);
    open(bob);
    ctrl.pageChanged(-1);
    ASSERT_TRUE(tree.locateKey(task, true));
    ctrl.commands().execute(OvCommandCode::Delete);
    EXPECT_EQ(db.dialogs.questions.value(0),
              QStringLiteral("Are you sure you want to delete all(1) selected task(s)?"));
    EXPECT_EQ(db.dialogs.infos, QStringList{TOvBaseTaskViewCtrl::NoDeleteRightsText});
    EXPECT_EQ(db.column(task, "is_delete").toInt(), 0);
}

// Moves and drag and drop -----------------------------------------------------------------------------

TEST_F(TaskTree, MovesItemsUnderAnotherGroupAndSkipsMovesIntoTheirOwnBranch)
{
    const qint64 a = db.addGroup(db.root(), QStringLiteral("A"));
    const qint64 b = db.addGroup(db.root(), QStringLiteral("B"));
    const qint64 aSub = db.addGroup(a, QStringLiteral("A sub"));
    const qint64 t1 = db.addTask(a, QStringLiteral("T1"));
    const qint64 t2 = db.addTask(a, QStringLiteral("T2"));
    open(TTaskDbFixture::Admin);
    TTaskEventLog log(db.bus);

    EXPECT_TRUE(ctrl.moveTasks(b, {t1, t2}));
    EXPECT_EQ(parentOf(t1), b);
    EXPECT_EQ(parentOf(t2), b);
    EXPECT_EQ(log.deliveries,
              QList<QStringList>({{TTaskEventLog::event(9, t1), TTaskEventLog::event(9, t2)}}));

    // A group onto its own sub-group stays where it is, silently.
    EXPECT_TRUE(ctrl.moveTasks(aSub, {a}));
    EXPECT_EQ(parentOf(a), db.root());
    EXPECT_TRUE(db.dialogs.infos.isEmpty());
    EXPECT_TRUE(ctrl.moveTasks(b, {}));
}

TEST_F(TaskTree, MovesNeedTheRightToCreateThereAndToEditAndLeave)
{
    const qint64 from = db.addGroup(db.root(), QStringLiteral("From"));
    const qint64 to = db.addGroup(db.root(), QStringLiteral("To"));
    const qint64 closed = db.addGroup(db.root(), QStringLiteral("Closed"));
    const qint64 movable = db.addTask(from, QStringLiteral("Movable"));
    const qint64 locked = db.addTask(from, QStringLiteral("Locked"));
    const qint64 bob = db.addUser(QStringLiteral("Bob"));
    db.grantAll(from, bob);
    db.grantAll(to, bob);
    db.setRight(closed, bob, TTaskDbFixture::See, true);
    db.setRight(locked, bob, TTaskDbFixture::Edit, false);
    open(bob);

    EXPECT_FALSE(ctrl.moveTasks(closed, {movable}));
    EXPECT_EQ(db.dialogs.infos, QStringList{TOvBaseTaskViewCtrl::NoCreateRightsText});
    EXPECT_EQ(parentOf(movable), from);

    db.dialogs.infos.clear();
    EXPECT_TRUE(ctrl.moveTasks(to, {movable, locked}));
    EXPECT_EQ(db.dialogs.infos, QStringList{TOvBaseTaskViewCtrl::NoMoveRightsText});
    EXPECT_EQ(parentOf(movable), to);
    EXPECT_EQ(parentOf(locked), from);
}

namespace {
// Drops ids on a node of a view as a drag out of the source widget would; true when taken.
bool dropOn(TOvBaseTaskViewCtrl &ctrl, const QWidget *source, const QList<qint64> &ids, qint64 target)
{
    TOvBaseTGViewDragObject mime(ids);
    QVariantList keys;
    for (qint64 id : ids)
        keys.append(id);
    TOvDragKeys::write(mime, keys, source ? source->objectName() : QString());
    TOvHitInfo hit;
    hit.area = TOvHitInfo::Record;
    hit.key = target;
    QDragMoveEvent over(QPoint(1, 1), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    over.ignore();
    ctrl.dragOver(&over, hit);
    QDropEvent drop(QPointF(1, 1), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    ctrl.dragDrop(&drop, hit);
    EXPECT_EQ(over.isAccepted(), drop.isAccepted()) << "drag over and drop agree";
    return drop.isAccepted();
}
} // namespace

TEST_F(TaskTree, ADropFromATreeMovesOnceTheDragIsOverAndNeverIntoItself)
{
    const qint64 a = db.addGroup(db.root(), QStringLiteral("A"));
    const qint64 b = db.addGroup(db.root(), QStringLiteral("B"));
    const qint64 aSub = db.addGroup(a, QStringLiteral("A sub"));
    const qint64 task = db.addTask(a, QStringLiteral("T"));
    tree.setObjectName(QStringLiteral("tlTaskTreeUnderTest"));
    open(TTaskDbFixture::Admin);
    int posted = 0;
    ctrl.setPendingMovePoster([&] { ++posted; });

    EXPECT_FALSE(dropOn(ctrl, nullptr, {task}, b)) << "only drops out of a tree list";
    struct TCase
    {
        const char *name;
        QList<qint64> ids;
        qint64 target;
        bool taken;
    } const cases[] = {
        {"OntoATask", {task}, task, false}, {"OntoItself", {a}, a, false}, {"OntoAGroup", {task}, b, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dropOn(ctrl, &tree, c.ids, c.target), c.taken);
        EXPECT_EQ(ctrl.hasPendingMove(), c.taken);
    }
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(parentOf(task), a) << "nothing moves during the drag";
    ctrl.runPendingMove();
    EXPECT_EQ(parentOf(task), b);
    EXPECT_FALSE(ctrl.hasPendingMove());

    // A group dropped onto its own sub-group is taken as a drop but does not move.
    EXPECT_TRUE(dropOn(ctrl, &tree, {a}, aSub));
    ctrl.runPendingMove();
    EXPECT_EQ(parentOf(a), db.root());
}

TEST_F(TaskTree, AGroupPanelTakesTasksDroppedFromItsTaskListAtOnce)
{
    const qint64 a = db.addGroup(db.root(), QStringLiteral("A"));
    const qint64 b = db.addGroup(db.root(), QStringLiteral("B"));
    const qint64 task = db.addTask(a, QStringLiteral("T"));
    TOvQueryDataSet panelSet{db.dm.tr_r()};
    TOvTreeList panelTree;
    TOvTaskGroupCtrl panel;
    bindTaskView(panel, db, panelSet, TTaskDbFixture::Admin);
    panel.attachTaskTree(&panelTree);
    panel.refresh();
    TOvGridView list;
    list.setObjectName(QStringLiteral("gvTaskListUnderTest"));
    TOvGridView otherList;
    otherList.setObjectName(QStringLiteral("gvOtherListUnderTest"));
    panel.setLinkedGrid(&list);

    EXPECT_FALSE(dropOn(panel, &otherList, {task}, b)) << "not from another page's list";
    EXPECT_TRUE(dropOn(panel, &list, {task}, b));
    EXPECT_EQ(parentOf(task), b) << "moved at once";
    EXPECT_EQ(panel.focusedID(), b) << "the target group is located";
}

TEST_F(TaskTree, MoveUpSwapsTheManualOrderOfSiblingsOfTheSameType)
{
    const qint64 group = db.addGroup(db.root(), QStringLiteral("G"));
    const qint64 sub = db.addGroup(group, QStringLiteral("Sub"));
    const qint64 first = db.addTask(group, QStringLiteral("First"));
    const qint64 second = db.addTask(group, QStringLiteral("Second"));
    open(TTaskDbFixture::Admin);
    ctrl.pageChanged(-1);
    ASSERT_TRUE(ctrl.isManualSorting());
    const qint64 followFirst = db.column(first, "follow").toLongLong();
    const qint64 followSecond = db.column(second, "follow").toLongLong();

    ASSERT_TRUE(tree.locateKey(first, true));
    EXPECT_FALSE(ctrl.commands().isEnabled(OvCommandCode::MoveUp)) << "a group precedes the first task";
    ASSERT_TRUE(tree.locateKey(second, true));
    ASSERT_TRUE(ctrl.commands().isEnabled(OvCommandCode::MoveUp));
    EXPECT_TRUE(ctrl.commands().execute(OvCommandCode::MoveUp));
    EXPECT_EQ(db.column(first, "follow").toLongLong(), followSecond);
    EXPECT_EQ(db.column(second, "follow").toLongLong(), followFirst);
    Q_UNUSED(sub);

    // Without manual order the commands are off.
    ctrl.actionManualSortingExecute();
    EXPECT_FALSE(ctrl.isManualSorting());
    EXPECT_FALSE(ctrl.commands().isEnabled(OvCommandCode::MoveUp));
}

// Grouping and expanded groups ---------------------------------------------------------------------------

TEST(TaskTreeExpanded, TheStoredFormRoundTrips)
{
    const QList<qint64> ids{305, 7, 120};
    const QString text = TOvBaseTaskTreeViewCtrl::encodeExpanded(ids);
    EXPECT_EQ(TOvBaseTaskTreeViewCtrl::decodeExpanded(text), (QList<qint64>{7, 120, 305}));
    EXPECT_TRUE(TOvBaseTaskTreeViewCtrl::decodeExpanded(QString()).isEmpty());
    EXPECT_TRUE(TOvBaseTaskTreeViewCtrl::encodeExpanded({}) != QString());
    // Damaged text expands what can be read and never throws.
    EXPECT_NO_THROW(TOvBaseTaskTreeViewCtrl::decodeExpanded(QStringLiteral("AAAABQAAAAE=")));
}

TEST_F(TaskTree, ExpandedGroupsAreKeptPerDatabaseAndUser)
{
    const qint64 a = db.addGroup(db.root(), QStringLiteral("A"));
    const qint64 aSub = db.addGroup(a, QStringLiteral("A sub"));
    const qint64 b = db.addGroup(db.root(), QStringLiteral("B"));
    db.addTask(aSub, QStringLiteral("Deep"));
    db.addTask(b, QStringLiteral("In B"));
    tree.setObjectName(QStringLiteral("tlTaskTree"));
    ctrl.setSessionSettingsKey(QStringLiteral("12345%1").arg(TTaskDbFixture::Admin));
    open(TTaskDbFixture::Admin);
    tree.collapseAll();
    tree.expandKey(a);
    tree.expandKey(aSub);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("FrmMain.dsk"));
    {
        QSettings placement(file, QSettings::IniFormat);
        ctrl.saveLayout(placement);
    }

    // Another session of the same user: restored before its first refresh, applied after it.
    TOvQueryDataSet otherSet{db.dm.tr_r()};
    TOvTreeList otherTree;
    otherTree.setObjectName(QStringLiteral("tlTaskTree"));
    TOvTreeViewCtrl other;
    bindTaskView(other, db, otherSet, TTaskDbFixture::Admin);
    other.attachTaskTree(&otherTree);
    other.setSessionSettingsKey(ctrl.sessionSettingsKey());
    {
        QSettings placement(file, QSettings::IniFormat);
        other.restoreLayout(placement);
    }
    other.refresh();
    EXPECT_TRUE(otherTree.isExpanded(a));
    EXPECT_TRUE(otherTree.isExpanded(aSub));
    EXPECT_FALSE(otherTree.isExpanded(b));

    // Another user of the same database has a section of their own.
    TOvQueryDataSet thirdSet{db.dm.tr_r()};
    TOvTreeList thirdTree;
    thirdTree.setObjectName(QStringLiteral("tlTaskTree"));
    TOvTreeViewCtrl third;
    bindTaskView(third, db, thirdSet, TTaskDbFixture::Admin);
    third.attachTaskTree(&thirdTree);
    third.setSessionSettingsKey(QStringLiteral("999"));
    {
        QSettings placement(file, QSettings::IniFormat);
        third.restoreLayout(placement);
    }
    third.refresh();
    EXPECT_FALSE(thirdTree.isExpanded(a));
}

namespace {
// The texts of the group rows of a grid, top to bottom.
QStringList groupRowTexts(const TOvGridView &grid)
{
    QStringList texts;
    const QAbstractItemModel *model = grid.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (!model->hasChildren(index))
            continue;
        texts.append(index.data().toString());
    }
    return texts;
}
} // namespace

TEST_F(TaskList, FittedColumnsKeepTheirCaptionsReadable)
{
    db.addTask(db.root(), QStringLiteral("A task with a rather long name that wants room"));
    open(TTaskDbFixture::Admin);
    const QFontMetrics metrics(QApplication::font("QHeaderView"));
    const int margin = QApplication::style()->pixelMetric(QStyle::PM_HeaderMargin);
    // A window of a 1366 pixels wide screen leaves the grid about this much.
    for (int width : {1040, 1600}) {
        grid.resize(width, 500);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QApplication::processEvents();
        int sum = 0;
        for (const QString &name : grid.columnNames()) {
            const TOvGridColumn column = grid.column(name);
            if (!column.visible)
                continue;
            const int shown = grid.columnWidth(column.name);
            sum += shown;
            // The header draws the caption between its margins, left of the filter button.
            const int label = shown - 2 * margin - (column.allowFiltering ? 18 : 0);
            EXPECT_GE(label, metrics.horizontalAdvance(column.caption))
                << width << " " << column.caption.toStdString();
        }
        EXPECT_LE(sum, width) << "nothing scrolls sideways at " << width;
    }
}

TEST_F(TaskList, GroupsByTheDatePartOfDatesWithEmptyDatesFirst)
{
    const QDate day(2025, 6, 2);
    const qint64 morning = db.addTask(db.root(), QStringLiteral("Morning"));
    const qint64 evening = db.addTask(db.root(), QStringLiteral("Evening"));
    db.addTask(db.root(), QStringLiteral("Undated"));
    for (const auto &[id, time] : {std::pair{morning, QTime(8, 0)}, std::pair{evening, QTime(19, 30)}})
        db.execute(QStringLiteral("update tasks set due_date=:d, is_have_duedate=1 where id=:id"),
                   {{QStringLiteral("d"), QDateTime(day, time)}, {QStringLiteral("id"), id}});
    open(TTaskDbFixture::Admin);
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    grid.groupByColumn(OvTaskColumns::columnName(false, QStringLiteral("DUE_DATE")));
    ASSERT_TRUE(grid.isGrouped());
    const QStringList groups = groupRowTexts(grid);
    ASSERT_EQ(groups.size(), 2) << groups.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(groups.at(0).startsWith(QStringLiteral("Due Date: "))) << groups.at(0).toStdString();
    EXPECT_EQ(groups.at(1), QStringLiteral("Due Date: ") + QLocale().toString(day, QLocale::ShortFormat) +
                                QStringLiteral(" (2)"))
        << "both times of the day in one group, with its count";
    ctrl.pageChanged(-1);
    EXPECT_TRUE(ctrl.commands().isEnabled(OvCommandCode::ExpandAll));
    grid.setGroupsAlwaysExpanded(true);
    EXPECT_FALSE(ctrl.commands().isEnabled(OvCommandCode::ExpandAll)) << "groups that always expand";
}

TEST_F(TaskList, AlwaysExpandIsKeptInThePlacementFile)
{
    open(TTaskDbFixture::Admin);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("FrmMain.dsk"));
    grid.setGroupsAlwaysExpanded(true);
    {
        QSettings placement(file, QSettings::IniFormat);
        ctrl.saveLayout(placement);
    }
    QSettings check(file, QSettings::IniFormat);
    EXPECT_TRUE(check.value(QStringLiteral("TOvTaskGridViewCtrl/AlwaysExpand")).toBool());
    grid.setGroupsAlwaysExpanded(false);
    ctrl.restoreLayout(check);
    EXPECT_TRUE(grid.groupsAlwaysExpanded());
}

// Group panels --------------------------------------------------------------------------------------------

namespace {
class TaskGroups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        filters.setFactory(&factory);
        a = db.addGroup(db.root(), QStringLiteral("A"));
        aSub = db.addGroup(a, QStringLiteral("A sub"));
        b = db.addGroup(db.root(), QStringLiteral("B"));
        task = db.addTask(a, QStringLiteral("Not in the panel"));
        bindTaskView(ctrl, db, dataSet, TTaskDbFixture::Admin);
        ctrl.attachTaskTree(&tree);
        ctrl.setFilterSet(&filters);
        ctrl.setModifiersQuery([this] { return modifiers; });
        ctrl.pageChanged(-1);
        ctrl.refresh();
        tree.expandAll();
    }
    QStringList condition() const
    {
        auto *c = ctrl.groupCondition();
        QStringList values = c ? c->values() : QStringList();
        std::sort(values.begin(), values.end());
        return values;
    }
    static QStringList ids(std::initializer_list<qint64> list)
    {
        QStringList values;
        for (qint64 id : list)
            values.append(QString::number(id));
        std::sort(values.begin(), values.end());
        return values;
    }
    TTaskDbFixture db;
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager filters;
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvTreeList tree;
    TOvTaskGroupCtrl ctrl;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    qint64 a = 0, aSub = 0, b = 0, task = 0;
};
} // namespace

TEST_F(TaskGroups, ShowGroupsOnly)
{
    const QList<qint64> shown = treeIds(tree, db.root());
    EXPECT_TRUE(shown.contains(a) && shown.contains(aSub) && shown.contains(b));
    EXPECT_FALSE(shown.contains(task));
}

TEST_F(TaskGroups, TheRootIsTheOpenTopNodeButNoItemForTheCommands)
{
    // A panel as it first opens, nothing expanded by hand.
    TOvQueryDataSet freshSet{db.dm.tr_r()};
    TOvTreeList freshTree;
    TOvTaskGroupCtrl fresh;
    bindTaskView(fresh, db, freshSet, TTaskDbFixture::Admin);
    fresh.attachTaskTree(&freshTree);
    fresh.setFilterSet(&filters);
    fresh.refresh();
    EXPECT_EQ(freshTree.childKeys(QVariant()), QVariantList({db.root()}));
    EXPECT_TRUE(freshTree.isExpanded(db.root()));
    const QList<qint64> below = treeIds(freshTree, db.root());
    EXPECT_TRUE(below.contains(a) && below.contains(b));
    ASSERT_TRUE(freshTree.locateKey(db.root(), true));
    for (int code : {int(OvCommandCode::Edit), int(OvCommandCode::Delete), int(OvCommandCode::Duplicate),
                     TOvTaskGroupCtrl::SetFilterCode})
        EXPECT_FALSE(fresh.commands().isEnabled(code)) << code;
    EXPECT_TRUE(fresh.commands().isEnabled(OvCommandCode::NewGroup));
    EXPECT_EQ(fresh.parentForNew(), db.root());

    // Deleting a selection that holds the root leaves the root and what is not selected.
    ASSERT_TRUE(freshTree.locateKey(b, true));
    freshTree.selectKeys({db.root(), b});
    EXPECT_TRUE(fresh.commands().execute(OvCommandCode::Delete));
    EXPECT_EQ(db.column(b, "is_delete").toInt(), 1);
    EXPECT_EQ(db.column(a, "is_delete").toInt(), 0);
    EXPECT_EQ(db.column(db.root(), "is_delete").toInt(), 0);
}

TEST_F(TaskGroups, SetFilterTogglesAGroupWithItsSubGroupsAndCtrlBuildsASet)
{
    ASSERT_TRUE(tree.locateKey(a, true));
    TOvCommandState state = ctrl.commands().commandState(TOvTaskGroupCtrl::SetFilterCode);
    EXPECT_EQ(state.text.value_or(QString()), QStringLiteral("Set Filter"));
    EXPECT_FALSE(ctrl.commands().isEnabled(TOvTaskGroupCtrl::ResetFilterCode));

    ASSERT_TRUE(ctrl.commands().execute(TOvTaskGroupCtrl::SetFilterCode));
    EXPECT_EQ(condition(), ids({a, aSub}));
    EXPECT_TRUE(filters.getWhere().contains(QStringLiteral("id_parent in (")));
    state = ctrl.commands().commandState(TOvTaskGroupCtrl::SetFilterCode);
    EXPECT_TRUE(state.checked);
    EXPECT_EQ(state.text.value_or(QString()), QStringLiteral("Clear Filter"));

    // The same click again removes the filter.
    ctrl.commands().execute(TOvTaskGroupCtrl::SetFilterCode);
    EXPECT_TRUE(condition().isEmpty());

    // With Ctrl, groups add up and come off again.
    ctrl.commands().execute(TOvTaskGroupCtrl::SetFilterCode);
    modifiers = Qt::ControlModifier;
    ASSERT_TRUE(tree.locateKey(b, true));
    ctrl.commands().execute(TOvTaskGroupCtrl::SetFilterCode);
    EXPECT_EQ(condition(), ids({a, aSub, b}));
    ASSERT_TRUE(tree.locateKey(a, true));
    ctrl.commands().execute(TOvTaskGroupCtrl::SetFilterCode);
    EXPECT_EQ(condition(), ids({b}));

    // Without Ctrl another group replaces the set.
    modifiers = Qt::NoModifier;
    ctrl.commands().execute(TOvTaskGroupCtrl::SetFilterCode);
    EXPECT_EQ(condition(), ids({a, aSub}));

    ASSERT_TRUE(ctrl.commands().isEnabled(TOvTaskGroupCtrl::ResetFilterCode));
    ctrl.commands().execute(TOvTaskGroupCtrl::ResetFilterCode);
    EXPECT_TRUE(condition().isEmpty());
}

TEST_F(TaskGroups, GroupsInTheConditionAreBold)
{
    ASSERT_TRUE(tree.locateKey(b, true));
    ctrl.commands().execute(TOvTaskGroupCtrl::SetFilterCode);
    const TOvGridColumn name = tree.column(OvTaskColumns::columnName(true, QStringLiteral("NAME")));
    TOvCellStyle inFilter, outside;
    ctrl.customDrawTreeCell(tree.row(b), name, inFilter);
    ctrl.customDrawTreeCell(tree.row(a), name, outside);
    EXPECT_TRUE(inFilter.bold);
    EXPECT_FALSE(outside.bold);
}

TEST_F(TaskGroups, NewItemsGoIntoTheFilteredGroupOfTheList)
{
    TOvQueryDataSet listSet{db.dm.tr_r()};
    TOvTaskGridViewCtrl list;
    list.setFilterManager(&filters);
    list.setParentProvider([this] { return ctrl.focusedID(); });
    EXPECT_EQ(list.parentForNew(), -1);
    ASSERT_TRUE(tree.locateKey(b, true));
    EXPECT_EQ(list.parentForNew(), b) << "the group focused in the panel";
    ctrl.commands().execute(TOvTaskGroupCtrl::SetFilterCode);
    ASSERT_TRUE(tree.locateKey(a, true));
    EXPECT_EQ(list.parentForNew(), b) << "the first group of the group filter comes first";
}

// Custom fields ---------------------------------------------------------------------------------------------

TEST_F(TaskList, EachCustomFieldGetsAColumnWithItsValues)
{
    const qint64 task = db.addTask(db.root(), QStringLiteral("With customer"));
    const qint64 other = db.addTask(db.root(), QStringLiteral("Without"));
    TOvCustomFiledsCtrl fields(db.dm, nullptr);
    TCFField &customer = fields.manager().addField(cfkString, QStringLiteral("77"));
    customer.setTitle(QStringLiteral("Customer"));
    customer.setGrouping(true);
    customer.setActive(true);
    db.execute(QStringLiteral("insert into cf_string (id, id_task, id_cf, val) values (:id, :t, 77, 'Acme')"),
               {{QStringLiteral("id"), db.dm.nextId()}, {QStringLiteral("t"), task}});
    ctrl.setCustomFields(&fields);
    open(TTaskDbFixture::Admin);

    const QString column = QStringLiteral("GVColumn_CF_77");
    ASSERT_TRUE(grid.hasColumn(column));
    EXPECT_TRUE(grid.isColumnVisible(column)) << "an active field's column is shown";
    EXPECT_EQ(grid.column(column).caption, QStringLiteral("Customer"));
    EXPECT_TRUE(grid.column(column).allowGrouping);
    EXPECT_FALSE(grid.column(column).allowFiltering) << "text fields have no filter drop-down";
    ASSERT_TRUE(grid.locateKey(task, true));
    EXPECT_EQ(grid.focusedValue(QStringLiteral("CF_77")).toString(), QStringLiteral("Acme"));
    // The cell shows the text as it is, not quoted as the change log writes it.
    EXPECT_EQ(grid.column(column).displayText(QStringLiteral("Acme")), QStringLiteral("Acme"));
    ASSERT_TRUE(grid.locateKey(other, true));
    EXPECT_TRUE(grid.focusedValue(QStringLiteral("CF_77")).isNull() ||
                !grid.focusedValue(QStringLiteral("CF_77")).isValid());
    EXPECT_EQ(listedIds(dataSet).size(), 2) << "the join keeps tasks without a value";

    // A hidden column's value table is not joined; showing the column reads its values.
    grid.setColumnVisible(column, false);
    ctrl.refresh();
    EXPECT_FALSE(dataSet.selectSQL().contains(QStringLiteral("CFT_77")));
    ASSERT_TRUE(grid.locateKey(task, true));
    EXPECT_TRUE(grid.focusedValue(QStringLiteral("CF_77")).isNull());
    grid.setColumnVisible(column, true);
    QCoreApplication::processEvents();
    dataSet.fetchUpTo(1);
    EXPECT_EQ(dataSet.value(dataSet.fetchedIndexOf(task), QStringLiteral("CF_77")).toString(),
              QStringLiteral("Acme"));

    // A condition on the field keeps its table joined while the column is hidden.
    grid.setColumnVisible(column, false);
    ctrl.queryData().whereItems().setValue(QStringLiteral("Customer"), QStringLiteral("CFT_77.val = 'Acme'"));
    ctrl.refresh();
    EXPECT_EQ(listedIds(dataSet), QList<qint64>{task});
    ctrl.queryData().whereItems().remove(QStringLiteral("Customer"));

    // A field that is gone takes its column with it.
    fields.manager().deleteField(fields.manager().indexOfField(QStringLiteral("77")));
    ctrl.refresh();
    EXPECT_FALSE(grid.hasColumn(column));
    EXPECT_FALSE(dataSet.selectSQL().contains(QStringLiteral("CFT_77")));
}

// Group picker
// ------------------------------------------------------------------------------------------------

TEST(TaskGroupPicker, LocatesTheCurrentGroupPicksWithEnterAndKeepsItsSize)
{
    TTaskDbFixture db;
    const qint64 a = db.addGroup(db.root(), QStringLiteral("A"));
    const qint64 b = db.addGroup(a, QStringLiteral("B"));
    db.addTask(a, QStringLiteral("Never offered"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("PopupTaskTree.dsk"));
    TPopupTreeCtrl::TServices services{&db.dm, &db.bus, &db.dialogs, TTaskDbFixture::Admin, file};
    {
        TPopupTreeCtrl popup(services);
        QList<std::pair<qint64, QString>> picks;
        QObject::connect(&popup, &TPopupTreeCtrl::picked, [&](qint64 id, const QString &name) {
            picks.append({id, name});
        });
        popup.popupAt(nullptr, b);
        ASSERT_TRUE(popup.isVisible());
        EXPECT_EQ(popup.controller().focusedID(), b);
        EXPECT_FALSE(popup.controller().suspended());
        popup.resize(410, 290);
        QTest::keyClick(popup.tree()->view(), Qt::Key_Return);
        ASSERT_EQ(picks.size(), 1);
        EXPECT_EQ(picks.first(), std::make_pair(b, QStringLiteral("B")));
        EXPECT_FALSE(popup.isVisible());
        EXPECT_TRUE(popup.controller().suspended()) << "held back while closed";
    }
    QSettings stored(file, QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("Size/Width")).toInt(), 410);
    EXPECT_EQ(stored.value(QStringLiteral("Size/Height")).toInt(), 290);

    TPopupTreeCtrl again(services);
    again.popupAt(nullptr, a);
    EXPECT_EQ(again.size(), QSize(410, 290));
    EXPECT_EQ(again.controller().focusedID(), a);
    again.closePopup();

    EXPECT_EQ(TPopupTreeCtrl::groupName(db.dm.tr_r(), a), QStringLiteral("A"));
    EXPECT_TRUE(TPopupTreeCtrl::groupName(db.dm.tr_r(), 987654321).isEmpty())
        << "a vanished group empties the field";
}

// Find task, note column, overdue rule
// -------------------------------------------------------------------------

TEST_F(TaskList, AFoundTaskIsFocusedAndAHiddenOneIsReported)
{
    const qint64 shown = db.addTask(db.root(), QStringLiteral("Shown"));
    const qint64 group = db.addGroup(db.root(), QStringLiteral("Group"));
    db.addTask(db.root(), QStringLiteral("Other"));
    ctrl.setActivePageIndex(0);
    open(TTaskDbFixture::Admin);
    ctrl.pageChanged(0);
    auto find = [&](qint64 id) {
        TOvEventBatch batch(db.bus);
        db.bus.post(TOvBaseTaskViewCtrl::FindTaskEvent, id);
    };
    find(shown);
    EXPECT_EQ(ctrl.focusedID(), shown);
    EXPECT_TRUE(db.dialogs.infos.isEmpty());
    find(group); // groups are not in the list
    EXPECT_EQ(db.dialogs.infos, QStringList{TOvBaseTaskViewCtrl::TaskNotFoundText});

    // Another page's list does not search.
    db.dialogs.infos.clear();
    ctrl.pageChanged(1);
    find(group);
    EXPECT_TRUE(db.dialogs.infos.isEmpty());
}

struct TNoteCase
{
    const char *name;
    bool preview;
    bool plain;
    const char *expression;
};

class TaskNoteColumn : public TaskList, public ::testing::WithParamInterface<TNoteCase>
{
};

const TNoteCase NoteCases[] = {
    {"HiddenPreviewFetchesNoNote", false, false, "(select data from get_blob_null) as NOTE"},
    {"RichPreview", true, false, "mv_tasks.note as NOTE"},
    {"PlainPreview", true, true, "mv_tasks.note_plain as NOTE"},
};

TEST_P(TaskNoteColumn, FetchesTheNoteOnlyForAShownPreview)
{
    const TNoteCase &c = GetParam();
    const qint64 task = db.addTask(db.root(), QStringLiteral("Noted"));
    db.execute(QStringLiteral("update tasks set note=:n, note_plain=:p where id=:id"),
               {{QStringLiteral("n"), QByteArray("{\\rtf1 Rich}")},
                {QStringLiteral("p"), QByteArray("Plain")},
                {QStringLiteral("id"), task}});
    ctrl.setNoteAsPlainText(c.plain);
    open(TTaskDbFixture::Admin);
    grid.setPreviewVisible(c.preview);
    ctrl.refresh();
    EXPECT_TRUE(dataSet.selectSQL().contains(QString::fromLatin1(c.expression)))
        << dataSet.selectSQL().toStdString();
    ASSERT_TRUE(grid.locateKey(task, true));
    const QString note = grid.focusedValue(QStringLiteral("NOTE")).toString();
    EXPECT_EQ(note, !c.preview ? QString()
                    : c.plain  ? QStringLiteral("Plain")
                               : QStringLiteral("{\\rtf1 Rich}"));
}

INSTANTIATE_TEST_SUITE_P(Cases, TaskNoteColumn, ::testing::ValuesIn(NoteCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TaskOverdue, TheRuleLooksAtFinishDateTimeAndDueDateOfIncompleteTasks)
{
    TOvTaskGridViewCtrl ctrl;
    const QDateTime now(QDate(2025, 5, 10), QTime(12, 0));
    ctrl.setClock([now] { return now; });
    const QVariant before = now.addDays(-1);
    const QVariant after = now.addDays(1);
    const QVariant none;
    struct
    {
        const char *name;
        int complete;
        int hasDateTime;
        QVariant end;
        int hasDue;
        QVariant due;
        bool overdue;
    } const cases[] = {
        {"FinishPassed", 50, 1, before, 0, none, true},
        {"FinishAhead", 50, 1, after, 0, none, false},
        {"FinishPassedButNotSet", 50, 0, before, 0, none, false},
        {"DuePassed", 0, 0, none, 1, before, true},
        {"DueAhead", 0, 0, none, 1, after, false},
        {"CompleteIsNeverOverdue", 100, 1, before, 1, before, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ctrl.isOverdue(c.complete, c.hasDateTime, c.end, c.hasDue, c.due), c.overdue);
    }
}

TEST_F(TaskTree, ALargeDeleteShowsItsProgress)
{
    struct TCase
    {
        int tasks;
        bool busy;
    } const cases[] = {{19, false}, {25, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.tasks);
        const qint64 group = db.addGroup(db.root(), QStringLiteral("Many"));
        for (int i = 0; i < c.tasks; ++i)
            db.addTask(group, QStringLiteral("T%1").arg(i));
        open(TTaskDbFixture::Admin);
        ctrl.pageChanged(-1);
        db.dialogs.busy.clear();
        ASSERT_TRUE(tree.locateKey(group, true));
        ASSERT_TRUE(ctrl.commands().execute(OvCommandCode::Delete));
        const bool shown =
            db.dialogs.busy.contains(QStringLiteral("show:Collecting data to delete tasks(0 %)"));
        EXPECT_EQ(shown, c.busy) << db.dialogs.busy.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(db.dialogs.busyDepth, 0) << "every busy message is closed";
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from tasks where id_parent=:g and is_delete=0"),
                            {{QStringLiteral("g"), group}})
                      .toInt(),
                  0);
    }
}
