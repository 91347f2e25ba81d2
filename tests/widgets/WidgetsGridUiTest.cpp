#include "tests/widgets/WidgetsTestSupport.h"

#include "widgets/grid/OvColumnChooser.h"
#include "widgets/grid/OvFilterPopup.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/grid/OvHeaderView.h"
#include "widgets/grid/OvViewModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace OvWidgetsTest;

namespace {
class WidgetsGrid : public testing::Test
{
protected:
    void SetUp() override
    {
        source.setRows(rows(60));
        grid.setColumns(columns());
        grid.setSource(&source);
        grid.resize(900, 500);
    }

    void show()
    {
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QApplication::processEvents();
    }

    QTreeView *view() { return grid.view(); }
    QAbstractItemModel *model() { return grid.model(); }
    TOvRowKind kindOf(const QModelIndex &index) { return TOvRowKind(index.data(OvRoles::RowKind).toInt()); }
    QPoint cellCenter(int row, const QString &column, const QModelIndex &parent = {})
    {
        const int logical = grid.columnNames().indexOf(column);
        const QModelIndex index = model()->index(row, view()->header()->logicalIndex(0), parent);
        QRect rect = view()->visualRect(index.siblingAtColumn(logical >= 0 ? logicalOf(column) : 0));
        return rect.center();
    }
    int logicalOf(const QString &column)
    {
        for (int i = 0; i < model()->columnCount(); ++i) {
            if (model()->headerData(i, Qt::Horizontal, OvRoles::ColumnName).toString() == column)
                return i;
        }
        return -1;
    }

    TOvMemoryRowSource source{fields()};
    TOvGridView grid;
};
} // namespace

TEST_F(WidgetsGrid, ModelPassesQtChecksThroughEveryShape)
{
    TModelCheck check(model());
    grid.setSortColumns({{"GVColumn_NAME", Qt::DescendingOrder}});
    grid.setGroupSummaries({{"GVColumn_HOURS", {}, TOvSummaryKind::Sum, {}, TOvGridSummary::GroupFooter},
                            {"GVColumn_ID", {}, TOvSummaryKind::Count, {}, TOvGridSummary::GroupRow}});
    grid.setGroupColumns({"GVColumn_STATUS"});
    grid.setGroupFootersVisible(true);
    grid.setGroupColumns({"GVColumn_OWNER", "GVColumn_DUE"});
    grid.setColumnFilters({{"STATUS", {1, 2}}});
    grid.setGroupColumns({});
    source.setRows(rows(5));
    grid.setColumnFilters({});
    EXPECT_TRUE(TModelCheck::failures().isEmpty()) << TModelCheck::failures().join('\n').toStdString();
}

TEST_F(WidgetsGrid, FirstPaintReadsOnlyTheRowsInView)
{
    source.setPageSize(50);
    source.setRows(rows(10000));
    grid.setPreviewField("NOTE");
    show();
    EXPECT_EQ(model()->rowCount(), 10000);
    EXPECT_GT(source.fetchedCount(), 0);
    EXPECT_LE(source.fetchedCount(), 100);
    // The preview line makes rows differ in height; laying them out still reads nothing more.
    grid.setPreviewVisible(true);
    QApplication::processEvents();
    EXPECT_LE(source.fetchedCount(), 100);
    view()->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(source.fetchedCount(), 10000);
}

