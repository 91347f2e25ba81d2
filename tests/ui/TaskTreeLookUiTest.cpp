// How the task trees and the task list look and answer the keyboard: expand arrows only where
// a group has something to show, the expand and collapse shortcuts, column widths that fit
// their values, and no editor on the root group.
#include "domain/filter/OvFilter.h"
#include "domain/filter/OvFilterConditions.h"
#include "tests/support/OvGTest.h"
#include "tests/ui/TaskTestSupport.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/main/MainActionCatalogue.h"
#include "ui/tasks/TaskColumns.h"
#include "ui/tasks/TaskGridViewCtrl.h"
#include "ui/tasks/TaskGroupCtrl.h"
#include "ui/tasks/TreeViewCtrl.h"
#include "widgets/tree/OvTreeModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Whether the tree draws an expand arrow at a node, and whether it had to read the level below.
struct TArrow
{
    bool shown = false;
    bool childrenRead = false;
};

TArrow arrowOf(const TOvTreeList &tree, qint64 key)
{
    auto *model = qobject_cast<TOvTreeModel *>(tree.model());
    if (!model)
        return {};
    const QModelIndex index = model->indexOfKey(key);
    if (!index.isValid())
        return {};
    return {model->hasChildren(index), model->isLoaded(index)};
}

// One group below the root and what it holds, seen by a user who may not see "Secret" items.
struct TArrowCase
{
    const char *name;
    bool subGroup;
    bool task;
    bool hiddenTask;
    bool deletedTask;
    bool treeArrow;  // the task tree shows groups and tasks
    bool panelArrow; // a group panel shows groups only
};

class TaskTreeArrows : public ::testing::TestWithParam<TArrowCase>
{
protected:
    void SetUp() override
    {
        const TArrowCase &c = GetParam();
        bob = db.addUser(QStringLiteral("Bob"));
        db.grantAll(db.root(), bob);
        group = db.addGroup(db.root(), QStringLiteral("Group"));
        if (c.subGroup)
            db.addGroup(group, QStringLiteral("Sub"));
        if (c.task)
            db.addTask(group, QStringLiteral("Task"));
        if (c.hiddenTask)
            db.setRight(db.addTask(group, QStringLiteral("Secret")), bob, TTaskDbFixture::See, false);
        if (c.deletedTask)
            db.execute(QStringLiteral("update tasks set is_delete=1 where id=:id"),
                       {{QStringLiteral("id"), db.addTask(group, QStringLiteral("Deleted"))}});
    }
    TTaskDbFixture db;
    qint64 bob = 0;
    qint64 group = 0;
};

const TArrowCase ArrowCases[] = {
    {"Empty", false, false, false, false, false, false},
    {"TaskOnly", false, true, false, false, true, false},
    {"SubGroupOnly", true, false, false, false, true, true},
    {"HiddenTaskOnly", false, false, true, false, false, false},
    {"DeletedTaskOnly", false, false, false, true, false, false},
    {"Both", true, true, false, false, true, true},
};

} // namespace

TEST_P(TaskTreeArrows, TheTaskTreeShowsAnArrowOnlyOverSomethingToShow)
{
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvTreeList tree;
    TOvTreeViewCtrl ctrl;
    bindTaskView(ctrl, db, dataSet, bob);
    ctrl.attachTaskTree(&tree);
    ctrl.refresh();
    const TArrow arrow = arrowOf(tree, group);
    EXPECT_EQ(arrow.shown, GetParam().treeArrow);
    EXPECT_FALSE(arrow.childrenRead) << "the level below is read only when the group opens";
    // The tester reads every branch, so it comes after the look at the unread level.
    QAbstractItemModelTester tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    if (!GetParam().treeArrow) {
        // A child added later brings the arrow with the next refresh.
        db.addTask(group, QStringLiteral("New"));
        ctrl.refresh();
        EXPECT_TRUE(arrowOf(tree, group).shown);
    }
}

