#include "tests/support/OvGTest.h"
#include "tests/ui/FrameworkTestSupport.h"
#include "ui/framework/BaseSimpleViewCtrlManager.h"
#include "ui/framework/GridColumnMenuCtrl.h"
#include "ui/framework/OvBaseTGViewDragObject.h"
#include "ui/framework/OvCommandCodes.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <map>

namespace {
// Every event the bus delivers, in order.
class TEventLog
{
public:
    explicit TEventLog(TOvEventManager &bus)
    {
        listener.onEvent = [this](TOvEventListener &, const TOvEvent &event) { events.append(event); };
        bus.attach(listener);
    }
    QList<qint64> valuesOf(int code) const
    {
        QList<qint64> values;
        for (const TOvEvent &event : events) {
            if (event.code == code)
                values.append(event.value);
        }
        return values;
    }
    TOvEventListener listener;
    QList<TOvEvent> events;
};

// The workflow list on a grid, bound to actions as the main window binds them.
class ViewCtrl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctrl.setDialogs(&db.dialogs);
        ctrl.setQueryRead(&db.dm.query());
        ctrl.setQueryWrite(&db.dm.query_w());
        ctrl.setSPWrite(&db.dm.sp_w());
        ctrl.setCurrentUserId(2);
        ctrl.queryData().hardWhereItems().setValue(QStringLiteral("test_rows"), QStringLiteral("id > 1000"));
        db.bus.attach(ctrl.listener());
        ctrl.setDataSet(&dataSet);
        grid.setObjectName(QStringLiteral("GridWorkflows"));
        grid.setColumns(frameworkWorkflowColumns());
        grid.setMultiSelect(true);
        ctrl.attachGrid(&grid);
        for (const int code :
             {OvCommandCode::New, OvCommandCode::Edit, OvCommandCode::Delete, OvCommandCode::Refresh,
              OvCommandCode::Duplicate, OvCommandCode::MoveUp, OvCommandCode::MoveDown,
              OvCommandCode::ExportToExcel, OvCommandCode::ExportToHTML}) {
            actions[code] = std::make_unique<QAction>();
            ctrl.setAction(code, actions[code].get());
        }
        grid.resize(640, 400);
        grid.show();
        ctrl.setSuspended(false);
    }

    // Inserts workflows with the given follow values; returns their ids.
    QList<qint64> insert(const QList<qint64> &follows)
    {
        QList<qint64> result;
        for (const qint64 follow : follows) {
            const qint64 id = db.dm.nextId();
            TOvTestDatabase::execWrite(
                db.dm.tr_w(),
                QStringLiteral("insert into status_groups (id, name, is_active, follow) "
                               "values (:id, :n, 1, :f)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("n"), QStringLiteral("Workflow %1").arg(follow)},
                 {QStringLiteral("f"), follow}});
            result.append(id);
        }
        db.dm.tr_w().commit();
        return result;
    }
    // The follow value of every test row, by id.
    std::map<qint64, qint64> follows()
    {
        std::map<qint64, qint64> result;
        TFbQuery query(db.dm.tr_r());
        query.execute(QStringLiteral("select id, follow from status_groups where id > 1000"));
        while (query.next())
            result[query.value(0).toLongLong()] = query.value(1).toLongLong();
        return result;
    }
    // The ids in the grid's row order.
    QList<qint64> shownIds()
    {
        QList<qint64> result;
        const int count = dataSet.rowCount();
        dataSet.fetchUpTo(count - 1);
        for (int i = 0; i < dataSet.fetchedCount(); ++i)
            result.append(dataSet.value(i, QStringLiteral("ID")).toLongLong());
        return result;
    }
    bool enabled(int code)
    {
        ctrl.commands().updateActions();
        return actions[code]->isEnabled();
    }
    int rowsInDatabase()
    {
        return db.scalar(QStringLiteral("select count(*) from status_groups where id > 1000")).toInt();
    }

    TFrameworkDbFixture db;
    TFrameworkEditorScript script;
    TFrameworkWorkflowCtrl ctrl{db.dm, script};
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvGridView grid;
    std::map<int, std::unique_ptr<QAction>> actions;
};
} // namespace

TEST_F(ViewCtrl, TheGridModelStaysConsistentThroughRefreshes)
{
    insert({10, 20, 30});
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ctrl.refresh();
    insert({40});
    ctrl.refresh();
    EXPECT_EQ(grid.model()->rowCount(), 4);
    ctrl.setSuspended(true);
    ctrl.refresh();
    EXPECT_TRUE(ctrl.refreshPending());
}