TEST_F(WidgetsGrid, CostlyCountsAndSumsFollowTheFirstPaint)
{
    // A source whose count and sums cost a query, like the database's.
    class TCostlySource : public TOvMemoryRowSource
    {
    public:
        using TOvMemoryRowSource::TOvMemoryRowSource;
        bool hasCheapCounts() const override { return false; }
        int rowCount() override
        {
            ++counts;
            return TOvMemoryRowSource::rowCount();
        }
        QVariantList summaries(const QList<TOvSummaryRequest> &requests) override
        {
            ++sums;
            return TOvMemoryRowSource::summaries(requests);
        }
        int counts = 0;
        int sums = 0;
    };
    TCostlySource costly(fields());
    costly.setPageSize(20);
    costly.setRows(rows(500));
    grid.setFooterSummaries({{"GVColumn_ID", {}, TOvSummaryKind::Count, {}}});
    grid.setFooterVisible(true);
    grid.setSource(&costly);
    // The rows read so far are shown before anything is counted.
    EXPECT_EQ(model()->rowCount(), 20);
    EXPECT_EQ(costly.counts, 0);
    EXPECT_EQ(costly.sums, 0);
    show();
    QApplication::processEvents();
    EXPECT_EQ(model()->rowCount(), 500);
    EXPECT_EQ(costly.counts, 1);
    EXPECT_EQ(costly.sums, 1);
    EXPECT_EQ(grid.footerText("GVColumn_ID"), QStringLiteral("500"));
    // A hidden grid asks when it is asked.
    grid.hide();
    costly.setColumnFilters({{"OWNER", {QStringLiteral("Tom")}}});
    EXPECT_EQ(grid.footerText("GVColumn_ID"), QStringLiteral("167"));
    EXPECT_TRUE(grid.locateKey(qlonglong(1499)));
    EXPECT_EQ(model()->rowCount(), 167);
    grid.setSource(&source);
}

TEST_F(WidgetsGrid, GroupsComeFromCountsWithoutReadingRows)
{
    source.setPageSize(10);
    source.setRows(rows(3000));
    grid.setGroupColumns({"GVColumn_STATUS"});
    show();
    ASSERT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(source.fetchedCount(), 0);
    EXPECT_EQ(model()->index(0, 0).data().toString(), QStringLiteral("Status: Open"));
    EXPECT_EQ(model()->rowCount(model()->index(2, 0)), 1000);
    // Opening the first group reads its first rows only.
    view()->expand(model()->index(0, 0));
    QApplication::processEvents();
    EXPECT_GT(source.fetchedCount(), 0);
    EXPECT_LE(source.fetchedCount(), 60);
    const QModelIndex first = model()->index(0, 0, model()->index(0, 0));
    EXPECT_EQ(first.data(OvRoles::Key).toLongLong(), 1000);
    EXPECT_EQ(model()->index(1, 0, model()->index(0, 0)).data(OvRoles::Key).toLongLong(), 1003);
}

TEST_F(WidgetsGrid, FooterSumsAndCountsAreAskedOfTheSource)
{
    source.setPageSize(10);
    grid.setFooterSummaries({{"GVColumn_HOURS", {}, TOvSummaryKind::Sum, {}},
                             {"GVColumn_ID", {}, TOvSummaryKind::Count, QStringLiteral("%1 tasks")},
                             {"GVColumn_HOURS", "ID", TOvSummaryKind::Max, QStringLiteral("Max: ")}});
    grid.setFooterVisible(true);
    // Hours are i % 5 over 60 rows: 12 * 10.
    EXPECT_EQ(grid.footerText("GVColumn_HOURS"), QStringLiteral("120; Max: 1059"));
    EXPECT_EQ(grid.footerText("GVColumn_ID"), QStringLiteral("60 tasks"));
    EXPECT_EQ(source.fetchedCount(), 0);
    grid.setColumnFilters({{"OWNER", {QStringLiteral("Anna")}}});
    EXPECT_EQ(grid.footerText("GVColumn_ID"), QStringLiteral("20 tasks"));
    grid.setSummaryTextHook([](const TOvGridSummary &item, const QVariant &, const QString &text) {
        return item.kind == TOvSummaryKind::Sum ? QStringLiteral("= ") + text : text;
    });
    EXPECT_TRUE(grid.footerText("GVColumn_HOURS").startsWith(QStringLiteral("= ")));
}