TEST_P(TaskTreeArrows, AGroupPanelShowsAnArrowOnlyOverSubGroups)
{
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager filters;
    filters.setFactory(&factory);
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvTreeList tree;
    TOvTaskGroupCtrl ctrl;
    bindTaskView(ctrl, db, dataSet, bob);
    ctrl.attachTaskTree(&tree);
    ctrl.setFilterSet(&filters);
    ctrl.refresh();
    EXPECT_TRUE(arrowOf(tree, db.root()).shown) << "the root holds the group";
    const TArrow arrow = arrowOf(tree, group);
    EXPECT_EQ(arrow.shown, GetParam().panelArrow);
    EXPECT_FALSE(arrow.childrenRead);
    QAbstractItemModelTester tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    if (!GetParam().panelArrow) {
        db.addGroup(group, QStringLiteral("New"));
        ctrl.refresh();
        EXPECT_TRUE(arrowOf(tree, group).shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, TaskTreeArrows, ::testing::ValuesIn(ArrowCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Keyboard ------------------------------------------------------------------------------------------

namespace {
const TOvActionDef *catalogueAction(const char *name)
{
    for (const TOvActionDef &def : TOvMainActionCatalogue::all()) {
        if (std::strcmp(def.name, name) == 0)
            return &def;
    }
    return nullptr;
}

struct TTreeKey
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool expanded;
};

// Types each key into the tree in turn; after each one every group is expanded or collapsed as
// the key says.
void expectKeysToggleGroups(TOvTreeList &tree, std::initializer_list<TTreeKey> keys,
                            std::initializer_list<qint64> groups)
{
    for (const TTreeKey &k : keys) {
        QTest::keyClick(tree.view(), k.key, k.modifiers);
        QApplication::processEvents();
        for (qint64 group : groups)
            EXPECT_EQ(tree.isExpanded(group), k.expanded)
                << group << " after " << k.key << " " << k.modifiers;
    }
}
} // namespace

TEST(TaskTreeKeyboard, ExpandAllAndCollapseAllWorkFromTheFocusedTree)
{
    TTaskDbFixture db;
    const qint64 a = db.addGroup(db.root(), QStringLiteral("A"));
    const qint64 aSub = db.addGroup(a, QStringLiteral("A sub"));
    db.addTask(aSub, QStringLiteral("Deep"));
    const qint64 b = db.addGroup(db.root(), QStringLiteral("B"));
    db.addTask(b, QStringLiteral("In B"));

    // The window's actions as the main window makes them from the catalogue.
    QWidget window;
    auto *tree = new TOvTreeList(&window);
    window.resize(600, 400);
    tree->resize(600, 400);
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvTreeViewCtrl ctrl;
    bindTaskView(ctrl, db, dataSet, TTaskDbFixture::Admin);
    ctrl.attachTaskTree(tree);
    ctrl.pageChanged(-1);
    ctrl.refresh();
    for (const auto &[name, code] :
         {std::pair{"ActionTaskTree_ExpandAll", int(OvCommandCode::ExpandAll)},
          std::pair{"ActionTaskTree_CollapseAll", int(OvCommandCode::CollapseAll)}}) {
        const TOvActionDef *def = catalogueAction(name);
        ASSERT_NE(def, nullptr) << name;
        ASSERT_NE(*def->shortcut, '\0') << name << " has a shortcut";
        auto *action = new QAction(QString::fromLatin1(def->caption), &window);
        action->setShortcut(QKeySequence(QString::fromLatin1(def->shortcut), QKeySequence::PortableText));
        window.addAction(action);
        ctrl.setAction(code, action);
    }
    ctrl.commands().updateActions();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    tree->view()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(tree->view()->hasFocus());

    // Ctrl with the plus and minus of the number pad and of the main keys.
    expectKeysToggleGroups(*tree,
                           {{Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, true},
                            {Qt::Key_Minus, Qt::ControlModifier, false},
                            {Qt::Key_Plus, Qt::ControlModifier, true},
                            {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, false}},
                           {a, aSub, b});
}

TEST(TaskTreeKeyboard, AGroupPanelExpandsAndCollapsesAllFromItsKeys)
{
    TTaskDbFixture db;
    const qint64 a = db.addGroup(db.root(), QStringLiteral("A"));
    const qint64 aSub = db.addGroup(a, QStringLiteral("A sub"));
    db.addGroup(aSub, QStringLiteral("A sub sub"));
    const qint64 b = db.addGroup(db.root(), QStringLiteral("B"));
    db.addGroup(b, QStringLiteral("B sub"));
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager filters;
    filters.setFactory(&factory);
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvTreeList tree;
    TOvTaskGroupCtrl ctrl;
    bindTaskView(ctrl, db, dataSet, TTaskDbFixture::Admin);
    ctrl.attachTaskTree(&tree);
    ctrl.setFilterSet(&filters);
    ctrl.pageChanged(-1);
    ctrl.refresh();
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    ASSERT_TRUE(tree.locateKey(a, true));
    tree.view()->setFocus();

    expectKeysToggleGroups(tree,
                           {{Qt::Key_Plus, Qt::ControlModifier, true},
                            {Qt::Key_Minus, Qt::ControlModifier, false},
                            {Qt::Key_Equal, Qt::ControlModifier, true},
                            {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, false}},
                           {a, aSub, b});
}

// Column widths ---------------------------------------------------------------------------------------

namespace {
// The task list beside the group panel of a main window as wide as the screen: the width the
// window leaves the grid at 1366 and at 1920 pixels.
class TaskListWidths : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // More rows than the grid shows, so that the vertical scroll bar takes its room too.
        for (int i = 0; i < 40; ++i) {
            const qint64 id =
                db.addTask(db.root(), QStringLiteral("Task %1 with a name of some length").arg(i));
            db.execute(QStringLiteral("update tasks set due_date=:d, is_have_duedate=1 where id=:id"),
                       {{QStringLiteral("d"), QDateTime(QDate(2027, 1 + i % 12, 28), QTime(9, 0))},
                        {QStringLiteral("id"), id}});
        }
        bindTaskView(ctrl, db, dataSet, TTaskDbFixture::Admin);
        ctrl.attachGrid(&grid);
        ctrl.refresh();
        dataSet.fetchUpTo(dataSet.rowCount() - 1);
        grid.resize(GetParam(), 500);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QApplication::processEvents();
    }
    TTaskDbFixture db;
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvGridView grid;
    TOvTaskGridViewCtrl ctrl;
};
} // namespace

TEST_P(TaskListWidths, TheDefaultColumnsFitWithTheirDatesWhole)
{
    ASSERT_TRUE(grid.view()->verticalScrollBar()->isVisible());
    QStringList minimums;
    for (const QString &name : grid.columnNames()) {
        if (grid.isColumnVisible(name))
            minimums.append(QStringLiteral("%1 %2").arg(name).arg(grid.column(name).minWidth));
    }
    EXPECT_FALSE(grid.view()->horizontalScrollBar()->isVisible())
        << "nothing scrolls sideways in " << grid.view()->viewport()->width() << ": "
        << minimums.join(QStringLiteral(", ")).toStdString();
    const QString due = OvTaskColumns::columnName(false, QStringLiteral("DUE_DATE"));
    ASSERT_TRUE(grid.column(due).visible);
    const QFontMetrics metrics(grid.view()->font());
    const int margin = QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    const int shown = grid.columnWidth(due);
    for (const QString &text : OvTaskColumns::dateSamples(false))
        EXPECT_LE(metrics.horizontalAdvance(text) + 2 * margin, shown) << text.toStdString();
    // The grid draws what the column's own format makes of a value.
    const QString cell = grid.column(due).displayText(QDateTime(QDate(2027, 9, 28), QTime(9, 0)));
    EXPECT_LE(metrics.horizontalAdvance(cell) + 2 * margin, shown) << cell.toStdString();
    // Priorities are drawn after their picture.
    const QString priority = OvTaskColumns::columnName(false, QStringLiteral("PRIORITY"));
    for (const TOvGridValueItem &item : grid.column(priority).valueList)
        EXPECT_LE(metrics.horizontalAdvance(item.text) + 16 + 4 + 2 * margin, grid.columnWidth(priority))
            << item.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, TaskListWidths, ::testing::Values(1010, 1570));

TEST(TaskListWidthsSaved, AUsersSavedWidthsAreKept)
{
    TTaskDbFixture db;
    db.addTask(db.root(), QStringLiteral("Task"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("FrmMain.dsk"));
    const QString due = OvTaskColumns::columnName(false, QStringLiteral("DUE_DATE"));
    const QString name = OvTaskColumns::columnName(false, QStringLiteral("NAME"));
    int savedDue = 0;
    {
        TOvQueryDataSet dataSet{db.dm.tr_r()};
        TOvGridView grid;
        TOvTaskGridViewCtrl ctrl;
        bindTaskView(ctrl, db, dataSet, TTaskDbFixture::Admin);
        ctrl.attachGrid(&grid);
        ctrl.refresh();
        grid.setColumnAutoWidth(false);
        grid.setColumnWidth(due, grid.column(due).width + 60);
        grid.setColumnVisible(name, false);
        savedDue = grid.columnWidth(due);
        QSettings placement(file, QSettings::IniFormat);
        ctrl.saveLayout(placement);
    }
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvGridView grid;
    TOvTaskGridViewCtrl ctrl;
    bindTaskView(ctrl, db, dataSet, TTaskDbFixture::Admin);
    ctrl.attachGrid(&grid);
    ctrl.refresh();
    QSettings placement(file, QSettings::IniFormat);
    ctrl.restoreLayout(placement);
    EXPECT_FALSE(grid.columnAutoWidth());
    EXPECT_EQ(grid.columnWidth(due), savedDue);
    EXPECT_FALSE(grid.isColumnVisible(name));
}

TEST(TaskTreeWidths, TheDefaultColumnsFitASmallScreen)
{
    TTaskDbFixture db;
    const qint64 group = db.addGroup(db.root(), QStringLiteral("A group with a long name"));
    for (int i = 0; i < 40; ++i)
        db.addTask(group, QStringLiteral("Task %1").arg(i));
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvTreeList tree;
    TOvTreeViewCtrl ctrl;
    bindTaskView(ctrl, db, dataSet, TTaskDbFixture::Admin);
    ctrl.attachTaskTree(&tree);
    ctrl.refresh();
    tree.expandAll();
    // The tree beside the filter panel of a 1366 pixels wide window.
    tree.resize(1010, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QApplication::processEvents();
    EXPECT_TRUE(tree.view()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(tree.view()->horizontalScrollBar()->isVisible());
    // Groups are drawn bold, their dates as well.
    QFont bold = tree.view()->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int margin = QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    const QString modified = OvTaskColumns::columnName(true, QStringLiteral("LAST_MODIFIED_DATE"));
    ASSERT_TRUE(tree.column(modified).visible);
    for (const QString &text : OvTaskColumns::dateSamples(true))
        EXPECT_LE(metrics.horizontalAdvance(text) + 2 * margin, tree.columnWidth(modified))
            << text.toStdString();
}
