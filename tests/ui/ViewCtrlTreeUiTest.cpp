#include "tests/support/OvGTest.h"
#include "tests/ui/FrameworkTestSupport.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/framework/OvQueryTreeSource.h"
#include "ui/framework/TreeViewCtrlHelper.h"
#include "widgets/tree/OvTreeList.h"

#include <QAbstractItemModelTester>
#include <QSettings>

#include <gtest/gtest.h>

namespace {
// Groups and tasks under the root, as the task tree shows them.
class TTaskTreeCtrl : public TOvBaseTGViewCtrl
{
public:
    TTaskTreeCtrl()
    {
        queryData().setTable(QStringLiteral("tasks"));
        queryData().setView(QStringLiteral("mv_tasks"));
        queryData().hardWhereItems().setValue(QStringLiteral("is_delete"), QStringLiteral("is_delete=0"));
        subscribe(OvEventCode::TaskChanged);
    }
    int deletedEventCode() const override { return OvEventCode::TaskDeleted; }
    // Newest first, by id.
    int compareValues(const QVariantList &a, const QVariantList &b, const QList<TOvColumnSort> &) override
    {
        const qint64 left = a.value(0).toLongLong();
        const qint64 right = b.value(0).toLongLong();
        return left == right ? 0 : (left > right ? -1 : 1);
    }
};

class ViewCtrlTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        group = insert(QStringLiteral("Group"), db.dm.rootTaskId(), 1);
        first = insert(QStringLiteral("First"), group, 2);
        second = insert(QStringLiteral("Second"), group, 2);
        loose = insert(QStringLiteral("Loose"), db.dm.rootTaskId(), 2);
        ctrl.setQueryRead(&db.dm.query());
        ctrl.setQueryWrite(&db.dm.query_w());
        ctrl.setDataSet(&dataSet);
        db.bus.attach(ctrl.listener());
        QList<TOvGridColumn> columns;
        TOvGridColumn name;
        name.name = QStringLiteral("TVColumn_NAME");
        name.fieldName = QStringLiteral("NAME");
        name.caption = QStringLiteral("Name");
        columns.append(name);
        tree.setObjectName(QStringLiteral("TreeTasks"));
        tree.setColumns(columns);
        tree.setMultiSelect(true);
        ctrl.attachTree(&tree, db.dm.rootTaskId());
        ctrl.setSuspended(false);
        ctrl.pageChanged(-1);
        tree.show();
    }
    qint64 insert(const QString &name, qint64 parent, int type)
    {
        const qint64 id = db.dm.nextId();
        db.execute(
            QStringLiteral(
                "insert into tasks (id, id_parent, name, task_type, id_owner) values (:id, :p, :n, :t, 2)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("p"), parent},
             {QStringLiteral("n"), name},
             {QStringLiteral("t"), type}});
        return id;
    }

    TFrameworkDbFixture db;
    TTaskTreeCtrl ctrl;
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvTreeList tree;
    qint64 group = 0;
    qint64 first = 0;
    qint64 second = 0;
    qint64 loose = 0;
};
} // namespace

TEST_F(ViewCtrlTree, ShowsTheChildrenOfTheRootAndReadsABranchWhenItIsNeeded)
{
    ctrl.refresh();
    EXPECT_EQ(ctrl.queryData().orderBy(), QStringLiteral("ID_PARENT,ID"));
    EXPECT_EQ(tree.childKeys(db.dm.rootTaskId()), (QVariantList{QVariant(group), QVariant(loose)}));
    EXPECT_TRUE(tree.childKeys(group).isEmpty()) << "not read before it is opened";
    QAbstractItemModelTester tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    ctrl.locate(second);
    EXPECT_EQ(ctrl.focusedID(), second);
    EXPECT_EQ(tree.childKeys(group), (QVariantList{QVariant(first), QVariant(second)}));
    EXPECT_EQ(ctrl.treeHelper().neighbourId(second, -1), first);
    EXPECT_EQ(ctrl.treeHelper().neighbourId(first, -1), -1) << "siblings only";
}

TEST_F(ViewCtrlTree, KeepsTheSelectedNodesAcrossARefresh)
{
    ctrl.refresh();
    EXPECT_TRUE(ctrl.keepSelection());
    ctrl.locate(first);
    tree.selectKeys({QVariant(first), QVariant(loose)});
    const qint64 third = insert(QStringLiteral("Third"), group, 2);
    db.bus.post(OvEventCode::TaskChanged, third);
    QList<qint64> selected = tree.selectedIds();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (QList<qint64>{first, loose}));
    EXPECT_EQ(tree.childKeys(group), (QVariantList{QVariant(first), QVariant(second), QVariant(third)}));
}

TEST_F(ViewCtrlTree, ItsLayoutGoesIntoTheSectionOfTheTree)
{
    ctrl.refresh();
    tree.setColumnWidth(QStringLiteral("TVColumn_NAME"), 321);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FrmMain.dsk"));
    {
        QSettings file(path, QSettings::IniFormat);
        ctrl.saveLayout(file);
    }
    TTaskTreeCtrl other;
    TOvTreeList view;
    view.setObjectName(QStringLiteral("TreeTasks"));
    TOvGridColumn name;
    name.name = QStringLiteral("TVColumn_NAME");
    name.fieldName = QStringLiteral("NAME");
    view.setColumns({name});
    other.attachTree(&view);
    QSettings file(path, QSettings::IniFormat);
    other.restoreLayout(file);
    EXPECT_EQ(view.columnWidth(QStringLiteral("TVColumn_NAME")), 321);
}

TEST_F(ViewCtrlTree, SiblingsFollowTheControllersOrderWhenItTakesIt)
{
    ASSERT_EQ(dataSet.fieldIndex(QStringLiteral("ID")), -1) << "not read yet";
    ctrl.useCompareValues();
    ctrl.refresh();
    ASSERT_EQ(ctrl.treeHelper().source()->fieldIndex(QStringLiteral("ID")), 0);
    ctrl.locate(first);
    EXPECT_EQ(ctrl.treeHelper().neighbourId(second, 1), first) << "the newer one comes first";
    EXPECT_EQ(ctrl.treeHelper().neighbourId(loose, 1), group);
}