TEST_F(ViewCtrl, TwoChangesInOneBatchRefreshAVisibleViewOnce)
{
    ctrl.refresh();
    const int before = ctrl.refreshCount;
    const QList<qint64> ids = insert({1, 2});
    {
        TOvEventBatch batch(db.bus);
        db.bus.post(OvEventCode::WorkflowCreated, ids.at(0));
        db.bus.post(OvEventCode::WorkflowChanged, ids.at(1));
    }
    EXPECT_EQ(ctrl.refreshCount, before + 1);
    EXPECT_EQ(shownIds(), ids);

    // Without the batch each change is a delivery of its own.
    db.bus.post(OvEventCode::WorkflowChanged, ids.at(0));
    db.bus.post(OvEventCode::WorkflowChanged, ids.at(1));
    EXPECT_EQ(ctrl.refreshCount, before + 3);
}

namespace {
// Ways a controller's view is out of sight, and how it comes back.
struct THiding
{
    const char *name;
    std::function<void(TOvBaseTGViewCtrl &, QDockWidget &)> hide;
    std::function<void(TOvBaseTGViewCtrl &, QDockWidget &)> show;
};

const THiding Hidings[] = {
    {"AnotherPageIsCurrent",
     [](TOvBaseTGViewCtrl &ctrl, QDockWidget &) {
         ctrl.setActivePageIndex(3);
         TBaseSimpleViewCtrlManager::instance().pageChanged(0);
     },
     [](TOvBaseTGViewCtrl &, QDockWidget &) { TBaseSimpleViewCtrlManager::instance().pageChanged(3); }},
    {"ItsPanelIsClosed",
     [](TOvBaseTGViewCtrl &ctrl, QDockWidget &panel) {
         ctrl.setDockPanel(&panel);
         panel.hide();
     },
     [](TOvBaseTGViewCtrl &, QDockWidget &panel) { panel.show(); }},
};

void PrintTo(const THiding &c, std::ostream *os)
{
    *os << c.name;
}

class ViewCtrlHidden : public ViewCtrl, public ::testing::WithParamInterface<THiding>
{
};
} // namespace