TEST_F(WidgetsGrid, HeaderFilterListsTheSourcesValuesAndFilters)
{
    show();
    auto *header = static_cast<TOvHeaderView *>(view()->header());
    const QRect button = header->filterButtonRect(logicalOf("GVColumn_STATUS"));
    ASSERT_TRUE(button.isValid());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button.center());
    auto *popup = grid.findChild<TOvFilterPopup *>();
    ASSERT_NE(popup, nullptr);
    QStringList texts;
    for (int i = 0; i < popup->list()->count(); ++i)
        texts.append(popup->list()->item(i)->text());
    EXPECT_EQ(texts, (QStringList{"Open", "Active", "Closed"}));
    popup->setChecked({3});
    QSignalSpy changed(&grid, &TOvGridView::columnFiltersChanged);
    popup->okButton()->click();
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(source.columnFilters().size(), 1);
    EXPECT_EQ(source.columnFilters()[0].fieldName, QStringLiteral("STATUS"));
    EXPECT_EQ(source.columnFilters()[0].values, (QVariantList{3}));
    EXPECT_EQ(model()->rowCount(), 20);
    grid.clearColumnFilters();
    EXPECT_TRUE(source.columnFilters().isEmpty());
    EXPECT_EQ(model()->rowCount(), 60);
}

struct TSortClick
{
    const char *column;
    Qt::KeyboardModifiers modifiers;
};

struct TSortCase
{
    const char *name;
    QList<TSortClick> clicks;
    QList<TOvSortField> expected;
};

class WidgetsGridSort : public WidgetsGrid, public testing::WithParamInterface<TSortCase>
{
};

