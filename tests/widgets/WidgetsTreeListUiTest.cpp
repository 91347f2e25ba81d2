#include "tests/widgets/WidgetsTestSupport.h"

#include "widgets/grid/OvViewModel.h"
#include "widgets/tree/OvMemoryTreeSource.h"
#include "widgets/tree/OvTreeList.h"

#include <QApplication>
#include <QHeaderView>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>

using namespace OvWidgetsTest;

namespace {
enum TTreeField
{
    TId,
    TParent,
    TName,
    TType,
    TFollow
};

QList<TOvFieldInfo> treeFields()
{
    return {{QStringLiteral("ID"), QMetaType::LongLong},
            {QStringLiteral("ID_PARENT"), QMetaType::LongLong},
            {QStringLiteral("NAME"), QMetaType::QString},
            {QStringLiteral("TASK_TYPE"), QMetaType::Int},
            {QStringLiteral("FOLLOW"), QMetaType::Int}};
}

QVariantList node(qlonglong id, qlonglong parent, const QString &name, int type, int follow)
{
    return {id, parent, name, type, follow};
}

// Root 1; groups 10 ("Work") and 20 ("Home") with sub-group 11 under 10; tasks below.
QList<QVariantList> treeRows()
{
    return {
        node(10, 1, QStringLiteral("Work"), 1, 2),         node(20, 1, QStringLiteral("Home"), 1, 1),
        node(11, 10, QStringLiteral("Reports"), 1, 1),     node(12, 10, QStringLiteral("call bob"), 2, 3),
        node(13, 10, QStringLiteral("Answer mail"), 2, 2), node(111, 11, QStringLiteral("Q1 report"), 2, 1),
        node(21, 20, QStringLiteral("Paint fence"), 2, 1), node(30, 1, QStringLiteral("Loose task"), 2, 3)};
}

class WidgetsTree : public testing::Test
{
protected:
    void SetUp() override
    {
        source.setRows(treeRows());
        tree.setColumns({treeColumn(QStringLiteral("NAME"), QStringLiteral("Name")),
                         treeColumn(QStringLiteral("FOLLOW"), QStringLiteral("Follow"))});
        tree.setSource(&source);
        tree.resize(500, 400);
    }

    QStringList names(const QVariant &parent)
    {
        QStringList list;
        for (const QVariant &key : tree.childKeys(parent))
            list.append(tree.value(key, QStringLiteral("NAME")).toString());
        return list;
    }

    TOvMemoryTreeSource source{treeFields(), qlonglong(1)};
    TOvTreeList tree;
};
} // namespace

TEST_F(WidgetsTree, ReadsChildrenOnlyWhenANodeOpens)
{
    EXPECT_EQ(source.childrenAsked(), (QVariantList{qlonglong(1)}));
    EXPECT_EQ(tree.model()->rowCount(), 3);
    // A group shows its arrow before its children are read.
    const QModelIndex work = tree.model()->index(0, 0);
    EXPECT_TRUE(tree.model()->hasChildren(work));
    EXPECT_FALSE(tree.model()->hasChildren(tree.model()->index(2, 0)));
    tree.expandKey(qlonglong(10));
    EXPECT_EQ(source.childrenAsked(), (QVariantList{qlonglong(1), qlonglong(10)}));
    EXPECT_EQ(names(qlonglong(10)), (QStringList{"Reports", "call bob", "Answer mail"}));
    EXPECT_TRUE(tree.isExpanded(qlonglong(10)));
    EXPECT_FALSE(tree.isExpanded(qlonglong(11)));
}

TEST_F(WidgetsTree, ModelPassesQtChecksWhileBranchesLoad)
{
    TModelCheck check(tree.model());
    tree.expandKey(qlonglong(11));
    tree.setSortColumns({{QStringLiteral("TVColumn_NAME"), Qt::DescendingOrder}});
    tree.expandAll();
    source.setRows(treeRows().mid(0, 4));
    tree.reload();
    EXPECT_TRUE(TModelCheck::failures().isEmpty()) << TModelCheck::failures().join('\n').toStdString();
}

TEST_F(WidgetsTree, LocateReadsOnlyTheBranchesOnTheWay)
{
    QSignalSpy focus(&tree, &TOvTreeList::focusedKeyChanged);
    ASSERT_TRUE(tree.locateKey(qlonglong(111), true));
    EXPECT_EQ(tree.focusedId(), 111);
    EXPECT_EQ(tree.selectedIds(), (QList<qint64>{111}));
    EXPECT_EQ(source.childrenAsked(), (QVariantList{qlonglong(1), qlonglong(10), qlonglong(11)}));
    EXPECT_TRUE(tree.isExpanded(qlonglong(10)));
    EXPECT_EQ(tree.parentKey(qlonglong(111)).toLongLong(), 11);
    EXPECT_EQ(focus.count(), 1);
    EXPECT_FALSE(tree.locateKey(qlonglong(999)));
    EXPECT_EQ(tree.focusedId(), 111);
}

