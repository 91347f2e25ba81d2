// How the task trees and the task list look and answer the keyboard: expand arrows only where
// a group has something to show, the expand and collapse shortcuts, column widths that fit
// their values, and no editor on the root group.
#include "domain/filter/OvFilter.h"
#include "domain/filter/OvFilterConditions.h"
#include "tests/support/OvGTest.h"
#include "tests/ui/TaskTestSupport.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/tasks/TaskGroupCtrl.h"
#include "ui/tasks/TreeViewCtrl.h"
#include "widgets/tree/OvTreeModel.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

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