TEST_P(WidgetsGridSort, HeaderClicksSortThroughTheSource)
{
    QList<TOvGridColumn> list = columns();
    list[2].sortFieldName = QStringLiteral("FOLLOW"); // status sorts by its order field
    list[3].allowSorting = false;                     // owner does not sort
    grid.setColumns(list);
    show();
    QSignalSpy sorted(&grid, &TOvGridView::sortChanged);
    for (const TSortClick &click : GetParam().clicks) {
        const int logical = logicalOf(QString::fromLatin1(click.column));
        const int x = view()->header()->sectionViewportPosition(logical) + 10;
        QTest::mouseClick(view()->header()->viewport(), Qt::LeftButton, click.modifiers, QPoint(x, 5));
    }
    EXPECT_EQ(sorted.count(), GetParam().expected.isEmpty() ? 0 : int(GetParam().clicks.size()));
    EXPECT_EQ(source.sortOrder(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetsGridSort,
    testing::Values(TSortCase{"OneClickAscending", {{"GVColumn_NAME", {}}}, {{"NAME", Qt::AscendingOrder}}},
                    TSortCase{"SecondClickDescending",
                              {{"GVColumn_NAME", {}}, {"GVColumn_NAME", {}}},
                              {{"NAME", Qt::DescendingOrder}}},
                    TSortCase{"ClickOnOtherColumnReplaces",
                              {{"GVColumn_NAME", {}}, {"GVColumn_HOURS", {}}},
                              {{"HOURS", Qt::AscendingOrder}}},
                    TSortCase{"ShiftAddsAColumn",
                              {{"GVColumn_NAME", {}}, {"GVColumn_HOURS", Qt::ShiftModifier}},
                              {{"NAME", Qt::AscendingOrder}, {"HOURS", Qt::AscendingOrder}}},
                    TSortCase{"CtrlRemovesAColumn",
                              {{"GVColumn_NAME", {}},
                               {"GVColumn_HOURS", Qt::ShiftModifier},
                               {"GVColumn_NAME", Qt::ControlModifier}},
                              {{"HOURS", Qt::AscendingOrder}}},
                    TSortCase{"SortFieldReplacesTheColumnsField",
                              {{"GVColumn_STATUS", {}}},
                              {{"FOLLOW", Qt::AscendingOrder}}},
                    TSortCase{"ColumnWithoutSortingIgnoresClicks", {{"GVColumn_OWNER", {}}}, {}}),
    [](const testing::TestParamInfo<TSortCase> &info) { return std::string(info.param.name); });

TEST_F(WidgetsGrid, NestedGroupsCarrySummariesAndFooters)
{
    grid.setGroupSummaries({{"GVColumn_HOURS", {}, TOvSummaryKind::Average, {}, TOvGridSummary::GroupFooter},
                            {"GVColumn_ID", {}, TOvSummaryKind::Count, {}, TOvGridSummary::GroupRow}});
    grid.setGroupFootersVisible(true);
    grid.setGroupColumns({"GVColumn_DONE", "GVColumn_OWNER"});
    // DONE = i % 2, owner = i % 3: two outer groups of three inner groups of ten rows.
    ASSERT_EQ(model()->rowCount(), 2);
    const QModelIndex outer = model()->index(0, 0);
    EXPECT_EQ(outer.data().toString(), QStringLiteral("Done: False (30)"));
    ASSERT_EQ(model()->rowCount(outer), 4); // three groups and the group footer
    const QModelIndex inner = model()->index(0, 0, outer);
    EXPECT_EQ(kindOf(inner), TOvRowKind::Group);
    EXPECT_EQ(inner.data().toString(), QStringLiteral("Owner: Anna (10)"));
    ASSERT_EQ(model()->rowCount(inner), 11);
    const QModelIndex footer = model()->index(10, logicalOf("GVColumn_HOURS"), inner);
    EXPECT_EQ(kindOf(footer), TOvRowKind::GroupFooter);
    // Anna's even rows: i = 0, 6, 12, ... 54 -> hours i % 5 = 0,1,2,3,4,0,1,2,3,4.
    EXPECT_EQ(footer.data().toString(), QStringLiteral("2"));
    // The outer average is the average of all its rows, not of the inner averages.
    const QModelIndex outerFooter = model()->index(3, logicalOf("GVColumn_HOURS"), outer);
    EXPECT_EQ(kindOf(outerFooter), TOvRowKind::GroupFooter);
    EXPECT_EQ(outerFooter.data().toString(), QStringLiteral("2"));
    grid.setGroupFootersVisible(false);
    EXPECT_EQ(model()->rowCount(model()->index(0, 0, model()->index(0, 0))), 10);
}

TEST_F(WidgetsGrid, DateColumnsGroupByDay)
{
    grid.setGroupColumns({"GVColumn_DUE"});
    ASSERT_EQ(model()->rowCount(), 4);
    const QString day = QLocale().toString(QDate(2024, 3, 1), QLocale::ShortFormat);
    EXPECT_EQ(model()->index(0, 0).data().toString(), QStringLiteral("Due Date: ") + day);
    EXPECT_EQ(model()->rowCount(model()->index(0, 0)), 15);
    // A grouped column leaves the header and comes back when ungrouped.
    EXPECT_TRUE(view()->header()->isSectionHidden(logicalOf("GVColumn_DUE")));
    grid.ungroupColumn("GVColumn_DUE");
    EXPECT_FALSE(view()->header()->isSectionHidden(logicalOf("GVColumn_DUE")));
}

TEST_F(WidgetsGrid, ExpandedGroupsSurviveARequeryAndTheirTextForm)
{
    grid.setGroupColumns({"GVColumn_STATUS", "GVColumn_OWNER"});
    const QModelIndex active = model()->index(1, 0);
    view()->expand(active);
    view()->expand(model()->index(0, 0, active));
    const QStringList expanded = grid.expandedGroups();
    EXPECT_EQ(expanded.size(), 2);
    source.setRows(rows(60));
    EXPECT_EQ(grid.expandedGroups(), expanded);
    EXPECT_TRUE(view()->isExpanded(model()->index(1, 0)));
    grid.collapseAll();
    EXPECT_TRUE(grid.expandedGroups().isEmpty());
    grid.setExpandedGroups(expanded);
    EXPECT_EQ(grid.expandedGroups(), expanded);
    grid.setGroupsAlwaysExpanded(true);
    EXPECT_EQ(grid.expandedGroups().size(), 6);
}

TEST_F(WidgetsGrid, LocateOpensTheGroupAndFocusesTheRow)
{
    grid.setGroupColumns({"GVColumn_STATUS"});
    show();
    QSignalSpy focused(&grid, &TOvGridView::focusedRowChanged);
    ASSERT_TRUE(grid.locateKey(qlonglong(1041), true));
    EXPECT_EQ(grid.focusedId(), 1041);
    EXPECT_EQ(grid.focusedValue("NAME").toString(), QStringLiteral("Task 00041"));
    EXPECT_TRUE(view()->isExpanded(model()->index(2, 0)));
    EXPECT_EQ(grid.selectedKeys(), (QVariantList{qlonglong(1041)}));
    ASSERT_EQ(focused.count(), 1);
    EXPECT_EQ(focused.at(0).at(0).toLongLong(), 1041);
    // The same key again is no change.
    grid.locateKey(qlonglong(1041));
    EXPECT_EQ(focused.count(), 1);
    EXPECT_FALSE(grid.locateKey(qlonglong(5)));
    EXPECT_EQ(grid.focusedId(), 1041);
}

TEST_F(WidgetsGrid, SelectionHoldsDataRowsOnlyInRowOrder)
{
    grid.setMultiSelect(true);
    grid.setGroupColumns({"GVColumn_OWNER"});
    grid.expandAll();
    show();
    grid.selectAll();
    const QVariantList keys = grid.selectedKeys();
    EXPECT_EQ(keys.size(), 60);
    EXPECT_EQ(grid.selectedCount(), 60);
    for (const QVariant &key : keys)
        EXPECT_TRUE(key.isValid());
    grid.selectKeys({qlonglong(1007), qlonglong(1001), qlonglong(9999)});
    EXPECT_EQ(grid.selectedIds(), (QList<qint64>{1001, 1007}));
    EXPECT_TRUE(grid.isKeySelected(qlonglong(1007)));
    grid.clearSelection();
    EXPECT_EQ(grid.selectedCount(), 0);
}

TEST_F(WidgetsGrid, SelectionAndFocusSurviveTheOwnersRefresh)
{
    grid.setMultiSelect(true);
    show();
    grid.locateKey(qlonglong(1003));
    grid.selectKeys({qlonglong(1002), qlonglong(1003)});
    const TOvGridViewState state = grid.saveViewState();
    QSignalSpy focused(&grid, &TOvGridView::focusedRowChanged);
    source.setRows(rows(60));
    grid.restoreViewState(state);
    EXPECT_EQ(grid.focusedId(), 1003);
    EXPECT_EQ(grid.selectedIds(), (QList<qint64>{1002, 1003}));
    EXPECT_EQ(focused.count(), 0);
}

TEST_F(WidgetsGrid, NeighboursFollowTheRowOrder)
{
    grid.setSortColumns({{"GVColumn_NAME", Qt::DescendingOrder}});
    EXPECT_EQ(grid.neighbourKey(qlonglong(1058), -1).toLongLong(), 1059);
    EXPECT_EQ(grid.neighbourKey(qlonglong(1058), 1).toLongLong(), 1057);
    EXPECT_FALSE(grid.neighbourKey(qlonglong(1059), -1).isValid());
    EXPECT_FALSE(grid.neighbourKey(qlonglong(1000), 1).isValid());
    EXPECT_FALSE(grid.neighbourKey(qlonglong(1), 1).isValid());
}

TEST_F(WidgetsGrid, CheckAndHyperlinkCellsReportClicks)
{
    show();
    QSignalSpy checks(&grid, &TOvGridView::checkBoxClicked);
    QSignalSpy links(&grid, &TOvGridView::hyperlinkClicked);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCenter(1, "GVColumn_DONE"));
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.at(0).at(0).toString(), QStringLiteral("GVColumn_DONE"));
    EXPECT_EQ(checks.at(0).at(1).toLongLong(), 1001);
    // Row 4 has a link, row 1 has none.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCenter(4, "GVColumn_LINK"));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCenter(1, "GVColumn_LINK"));
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links.at(0).at(0).toString(), QStringLiteral("GVColumn_LINK"));
    EXPECT_EQ(links.at(0).at(1).toString(), QStringLiteral("https://example.org/4"));
    // A click on plain text reports neither.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCenter(2, "GVColumn_NAME"));
    EXPECT_EQ(checks.count() + links.count(), 2);
}