TEST_P(ViewCtrlHidden, AChangeRefreshesWhenTheViewIsShownNotBefore)
{
    QMainWindow window;
    auto *panel = new QDockWidget(&window);
    window.setCentralWidget(new QWidget);
    window.addDockWidget(Qt::BottomDockWidgetArea, panel);
    window.show();
    ctrl.refresh();
    GetParam().hide(ctrl, *panel);
    const int before = ctrl.refreshCount;

    const QList<qint64> ids = insert({5});
    db.bus.post(OvEventCode::WorkflowCreated, ids.first());
    EXPECT_EQ(ctrl.refreshCount, before);
    EXPECT_TRUE(ctrl.refreshPending());
    EXPECT_TRUE(shownIds().isEmpty()) << "the dataset was not read again";

    GetParam().show(ctrl, *panel);
    QApplication::processEvents();
    EXPECT_EQ(ctrl.refreshCount, before + 1);
    EXPECT_FALSE(ctrl.refreshPending());
    EXPECT_EQ(shownIds(), ids);
    ctrl.setDockPanel(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, ViewCtrlHidden, ::testing::ValuesIn(Hidings),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ViewCtrl, ARefreshKeepsTheFocusedRecordOrFocusesTheOneAskedFor)
{
    const QList<qint64> ids = insert({10, 20, 30});
    ctrl.refresh();
    ctrl.locate(ids.at(1));
    ASSERT_EQ(ctrl.focusedID(), ids.at(1));

    const QList<qint64> first = insert({1});
    ctrl.refresh();
    EXPECT_EQ(shownIds().first(), first.first());
    EXPECT_EQ(ctrl.focusedID(), ids.at(1));

    ctrl.refresh(ids.at(2));
    EXPECT_EQ(ctrl.focusedID(), ids.at(2));
    EXPECT_EQ(ctrl.focusAfterRefresh(), -1);
}

TEST_F(ViewCtrl, EditingARecordAnotherUserDeletedRefreshesAndOpensNoEditor)
{
    const QList<qint64> ids = insert({10, 20});
    ctrl.refresh();
    ctrl.locate(ids.at(0));
    db.execute(QStringLiteral("delete from status_groups where id=:id"), {{QStringLiteral("id"), ids.at(0)}});
    const int before = ctrl.refreshCount;

    EXPECT_TRUE(ctrl.runAction(OvCommandCode::Edit));
    EXPECT_EQ(script.loaded, QList<qint64>{ids.at(0)});
    EXPECT_EQ(script.execCount, 0);
    EXPECT_EQ(ctrl.refreshCount, before + 1);
    EXPECT_EQ(shownIds(), QList<qint64>{ids.at(1)});
}

TEST_F(ViewCtrl, EditNewAndDuplicateLocateTheSavedRecord)
{
    const QList<qint64> ids = insert({10, 20, 30});
    ctrl.refresh();
    TEventLog log(db.bus);

    ctrl.locate(ids.at(2));
    script.newName = QStringLiteral("Renamed");
    EXPECT_TRUE(ctrl.runAction(OvCommandCode::Edit));
    EXPECT_EQ(log.valuesOf(OvEventCode::RecordOpening), QList<qint64>{ids.at(2)});
    EXPECT_EQ(ctrl.focusedID(), ids.at(2));
    EXPECT_EQ(grid.selectedIds(), QList<qint64>{ids.at(2)});
    EXPECT_EQ(grid.focusedValue(QStringLiteral("NAME")), QVariant(QStringLiteral("Renamed")));

    script.newName = QStringLiteral("Brand new");
    EXPECT_TRUE(ctrl.runAction(OvCommandCode::New));
    const qint64 created = ctrl.focusedID();
    EXPECT_FALSE(ids.contains(created));
    EXPECT_EQ(grid.focusedValue(QStringLiteral("NAME")), QVariant(QStringLiteral("Brand new")));

    ctrl.locate(ids.at(0));
    EXPECT_TRUE(ctrl.runAction(OvCommandCode::Duplicate));
    EXPECT_EQ(script.loaded.last(), -ids.at(0)) << "loaded as a copy";
    EXPECT_EQ(rowsInDatabase(), 5);
    EXPECT_FALSE(ids.contains(ctrl.focusedID()));

    script.accept = false;
    const int exec = script.execCount;
    ctrl.locate(ids.at(1));
    EXPECT_TRUE(ctrl.runAction(OvCommandCode::Edit));
    EXPECT_EQ(script.execCount, exec + 1);
    EXPECT_EQ(rowsInDatabase(), 5);
    EXPECT_EQ(ctrl.focusedID(), ids.at(1));
}

namespace {
struct TDeleteCase
{
    int rows;
    QStringList busy; // what the busy message showed, without the common text
};

void PrintTo(const TDeleteCase &c, std::ostream *os)
{
    *os << c.rows << " rows";
}

class ViewCtrlDelete : public ViewCtrl, public ::testing::WithParamInterface<TDeleteCase>
{
};

const TDeleteCase DeleteCases[] = {
    {20, {}},
    {21, {QStringLiteral("show:0 %"), QStringLiteral("update:95 %"), QStringLiteral("hide")}},
    {25, {QStringLiteral("show:0 %"), QStringLiteral("update:80 %"), QStringLiteral("hide")}},
    {45,
     {QStringLiteral("show:0 %"), QStringLiteral("update:44 %"), QStringLiteral("update:89 %"),
      QStringLiteral("hide")}},
};
} // namespace

TEST_P(ViewCtrlDelete, ShowsTheBusyMessageFrom21Statements)
{
    QList<qint64> follows;
    for (int i = 1; i <= GetParam().rows; ++i)
        follows.append(i);
    const QList<qint64> ids = insert(follows);
    ctrl.refresh();
    grid.selectAll();
    TEventLog log(db.bus);

    EXPECT_TRUE(ctrl.runAction(OvCommandCode::Delete));
    EXPECT_EQ(db.dialogs.questions,
              QStringList{
                  QStringLiteral("Do you really want to delete selected records(%1)?").arg(GetParam().rows)});
    QStringList busy;
    for (QString text : std::as_const(db.dialogs.busy))
        busy.append(text.replace(QStringLiteral("Processing request to database server("), QString())
                        .remove(QLatin1Char(')')));
    EXPECT_EQ(busy, GetParam().busy);
    EXPECT_EQ(db.dialogs.busyDepth, 0);
    EXPECT_EQ(rowsInDatabase(), 0);
    QList<qint64> deleted = log.valuesOf(OvEventCode::WorkflowDeleted);
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, ids);
    EXPECT_TRUE(shownIds().isEmpty()) << "the controller refreshed on its own deleted code";
}

INSTANTIATE_TEST_SUITE_P(Rows, ViewCtrlDelete, ::testing::ValuesIn(DeleteCases),
                         [](const auto &info) { return std::to_string(info.param.rows); });