TEST_F(WidgetsTree, SiblingsAreSortedByColumnsOrByTheHook)
{
    tree.expandKey(qlonglong(10));
    tree.setSortColumns({{QStringLiteral("TVColumn_NAME"), Qt::AscendingOrder}});
    EXPECT_EQ(names(qlonglong(10)), (QStringList{"Answer mail", "call bob", "Reports"}));
    EXPECT_EQ(names(qlonglong(1)), (QStringList{"Home", "Loose task", "Work"}));
    // Groups before tasks, then by the follow column, as task trees order their siblings.
    tree.setCompareHook([](const QVariantList &a, const QVariantList &b, const QList<TOvColumnSort> &) {
        if (a[TType] != b[TType])
            return a[TType].toInt() - b[TType].toInt();
        return a[TFollow].toInt() - b[TFollow].toInt();
    });
    EXPECT_EQ(names(qlonglong(10)), (QStringList{"Reports", "Answer mail", "call bob"}));
    EXPECT_EQ(names(qlonglong(1)), (QStringList{"Home", "Work", "Loose task"}));
    EXPECT_TRUE(tree.isExpanded(qlonglong(10)));
    EXPECT_EQ(tree.siblingKey(qlonglong(13), -1).toLongLong(), 11);
    EXPECT_EQ(tree.siblingKey(qlonglong(13), 1).toLongLong(), 12);
    EXPECT_FALSE(tree.siblingKey(qlonglong(12), 1).isValid());
}

TEST_F(WidgetsTree, ExpandedNodesRoundTrip)
{
    tree.expandKey(qlonglong(11));
    tree.expandKey(qlonglong(20));
    const QVariantList expanded = tree.expandedKeys();
    EXPECT_EQ(expanded, (QVariantList{qlonglong(10), qlonglong(11), qlonglong(20)}));
    tree.collapseAll();
    EXPECT_TRUE(tree.expandedKeys().isEmpty());
    tree.setExpandedKeys({qlonglong(11), qlonglong(20)});
    EXPECT_EQ(tree.expandedKeys(), expanded);
    // Keys that are gone are skipped.
    tree.setExpandedKeys({qlonglong(404)});
    EXPECT_TRUE(tree.expandedKeys().isEmpty());
}

TEST_F(WidgetsTree, ReloadKeepsExpandedNodesFocusAndSelection)
{
    tree.setMultiSelect(true);
    tree.expandKey(qlonglong(10));
    tree.locateKey(qlonglong(12));
    tree.selectKeys({qlonglong(12), qlonglong(13)});
    QSignalSpy focus(&tree, &TOvTreeList::focusedKeyChanged);
    source.setRows(treeRows());
    EXPECT_TRUE(tree.isExpanded(qlonglong(10)));
    EXPECT_EQ(tree.focusedId(), 12);
    EXPECT_EQ(tree.selectedIds(), (QList<qint64>{12, 13}));
    EXPECT_EQ(focus.count(), 0);
    // A focused node that went away is no focus any more, and that is announced.
    QList<QVariantList> fewer = treeRows();
    fewer.removeAt(3);
    source.setRows(fewer);
    EXPECT_EQ(tree.focusedId(), -1);
    EXPECT_EQ(focus.count(), 1);
}

TEST_F(WidgetsTree, NodesNamingTheirAncestorsAreLeftOut)
{
    QList<QVariantList> rows = treeRows();
    rows.append(node(10, 111, QStringLiteral("Work again"), 1, 9)); // 10 below its own grandchild
    source.setRows(rows);
    tree.expandAll();
    EXPECT_EQ(names(qlonglong(111)), QStringList());
    EXPECT_EQ(tree.model()->rowCount(), 3);
}

TEST_F(WidgetsTree, IconsStylesAndFooterComeFromTheController)
{
    tree.setNodeIconHook([](const QVariantList &row, bool expanded) {
        return row[TType].toInt() == 1 ? QIcon::fromTheme(expanded ? "folder-open" : "folder") : QIcon();
    });
    tree.setCellStyleHook([](const QVariantList &row, const TOvGridColumn &, TOvCellStyle &style) {
        style.bold = row[TType].toInt() == 1;
    });
    tree.setFooterSummaries({{QStringLiteral("TVColumn_FOLLOW"), {}, TOvSummaryKind::Sum, {}}});
    tree.setFooterVisible(true);
    EXPECT_EQ(tree.footerText(QStringLiteral("TVColumn_FOLLOW")), QStringLiteral("14"));
    const QModelIndex work = tree.model()->index(0, 0);
    EXPECT_TRUE(work.data(OvRoles::CellStyle).value<TOvCellStyle>().bold);
    EXPECT_FALSE(tree.model()->index(2, 0).data(OvRoles::CellStyle).value<TOvCellStyle>().bold);
    EXPECT_TRUE(work.data(Qt::DecorationRole).isValid());
}