TEST_F(WidgetsGrid, KeysGoToTheControllerFirst)
{
    show();
    grid.locateKey(qlonglong(1000));
    int enters = 0;
    QObject::connect(&grid, &TOvGridView::keyPressed, &grid, [&](QKeyEvent *event) {
        if (event->key() == Qt::Key_Return) {
            ++enters;
            event->accept();
        }
    });
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(grid.focusedId(), 1000);
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(grid.focusedId(), 1001);
}

TEST_F(WidgetsGrid, HitTestsTellRowsGroupsHeaderAndEmptyArea)
{
    source.setRows(rows(3));
    grid.setPreviewField("NOTE");
    grid.setPreviewVisible(true);
    show();
    const QRect first = view()->visualRect(model()->index(0, 0));
    const QPoint inGrid = view()->viewport()->mapTo(&grid, QPoint(first.left() + 5, first.top() + 3));
    TOvHitInfo hit = grid.hitTest(inGrid);
    EXPECT_EQ(hit.area, TOvHitInfo::Record);
    EXPECT_EQ(hit.key.toLongLong(), 1000);
    EXPECT_EQ(hit.columnName, QStringLiteral("GVColumn_ID"));
    EXPECT_FALSE(hit.overPreview);
    hit = grid.hitTest(view()->viewport()->mapTo(&grid, QPoint(first.left() + 5, first.bottom() - 2)));
    EXPECT_TRUE(hit.overPreview);
    hit = grid.hitTest(view()->viewport()->mapTo(&grid, QPoint(5, view()->viewport()->height() - 5)));
    EXPECT_EQ(hit.area, TOvHitInfo::EmptyArea);
    hit = grid.hitTest(
        view()->header()->mapTo(&grid, QPoint(view()->header()->sectionViewportPosition(1) + 5, 5)));
    EXPECT_EQ(hit.area, TOvHitInfo::Header);
    EXPECT_EQ(hit.columnName, QStringLiteral("GVColumn_NAME"));
    grid.setGroupColumns({"GVColumn_OWNER"});
    QApplication::processEvents();
    const QRect group = view()->visualRect(model()->index(0, 0));
    EXPECT_EQ(grid.hitTest(view()->viewport()->mapTo(&grid, group.center())).area, TOvHitInfo::GroupRow);
}