TEST_F(ViewCtrl, DeletingAsksFirstAndNoMeansNothingHappens)
{
    const QList<qint64> ids = insert({1, 2});
    ctrl.refresh();
    ctrl.locate(ids.at(1));
    db.dialogs.answer = false;
    TEventLog log(db.bus);
    EXPECT_TRUE(ctrl.runAction(OvCommandCode::Delete));
    EXPECT_EQ(db.dialogs.questions,
              QStringList{QStringLiteral("Do you really want to delete selected records(1)?")});
    EXPECT_EQ(rowsInDatabase(), 2);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(ViewCtrl, AFailingBatchRollsItselfBackAndClosesTheBusyMessage)
{
    const QList<qint64> ids = insert({1});
    for (int i = 0; i < 24; ++i)
        ctrl.sqlBatch().append(
            QStringLiteral("update status_groups set name='changed' where id=%1").arg(ids.first()));
    ctrl.sqlBatch().append(QStringLiteral("update no_such_table set x=1"));
    EXPECT_THROW(ctrl.executeSQLBatch(), TOvError);
    EXPECT_FALSE(db.dm.tr_w().isActive());
    EXPECT_EQ(db.dialogs.busyDepth, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select name from status_groups where id=:id"),
                        {{QStringLiteral("id"), ids.first()}}),
              QVariant(QStringLiteral("Workflow 1")));

    ctrl.sqlBatch().clear();
    EXPECT_FALSE(ctrl.executeSQLBatch()) << "an empty batch does nothing";
    ctrl.sqlBatch().append(QStringLiteral("update status_groups set name='x'"));
    ctrl.setQueryWrite(nullptr);
    EXPECT_FALSE(ctrl.executeSQLBatch()) << "nor one without write query";
}

TEST_F(ViewCtrl, MovingTheFirstRowUpIsOffAndAMoveSwapsExactlyTwoFollows)
{
    const QList<qint64> ids = insert({100, 200, 300, 400});
    ctrl.refresh();
    ASSERT_EQ(shownIds(), ids);

    ctrl.locate(ids.first());
    EXPECT_FALSE(enabled(OvCommandCode::MoveUp));
    EXPECT_TRUE(enabled(OvCommandCode::MoveDown));
    ctrl.locate(ids.last());
    EXPECT_TRUE(enabled(OvCommandCode::MoveUp));
    EXPECT_FALSE(enabled(OvCommandCode::MoveDown));

    std::map<qint64, qint64> expected = follows();
    std::swap(expected[ids.at(1)], expected[ids.at(2)]);
    TEventLog log(db.bus);
    ctrl.locate(ids.at(2));
    EXPECT_TRUE(ctrl.runAction(OvCommandCode::MoveUp));
    EXPECT_EQ(follows(), expected);
    EXPECT_EQ(log.valuesOf(OvEventCode::WorkflowChanged), (QList<qint64>{ids.at(2), ids.at(1)}));
    EXPECT_EQ(shownIds(), (QList<qint64>{ids.at(0), ids.at(2), ids.at(1), ids.at(3)}));
    EXPECT_EQ(ctrl.focusedID(), ids.at(2)) << "the moved row keeps the focus";

    ctrl.setQueryWrite(nullptr);
    EXPECT_FALSE(enabled(OvCommandCode::MoveUp)) << "no write query, no move";
}

TEST_F(ViewCtrl, TheDatasetCommandsNeedADatasetAndAFocusedRecord)
{
    ctrl.refresh();
    EXPECT_TRUE(enabled(OvCommandCode::New));
    EXPECT_TRUE(enabled(OvCommandCode::Refresh));
    EXPECT_FALSE(enabled(OvCommandCode::Edit)) << "nothing focused in an empty list";
    EXPECT_FALSE(enabled(OvCommandCode::Delete));
    EXPECT_FALSE(enabled(OvCommandCode::Duplicate));
    ctrl.setDataSet(nullptr);
    EXPECT_FALSE(enabled(OvCommandCode::New));
    EXPECT_FALSE(enabled(OvCommandCode::Refresh));
}

TEST_F(ViewCtrl, InactiveControllersRefuseEveryCommand)
{
    const QList<qint64> ids = insert({1, 2});
    ctrl.refresh();
    ctrl.locate(ids.first());
    ctrl.setActivePageIndex(3);
    TBaseSimpleViewCtrlManager::instance().pageChanged(0);
    for (const auto &[code, action] : actions)
        EXPECT_FALSE(action->isEnabled()) << code;
    actions[OvCommandCode::Edit]->trigger();
    actions[OvCommandCode::Delete]->trigger();
    EXPECT_EQ(script.execCount, 0);
    EXPECT_TRUE(db.dialogs.questions.isEmpty());

    TBaseSimpleViewCtrlManager::instance().pageChanged(3);
    EXPECT_TRUE(actions[OvCommandCode::Edit]->isEnabled());
    actions[OvCommandCode::Edit]->trigger();
    EXPECT_EQ(script.execCount, 1);
}

TEST_F(ViewCtrl, EnterEditsDeleteDeletesAndShiftLeavesTheKeyToTheGrid)
{
    const QList<qint64> ids = insert({1, 2});
    ctrl.refresh();
    ctrl.locate(ids.first());
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(script.execCount, 0);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    EXPECT_EQ(script.execCount, 1);
    db.dialogs.answer = false;
    QTest::keyClick(grid.view(), Qt::Key_Delete);
    EXPECT_EQ(db.dialogs.questions.size(), 1);

    // Keys run the bound actions only: without an Edit action Enter does nothing.
    ctrl.setAction(OvCommandCode::Edit, nullptr);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    EXPECT_EQ(script.execCount, 1);
}