TEST_F(WidgetsTree, LayoutRoundTrips)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("layout.ini"));
    tree.setColumnWidth(QStringLiteral("TVColumn_NAME"), 210);
    tree.moveColumn(QStringLiteral("TVColumn_FOLLOW"), 0);
    tree.setSortColumns({{QStringLiteral("TVColumn_FOLLOW"), Qt::DescendingOrder}});
    tree.setColumnAutoWidth(false);
    {
        QSettings settings(file, QSettings::IniFormat);
        tree.saveLayout(settings, QStringLiteral("TaskTree"));
    }
    TOvTreeList other;
    other.setColumns(
        {tree.column(QStringLiteral("TVColumn_NAME")), tree.column(QStringLiteral("TVColumn_FOLLOW"))});
    other.setColumnWidth(QStringLiteral("TVColumn_NAME"), 100);
    other.setSource(&source);
    QSettings settings(file, QSettings::IniFormat);
    other.restoreLayout(settings, QStringLiteral("TaskTree"));
    EXPECT_EQ(other.columnWidth(QStringLiteral("TVColumn_NAME")), 210);
    EXPECT_EQ(other.columnNames(), (QStringList{"TVColumn_FOLLOW", "TVColumn_NAME"}));
    EXPECT_EQ(other.sortColumns(), tree.sortColumns());
}

TEST_F(WidgetsTree, ClicksOnNodesReportKeysAndHits)
{
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QTreeView *view = tree.view();
    const QRect first = view->visualRect(tree.model()->index(0, 0));
    QSignalSpy doubleClicks(&tree, &TOvTreeList::doubleClicked);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(doubleClicks.count(), 1);
    const auto hit = doubleClicks.at(0).at(0).value<TOvHitInfo>();
    EXPECT_EQ(hit.area, TOvHitInfo::Record);
    EXPECT_EQ(hit.key.toLongLong(), 10);
    const QPoint below = view->viewport()->mapTo(&tree, QPoint(10, view->viewport()->height() - 4));
    EXPECT_EQ(tree.hitTest(below).area, TOvHitInfo::EmptyArea);
}

// A refresh restores open branches: the view lays out each restored branch and asks for the
// children of the open nodes below it while that branch's rows are still being announced.
// Those children must follow as insertions of their own, not nested inside the first one.
struct TRefreshCase
{
    const char *name;
    std::function<void(TOvMemoryTreeSource &, TOvTreeList &)> refresh;
};

void PrintTo(const TRefreshCase &c, std::ostream *os)
{
    *os << c.name;
}

class WidgetsTreeRefresh : public testing::TestWithParam<TRefreshCase>
{
};

TEST_P(WidgetsTreeRefresh, OpenBranchesComeBackWithoutNestedInsertions)
{
    TOvMemoryTreeSource source{treeFields(), qlonglong(1)};
    source.setRows(treeRows());
    TOvTreeList tree;
    tree.setColumns({treeColumn(QStringLiteral("NAME"), QStringLiteral("Name"))});
    tree.setSource(&source);
    tree.resize(300, 300);
    tree.show();
    tree.expandKey(qlonglong(11));
    tree.expandKey(qlonglong(20));
    QApplication::processEvents();

    TModelCheck check(tree.model());
    GetParam().refresh(source, tree);
    QApplication::processEvents();
    EXPECT_TRUE(TModelCheck::failures().isEmpty()) << TModelCheck::failures().join('\n').toStdString();
    EXPECT_EQ(tree.expandedKeys(), (QVariantList{qlonglong(10), qlonglong(11), qlonglong(20)}));
    EXPECT_EQ(tree.childKeys(qlonglong(11)), (QVariantList{qlonglong(111)}));
    EXPECT_EQ(tree.childKeys(qlonglong(20)), (QVariantList{qlonglong(21)}));
}

INSTANTIATE_TEST_SUITE_P(
    Tree, WidgetsTreeRefresh,
    testing::Values(TRefreshCase{"Requery",
                                 [](TOvMemoryTreeSource &s, TOvTreeList &) { s.setRows(treeRows()); }},
                    TRefreshCase{"Reload", [](TOvMemoryTreeSource &, TOvTreeList &t) { t.reload(); }}),
    [](const testing::TestParamInfo<TRefreshCase> &info) { return std::string(info.param.name); });