TEST_F(WidgetsGrid, PreviewShowsPlainOrRichNotes)
{
    QList<QVariantList> list = rows(3);
    list[0][Note] = QStringLiteral("{\\rtf1\\ansi {\\b Bold} note\\par second line}");
    list[1][Note] = QString();
    source.setRows(list);
    grid.setPreviewField("NOTE");
    grid.setPreviewVisible(true);
    show();
    const int plain = view()->visualRect(model()->index(1, 0)).height();
    const int withNote = view()->visualRect(model()->index(0, 0)).height();
    EXPECT_GT(withNote, plain);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rows.html"));
    ASSERT_TRUE(grid.exportToHtml(file));
    QFile html(file);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Bold note")));
    EXPECT_FALSE(text.contains(QStringLiteral("\\rtf1")));
    grid.setPreviewVisible(false);
    EXPECT_EQ(view()->visualRect(model()->index(0, 0)).height(), plain);
}

TEST_F(WidgetsGrid, RowsThatVanishedBeforeReadingAreDropped)
{
    // A source whose count says more rows than its result gives (rows deleted in between).
    class TShortSource : public TOvMemoryRowSource
    {
    public:
        using TOvMemoryRowSource::TOvMemoryRowSource;
        int rowCount() override { return TOvMemoryRowSource::rowCount() + 5; }
    };
    TShortSource shortSource(fields());
    shortSource.setRows(rows(8));
    grid.setSource(&shortSource);
    EXPECT_EQ(model()->rowCount(), 13);
    show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(model()->rowCount(), 8);
    grid.setSource(&source);
}

TEST_F(WidgetsGrid, AutoWidthFillsTheViewAndBestFitFitsTheText)
{
    QList<QVariantList> list = rows(5);
    list[2][Name] = QStringLiteral("A name much longer than the column was designed for");
    source.setRows(list);
    show();
    grid.bestFitColumn("GVColumn_NAME");
    EXPECT_GE(grid.columnWidth("GVColumn_NAME"),
              view()->fontMetrics().horizontalAdvance(list[2][Name].toString()));
    grid.setColumnAutoWidth(true);
    QApplication::processEvents();
    int total = 0;
    for (const QString &name : grid.columnNames())
        total += view()->header()->sectionSize(logicalOf(name));
    EXPECT_NEAR(total, view()->viewport()->width(), 2);
    grid.setColumnVisible("GVColumn_OWNER", false);
    total = 0;
    for (const QString &name : grid.columnNames()) {
        if (grid.isColumnVisible(name))
            total += view()->header()->sectionSize(logicalOf(name));
    }
    EXPECT_NEAR(total, view()->viewport()->width(), 2);
}