TEST_F(ViewCtrl, DoubleClickEditsARecordAndCreatesOverEmptySpace)
{
    const QList<qint64> ids = insert({1});
    ctrl.refresh();
    QTreeView *view = grid.view();
    const QRect first = view->visualRect(grid.model()->index(0, 1));
    ASSERT_TRUE(first.isValid());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(script.loaded, QList<qint64>{ids.first()});
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       QPoint(first.center().x(), view->viewport()->height() - 5));
    EXPECT_EQ(script.loaded, (QList<qint64>{ids.first(), 0}));
}

TEST_F(ViewCtrl, ADragCarriesTheSelectedIdsAndTheFocusedOne)
{
    const QList<qint64> ids = insert({1, 2, 3});
    ctrl.refresh();
    grid.selectKeys({QVariant(ids.at(0)), QVariant(ids.at(2))});
    grid.locateKey(QVariant(ids.at(1)));
    QMimeData mime;
    ctrl.startDrag(&mime);
    QList<qint64> carried = TOvBaseTGViewDragObject::ids(&mime);
    std::sort(carried.begin(), carried.end());
    EXPECT_EQ(carried, ids);

    TOvBaseTGViewDragObject object(ids);
    TOvBaseTGViewDragObject copy;
    copy.assign(object);
    EXPECT_EQ(TOvBaseTGViewDragObject::ids(&copy), ids);
    QMimeData damaged;
    damaged.setData(TOvBaseTGViewDragObject::mimeType(), QByteArray("\x7f\xff\xff\xff", 4));
    EXPECT_TRUE(TOvBaseTGViewDragObject::ids(&damaged).isEmpty());
}

namespace {
struct TExportCase
{
    const char *name;
    int code;
    const char *filter;
    const char *suffix;
};
const TExportCase ExportCases[] = {
    {"Excel", OvCommandCode::ExportToExcel, "Excel Files (*.xlsx)", "xlsx"},
    {"Html", OvCommandCode::ExportToHTML, "HTML Files (*.html)", "html"},
};
void PrintTo(const TExportCase &c, std::ostream *os)
{
    *os << c.name;
}

class ViewCtrlExport : public ViewCtrl, public ::testing::WithParamInterface<TExportCase>
{
};
} // namespace