TEST_F(WidgetsGrid, ColumnChooserShowsAndHidesColumns)
{
    QList<TOvGridColumn> list = columns();
    list[0].hiddenFromCustomization = true;
    list[3].visible = false;
    grid.setColumns(list);
    show();
    grid.showColumnChooser();
    auto *chooser = grid.findChild<TOvColumnChooser *>();
    ASSERT_NE(chooser, nullptr);
    QStringList offered;
    for (int i = 0; i < chooser->list()->count(); ++i)
        offered.append(chooser->list()->item(i)->text());
    EXPECT_FALSE(offered.contains(QStringLiteral("ID")));
    const int owner = int(offered.indexOf(QStringLiteral("Owner")));
    ASSERT_GE(owner, 0);
    EXPECT_EQ(chooser->list()->item(owner)->checkState(), Qt::Unchecked);
    chooser->list()->item(owner)->setCheckState(Qt::Checked);
    EXPECT_TRUE(grid.isColumnVisible("GVColumn_OWNER"));
    EXPECT_FALSE(view()->header()->isSectionHidden(logicalOf("GVColumn_OWNER")));
    grid.setColumnVisible("GVColumn_NAME", false);
    EXPECT_EQ(chooser->list()->item(int(offered.indexOf(QStringLiteral("Name"))))->checkState(),
              Qt::Unchecked);
}

TEST_F(WidgetsGrid, LayoutRoundTripsThroughTheSettingsFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("layout.ini"));
    grid.setColumnWidth("GVColumn_NAME", 240);
    grid.setColumnVisible("GVColumn_LINK", false);
    grid.moveColumn("GVColumn_OWNER", 0);
    grid.setSortColumns({{"GVColumn_HOURS", Qt::DescendingOrder}, {"GVColumn_NAME", Qt::AscendingOrder}});
    grid.setGroupColumns({"GVColumn_STATUS"});
    grid.setFooterSummaries({{"GVColumn_HOURS", {}, TOvSummaryKind::Sum, QStringLiteral("Sum %1")}});
    grid.setGroupSummaries({{"GVColumn_ID", {}, TOvSummaryKind::Count, {}, TOvGridSummary::GroupRow}});
    grid.setFooterVisible(true);
    grid.setGroupFootersVisible(true);
    grid.setGroupByBoxVisible(true);
    grid.setPreviewField("NOTE");
    grid.setPreviewVisible(true);
    {
        QSettings settings(file, QSettings::IniFormat);
        grid.saveLayout(settings, QStringLiteral("TaskGridView"));
    }

    TOvGridView other;
    other.setColumns(columns());
    other.setSource(&source);
    other.setPreviewField("NOTE");
    QSettings settings(file, QSettings::IniFormat);
    other.restoreLayout(settings, QStringLiteral("TaskGridView"));
    EXPECT_EQ(other.columnNames(), grid.columnNames());
    EXPECT_EQ(other.columnWidth("GVColumn_NAME"), 240);
    EXPECT_FALSE(other.isColumnVisible("GVColumn_LINK"));
    EXPECT_EQ(other.sortColumns(), grid.sortColumns());
    EXPECT_EQ(other.groupColumns(), QStringList{"GVColumn_STATUS"});
    EXPECT_EQ(other.footerSummaries(), grid.footerSummaries());
    EXPECT_EQ(other.groupSummaries(), grid.groupSummaries());
    EXPECT_TRUE(other.isFooterVisible());
    EXPECT_TRUE(other.groupFootersVisible());
    EXPECT_TRUE(other.isGroupByBoxVisible());
    EXPECT_TRUE(other.isPreviewVisible());
    EXPECT_EQ(source.grouping().size(), 1);
    EXPECT_EQ(source.sortOrder(),
              (QList<TOvSortField>{{"HOURS", Qt::DescendingOrder}, {"NAME", Qt::AscendingOrder}}));
}

TEST_F(WidgetsGrid, MissingOrDamagedLayoutKeepsTheDesign)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("layout.ini"));
    const QStringList design = grid.columnNames();
    {
        QSettings empty(file, QSettings::IniFormat);
        grid.restoreLayout(empty, QStringLiteral("TaskGridView"));
    }
    EXPECT_EQ(grid.columnNames(), design);
    EXPECT_EQ(grid.columnWidth("GVColumn_NAME"), 90);
    EXPECT_FALSE(grid.isFooterVisible());
    {
        QSettings damaged(file, QSettings::IniFormat);
        damaged.setValue(QStringLiteral("TaskGridView/GVColumn_NAME/Width"), QStringLiteral("wide"));
        damaged.setValue(QStringLiteral("TaskGridView/GVColumn_NAME/Index"), QStringLiteral("first"));
        damaged.setValue(QStringLiteral("TaskGridView/GVColumn_NAME/GroupIndex"), QStringLiteral("x"));
        damaged.setValue(QStringLiteral("TaskGridView_summary_Footer/Count"), 2);
        damaged.setValue(QStringLiteral("TaskGridView_summary_Footer/0/Column"), 99);
        damaged.setValue(QStringLiteral("TaskGridView_summary_Footer/1/Column"), 5);
        damaged.setValue(QStringLiteral("TaskGridView_summary_Footer/1/Kind"), 42);
    }
    QSettings damaged(file, QSettings::IniFormat);
    grid.restoreLayout(damaged, QStringLiteral("TaskGridView"));
    EXPECT_EQ(grid.columnNames(), design);
    EXPECT_EQ(grid.columnWidth("GVColumn_NAME"), 90);
    EXPECT_TRUE(grid.groupColumns().isEmpty());
    // The item whose column is out of range is skipped; the bad kind falls back.
    ASSERT_EQ(grid.footerSummaries().size(), 1);
    EXPECT_EQ(grid.footerSummaries()[0].columnName, QStringLiteral("GVColumn_HOURS"));
}

TEST_F(WidgetsGrid, DraggedRowsCarryTheirKeys)
{
    QMimeData mime;
    TOvDragKeys::write(mime, {qlonglong(3), qlonglong(4)}, QStringLiteral("TaskGrid"));
    EXPECT_TRUE(TOvDragKeys::has(&mime));
    EXPECT_EQ(TOvDragKeys::keys(&mime), (QVariantList{qlonglong(3), qlonglong(4)}));
    EXPECT_EQ(TOvDragKeys::sourceName(&mime), QStringLiteral("TaskGrid"));
    QMimeData other;
    other.setText(QStringLiteral("3,4"));
    EXPECT_FALSE(TOvDragKeys::has(&other));
    EXPECT_TRUE(TOvDragKeys::keys(&other).isEmpty());
}

TEST_F(WidgetsGrid, CellStyleAndTextHooksAreUsed)
{
    grid.setCellStyleHook([this](int row, const TOvGridColumn &column, TOvCellStyle &style) {
        if (source.value(row, Status).toInt() == 3 && column.name == QStringLiteral("GVColumn_NAME"))
            style.bold = true;
    });
    grid.setDisplayTextHook([](int, const TOvGridColumn &column, const QVariant &value, const QString &text) {
        return column.name == QStringLiteral("GVColumn_HOURS") ? QStringLiteral("%1 h").arg(value.toDouble())
                                                               : text;
    });
    const QModelIndex name = model()->index(2, logicalOf("GVColumn_NAME"));
    EXPECT_TRUE(name.data(OvRoles::CellStyle).value<TOvCellStyle>().bold);
    EXPECT_FALSE(
        model()->index(1, logicalOf("GVColumn_NAME")).data(OvRoles::CellStyle).value<TOvCellStyle>().bold);
    EXPECT_EQ(model()->index(3, logicalOf("GVColumn_HOURS")).data().toString(), QStringLiteral("3 h"));
    EXPECT_EQ(model()->index(0, logicalOf("GVColumn_STATUS")).data().toString(), QStringLiteral("Open"));
}