TEST_P(ViewCtrlExport, AsksForTheFileWritesItAndOffersToOpenIt)
{
    insert({1, 2});
    ctrl.refresh();
    QStringList opened;
    ctrl.setFileOpener([&opened](const QString &file) {
        opened.append(file);
        return true;
    });
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("view.") + QString::fromLatin1(GetParam().suffix));

    // Cancelled: nothing written, nothing asked.
    EXPECT_TRUE(ctrl.runAction(GetParam().code));
    ASSERT_EQ(db.dialogs.saveDialogs.size(), 1);
    QStringList asked = db.dialogs.saveDialogs.first();
    asked[1] = QFileInfo(asked[1]).fileName();
    EXPECT_EQ(asked,
              (QStringList{QStringLiteral("Select export file name"), QStringLiteral("orvan_ov_export_view"),
                           QString::fromLatin1(GetParam().filter), QString::fromLatin1(GetParam().suffix)}));
    EXPECT_TRUE(db.dialogs.questions.isEmpty());

    db.dialogs.nextFileName = file;
    db.dialogs.answer = false;
    EXPECT_TRUE(ctrl.runAction(GetParam().code));
    EXPECT_GT(QFile(file).size(), 0);
    EXPECT_EQ(db.dialogs.questions, QStringList{QStringLiteral("Do you want to open result file?")});
    EXPECT_TRUE(opened.isEmpty());

    db.dialogs.answer = true;
    EXPECT_TRUE(ctrl.runAction(GetParam().code));
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_EQ(QFileInfo(db.dialogs.saveDialogs.last().at(1)).absolutePath(), dir.path())
        << "the next export starts in the folder of the last one";
    EXPECT_TRUE(db.dialogs.errors.isEmpty());
    EXPECT_EQ(db.dialogs.busyDepth, 0);

    db.dialogs.nextFileName = dir.filePath(QStringLiteral("no/such/folder/view.x"));
    EXPECT_TRUE(ctrl.runAction(GetParam().code));
    EXPECT_EQ(db.dialogs.errors.size(), 1) << "a file that cannot be written is reported";
    EXPECT_EQ(opened.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, ViewCtrlExport, ::testing::ValuesIn(ExportCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ViewCtrl, SortingTheGridRebuildsTheOrderAndKeepsTheFocus)
{
    const QList<qint64> ids = insert({3, 2, 1});
    ctrl.queryData().orderByFiledPairs().setValue(QStringLiteral("NAME"), QStringLiteral("FOLLOW"));
    ctrl.refresh();
    ctrl.locate(ids.at(1));
    const int before = ctrl.refreshCount;
    grid.setSortColumns({{QStringLiteral("GVColumn_NAME"), Qt::DescendingOrder}});
    EXPECT_EQ(ctrl.refreshCount, before + 1);
    EXPECT_EQ(ctrl.queryData().orderBy(), QStringLiteral("FOLLOW desc"));
    EXPECT_EQ(shownIds(), ids);
    EXPECT_EQ(ctrl.focusedID(), ids.at(1));
    grid.clearSorting();
    EXPECT_EQ(ctrl.queryData().orderBy(), QStringLiteral("follow")) << "the designed order";
}

namespace {
// What the layout file decides of the grid.
struct TGridLayout
{
    int nameWidth;
    bool followVisible;
    bool footer;
    QList<TOvColumnSort> sort;
    bool operator==(const TGridLayout &) const = default;
};

TGridLayout layoutOf(const TOvGridView &grid)
{
    return {grid.columnWidth(QStringLiteral("GVColumn_NAME")),
            grid.isColumnVisible(QStringLiteral("GVColumn_FOLLOW")), grid.isFooterVisible(),
            grid.sortColumns()};
}

void PrintTo(const TGridLayout &layout, std::ostream *os)
{
    *os << "{width " << layout.nameWidth << ", follow " << layout.followVisible << ", footer "
        << layout.footer << ", sorted " << layout.sort.size() << "}";
}
} // namespace

TEST_F(ViewCtrl, LayoutRoundTripAndADamagedOrMissingFileGivesTheDesignedLayout)
{
    ctrl.refresh();
    const TGridLayout designed = layoutOf(grid);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FrmMain.dsk"));

    grid.setColumnWidth(QStringLiteral("GVColumn_NAME"), designed.nameWidth + 77);
    grid.setColumnVisible(QStringLiteral("GVColumn_FOLLOW"), false);
    grid.setFooterVisible(!designed.footer);
    grid.setSortColumns({{QStringLiteral("GVColumn_NAME"), Qt::DescendingOrder}});
    const TGridLayout changed = layoutOf(grid);
    ASSERT_NE(changed, designed);
    {
        QSettings file(path, QSettings::IniFormat);
        TBaseSimpleViewCtrlManager::instance().saveLayouts(file);
    }
    EXPECT_TRUE(
        QSettings(path, QSettings::IniFormat).childGroups().contains(QStringLiteral("GridWorkflows")));

    // A second run: the same controller and grid as designed, then the file.
    const auto restoredFrom = [this](const QString &file) {
        TFrameworkWorkflowCtrl other(db.dm, script);
        TOvGridView view;
        view.setObjectName(QStringLiteral("GridWorkflows"));
        view.setColumns(frameworkWorkflowColumns());
        other.attachGrid(&view);
        QSettings settings(file, QSettings::IniFormat);
        other.restoreLayout(settings);
        return layoutOf(view);
    };
    EXPECT_EQ(restoredFrom(path), changed);
    EXPECT_EQ(restoredFrom(dir.filePath(QStringLiteral("missing.dsk"))), designed);

    const QString damaged = dir.filePath(QStringLiteral("damaged.dsk"));
    {
        QFile garbage(damaged);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("\x00\x01[GridWorkflows\n=\xff\xfe\nWidth=\n[GridWorkflows/GVColumn_NAME]\nWidth=wide\n"
                      "Visible=perhaps\n",
                      70);
    }
    EXPECT_EQ(restoredFrom(damaged), designed);
}

TEST_F(ViewCtrl, ALayoutIsWrittenOnlyWhenTheControllerSavesIt)
{
    ctrl.setSaveLayoutEnabled(false);
    QTemporaryDir dir;
    QSettings file(dir.filePath(QStringLiteral("FrmMain.dsk")), QSettings::IniFormat);
    ctrl.saveLayout(file);
    EXPECT_TRUE(file.allKeys().isEmpty());
}

TEST_F(ViewCtrl, TheColumnMenuListsTheCustomisableColumns)
{
    TOvGridColumn hidden;
    hidden.name = QStringLiteral("GVColumn_SECRET");
    hidden.fieldName = QStringLiteral("ID");
    hidden.caption = QStringLiteral("Secret");
    hidden.hiddenFromCustomization = true;
    grid.addColumn(hidden);
    grid.setColumnVisible(QStringLiteral("GVColumn_FOLLOW"), false);
    QMenu menu;
    TGridColumnMenuCtrl columns(&grid);
    columns.addMenu(&menu);
    columns.fill(menu);
    QStringList items;
    for (const QAction *item : menu.actions())
        items.append(item->text() + (item->isChecked() ? QStringLiteral("+") : QStringLiteral("-")));
    EXPECT_EQ(items, (QStringList{QStringLiteral("ID+"), QStringLiteral("NAME+"), QStringLiteral("FOLLOW-"),
                                  QStringLiteral("IS_ACTIVE+")}));
    menu.actions().at(1)->trigger();
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("GVColumn_NAME")));
}

namespace {
// A list of items of the task tree over MV_TASKS, where the root task is a row too.
class TTaskListCtrl : public TOvBaseTGViewCtrl
{
public:
    TTaskListCtrl()
    {
        queryData().setTable(QStringLiteral("tasks"));
        queryData().setView(QStringLiteral("mv_tasks"));
        queryData().setOrderBy(QStringLiteral("id"));
    }
    int deletedEventCode() const override { return OvEventCode::TaskDeleted; }
};
} // namespace

TEST(ViewCtrlRoot, RecordCommandsAreOffOnTheRootTask)
{
    TFrameworkDbFixture db;
    const qint64 task = db.dm.nextId();
    db.execute(
        QStringLiteral(
            "insert into tasks (id, id_parent, name, task_type, id_owner) values (:id, 101, 'T', 2, 2)"),
        {{QStringLiteral("id"), task}});
    TTaskListCtrl ctrl;
    ctrl.setQueryRead(&db.dm.query());
    ctrl.setQueryWrite(&db.dm.query_w());
    TOvQueryDataSet dataSet(db.dm.tr_r());
    ctrl.setDataSet(&dataSet);
    TOvGridView grid;
    QList<TOvGridColumn> columns;
    TOvGridColumn name;
    name.name = QStringLiteral("GVColumn_NAME");
    name.fieldName = QStringLiteral("NAME");
    columns.append(name);
    grid.setColumns(columns);
    ctrl.attachGrid(&grid);
    ctrl.setSuspended(false);
    ctrl.pageChanged(-1);
    ctrl.refresh();

    const int codes[] = {OvCommandCode::New, OvCommandCode::Edit, OvCommandCode::Delete,
                         OvCommandCode::Duplicate};
    ctrl.locate(db.dm.rootTaskId());
    ASSERT_EQ(ctrl.focusedID(), db.dm.rootTaskId());
    for (const int code : codes)
        EXPECT_FALSE(ctrl.commands().isEnabled(code)) << code;
    qint64 root = db.dm.rootTaskId();
    EXPECT_FALSE(ctrl.editRecord(root, false));

    ctrl.locate(task);
    for (const int code : codes)
        EXPECT_TRUE(ctrl.commands().isEnabled(code)) << code;
}

TEST_F(ViewCtrl, BoundActionsFollowTheListOnceTheEventLoopRuns)
{
    const QList<qint64> ids = insert({1, 2});
    ctrl.refresh();
    ctrl.locate(ids.first());
    TBaseSimpleViewCtrlManager::instance().updateActions();
    ASSERT_TRUE(actions[OvCommandCode::Edit]->isEnabled());
    grid.selectAll();
    actions[OvCommandCode::Delete]->trigger();
    ASSERT_EQ(rowsInDatabase(), 0);
    QApplication::processEvents();
    for (const int code : {OvCommandCode::Edit, OvCommandCode::Delete, OvCommandCode::Duplicate,
                           OvCommandCode::MoveUp, OvCommandCode::MoveDown})
        EXPECT_FALSE(actions[code]->isEnabled()) << code;
    EXPECT_TRUE(actions[OvCommandCode::New]->isEnabled());
}

TEST_F(ViewCtrl, AFocusBeyondTheFirstPageSurvivesARefresh)
{
    dataSet.setPageSize(50);
    QList<qint64> follows;
    for (int i = 1; i <= 150; ++i)
        follows.append(i * 10);
    const QList<qint64> ids = insert(follows);
    ctrl.refresh();
    EXPECT_EQ(grid.model()->rowCount(), 50) << "the first page before the count";
    QApplication::processEvents();
    EXPECT_EQ(grid.model()->rowCount(), 150);
    ctrl.locate(ids.at(120));
    ASSERT_EQ(ctrl.focusedID(), ids.at(120));

    insert({5});
    ctrl.refresh();
    EXPECT_EQ(ctrl.focusedID(), ids.at(120));
    EXPECT_EQ(grid.model()->rowCount(), 151);

    ctrl.refresh(ids.at(140));
    EXPECT_EQ(ctrl.focusedID(), ids.at(140));
}

namespace {
// The grid's own options served by the controller: how each one reads back from the grid.
struct TOptionCase
{
    const char *name;
    int code;
    std::function<bool(const TOvGridView &)> state;
};
void PrintTo(const TOptionCase &c, std::ostream *os)
{
    *os << c.name;
}
const TOptionCase OptionCases[] = {
    {"AutoWidth", OvCommandCode::AutoWidthGrid, [](const TOvGridView &g) { return g.columnAutoWidth(); }},
    {"Footer", OvCommandCode::Footer, [](const TOvGridView &g) { return g.isFooterVisible(); }},
    {"GroupFooters", OvCommandCode::GroupFooters,
     [](const TOvGridView &g) { return g.groupFootersVisible(); }},
    {"Preview", OvCommandCode::PreviewGrid, [](const TOvGridView &g) { return g.isPreviewVisible(); }},
};
class ViewCtrlOption : public ViewCtrl, public ::testing::WithParamInterface<TOptionCase>
{
};
} // namespace

TEST_P(ViewCtrlOption, TogglesTheGridAndShowsItsState)
{
    grid.setPreviewField(QStringLiteral("NAME"));
    QAction action;
    action.setCheckable(true);
    ctrl.setAction(GetParam().code, &action);
    const bool before = GetParam().state(grid);
    EXPECT_TRUE(action.isEnabled());
    EXPECT_EQ(action.isChecked(), before);
    action.trigger();
    EXPECT_EQ(GetParam().state(grid), !before);
    EXPECT_EQ(action.isChecked(), !before);
    action.trigger();
    EXPECT_EQ(GetParam().state(grid), before);
}

INSTANTIATE_TEST_SUITE_P(Options, ViewCtrlOption, ::testing::ValuesIn(OptionCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ViewCtrl, ShowingThePreviewAfterARefreshReadsTheRowsAgain)
{
    QAction preview;
    preview.setCheckable(true);
    ctrl.setAction(OvCommandCode::PreviewGrid, &preview);
    EXPECT_FALSE(preview.isVisible()) << "a grid without preview line hides the command";
    grid.setPreviewField(QStringLiteral("NAME"));
    grid.setPreviewVisible(false);
    ctrl.commands().updateActions();
    EXPECT_TRUE(preview.isVisible());

    preview.trigger();
    EXPECT_EQ(ctrl.refreshCount, 0) << "nothing was read before: nothing to read again";
    preview.trigger();
    ctrl.refresh();
    const int refreshed = ctrl.refreshCount;
    preview.trigger();
    EXPECT_TRUE(grid.isPreviewVisible());
    EXPECT_EQ(ctrl.refreshCount, refreshed + 1);
    preview.trigger();
    EXPECT_EQ(ctrl.refreshCount, refreshed + 1) << "hiding it needs no rows";
}

TEST_F(ViewCtrl, WidgetCommandsWaitForTheirWidget)
{
    for (const int code : {OvCommandCode::AutoWidthTree, OvCommandCode::PreviewTree, OvCommandCode::ExpandAll,
                           OvCommandCode::CollapseAll, OvCommandCode::AlwaysExpand})
        EXPECT_FALSE(ctrl.commands().isEnabled(code)) << code;
    EXPECT_TRUE(ctrl.commands().isEnabled(OvCommandCode::BestFit));
    grid.setGroupColumns({QStringLiteral("GVColumn_IS_ACTIVE")});
    ctrl.commands().updateActions();
    EXPECT_TRUE(ctrl.commands().isEnabled(OvCommandCode::ExpandAll)) << "grouped";
    grid.setGroupsAlwaysExpanded(true);
    EXPECT_FALSE(ctrl.commands().isEnabled(OvCommandCode::ExpandAll)) << "groups always expanded";
    ctrl.attachGrid(nullptr);
    for (const int code : {OvCommandCode::BestFit, OvCommandCode::Footer, OvCommandCode::ExportToExcel,
                           OvCommandCode::Edit, OvCommandCode::MoveUp})
        EXPECT_FALSE(ctrl.commands().isEnabled(code)) << code;
}

TEST_F(ViewCtrl, FooterSumsAreAskedOfTheServerAfterTheControllersHook)
{
    insert({10, 20, 30});
    grid.setFooterSummaries(
        {{QStringLiteral("GVColumn_FOLLOW"), QStringLiteral("FOLLOW"), TOvSummaryKind::Sum, {}}});
    grid.setFooterVisible(true);
    ctrl.refresh();
    // The sums follow the first paint of the rows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ctrl.summaryHooks >= 1; }, 5000));
    EXPECT_EQ(grid.footerText(QStringLiteral("GVColumn_FOLLOW")), QStringLiteral("60"));
    EXPECT_LE(dataSet.fetchedCount(), 3);
}
