#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/main/DockPanelCtrl.h"
#include "ui/main/Main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>

namespace {
class TRecordingDialogs : public TOvSilentDialogs
{
public:
    void error(const QString &text) override { errors.append(text); }
    void information(const QString &text) override { infos.append(text); }
    QStringList errors;
    QStringList infos;
};

// A page's controller that records which command each action is bound to, taking an action
// away from whatever fake had it before, as the framework's command table does.
class TFakeController : public TOvPageCommandTarget
{
public:
    TFakeController(TViewKind kind, bool taskView) : m_kind(kind), m_taskView(taskView) {}
    static std::map<QAction *, std::pair<TFakeController *, int>> &bindings()
    {
        static std::map<QAction *, std::pair<TFakeController *, int>> all;
        return all;
    }
    TViewKind viewKind() const override { return m_kind; }
    bool isTaskView() const override { return m_taskView; }
    void setAction(int code, QAction *action) override { bindings()[action] = {this, code}; }
    void announceFocusedTask() override { ++announced; }
    long long focusedId() const override { return focused; }
    int announced = 0;
    long long focused = -1;

private:
    TViewKind m_kind;
    bool m_taskView;
};

class TFakeFilterPanel : public TOvFilterPanelTarget
{
public:
    void attachToView(int pageIndex, TOvPageCommandTarget *view, const QHash<int, QAction *> &actions,
                      QMenu *saveAs, bool withGroupFilter) override
    {
        page = pageIndex;
        this->view = view;
        this->actions = actions;
        saveAsMenu = saveAs;
        groupFilter = withGroupFilter;
    }
    void detach() override
    {
        page = -1;
        view = nullptr;
        actions.clear();
        saveAsMenu = nullptr;
    }
    int page = -2;
    TOvPageCommandTarget *view = nullptr;
    QHash<int, QAction *> actions;
    QMenu *saveAsMenu = nullptr;
    bool groupFilter = false;
};

class TCountingObserver : public TOvPageChangeObserver
{
public:
    void suspend() override { ++suspended; }
    void resume() override { ++resumed; }
    int suspended = 0;
    int resumed = 0;
};

QStringList itemNames(const QList<QAction *> &items)
{
    QStringList names;
    for (QAction *a : items) {
        if (a->isSeparator())
            names.append(a->isVisible() ? QStringLiteral("-") : QStringLiteral("[-]"));
        else if (QObject *source = a->property("ovSource").value<QObject *>())
            names.append((a->isVisible() ? QString() : QStringLiteral("!")) + QLatin1Char('[') +
                         source->objectName() + QLatin1Char(']'));
        else if (a->menu() && a->objectName().isEmpty())
            names.append(QLatin1Char('@') + a->menu()->objectName());
        else if (a->objectName().startsWith(QStringLiteral("cbFilters_")))
            names.append(QStringLiteral("#picker"));
        else
            names.append(a->objectName());
    }
    return names;
}

// The window on a fresh database with a signed-in user.
class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testDb.detach();
        dm.setErrorLogPath(files.filePath(QStringLiteral("sql_error.log")));
    }
    void connect()
    {
        dm.connect(testDb.path(), QString::fromLatin1(TOvTestDatabase::User),
                   QString::fromLatin1(TOvTestDatabase::Password));
    }
    void signIn(qint64 userId, bool admin)
    {
        session.currentUserId = userId;
        session.isAdmin = admin;
        window.setServices(&dm, &session, &events, &dialogs, nullptr);
    }
    bool enabled(const char *name) { return window.action(QString::fromLatin1(name))->isEnabled(); }
    bool visible(const char *name) { return window.action(QString::fromLatin1(name))->isVisible(); }

    TOvTestDatabase testDb;
    QTemporaryDir files;
    TRecordingDialogs dialogs;
    TOvSession session;
    Tdm_db dm{dialogs, session};
    TOvEventManager events;
    TFrmMain window;
};

// Window commands and when they are enabled.
struct TEnablingCase
{
    const char *label;
    bool connected;
    qint64 userId;
    bool admin;
    bool withHandlers;
    // Expected: options, change user, edit profile, workflow, import, rename visible, rename
    // enabled, general new task.
    bool options, changeUser, editProfile, workflow, import, renameVisible, renameEnabled, newTask;
};

const TEnablingCase EnablingCases[] = {
    {"NotConnected", false, 0, false, true, false, false, false, false, false, false, false, false},
    {"ConnectedNobodySignedIn", true, 0, false, true, false, true, false, false, false, true, false, false},
    {"AdministratorAccount", true, 2, true, true, true, true, true, true, true, true, true, true},
    {"OtherAdministrator", true, 3, true, true, true, true, true, true, true, true, false, true},
    {"OrdinaryUser", true, 3, false, true, true, true, true, false, false, true, false, true},
    {"NoHandlersYet", true, 2, true, false, false, false, false, false, true, true, true, true},
};

class MainWindowEnabling : public MainWindow, public ::testing::WithParamInterface<TEnablingCase>
{
};

TEST_P(MainWindowEnabling, WindowCommandsFollowTheSession)
{
    const TEnablingCase &c = GetParam();
    if (c.connected)
        connect();
    if (c.withHandlers)
        for (const char *name :
             {"ActionOptions", "ActionChangeUser", "ActionEditCurrentUser", "ActionEditWorkflow"})
            window.setCommandHandler(QString::fromLatin1(name), [] {});
    signIn(c.userId, c.admin);

    EXPECT_EQ(enabled("ActionOptions"), c.options);
    EXPECT_EQ(enabled("ActionChangeUser"), c.changeUser);
    EXPECT_EQ(enabled("ActionEditCurrentUser"), c.editProfile);
    EXPECT_EQ(enabled("ActionEditWorkflow"), c.workflow);
    EXPECT_EQ(enabled("ActionImportOCXML"), c.import);
    EXPECT_EQ(visible("ActionEditNameOfRootTask"), c.renameVisible);
    EXPECT_EQ(enabled("ActionEditNameOfRootTask"), c.renameEnabled);
    EXPECT_EQ(enabled("ActionGeneralNewTask"), c.newTask);
    for (const char *always : {"aExit", "ActionAbout", "ActionHelp", "ActionHomePage"})
        EXPECT_TRUE(enabled(always)) << always;
}

INSTANTIATE_TEST_SUITE_P(Sessions, MainWindowEnabling, ::testing::ValuesIn(EnablingCases),
                         [](const ::testing::TestParamInfo<TEnablingCase> &info) {
                             return std::string(info.param.label);
                         });

TEST_F(MainWindow, ControllerCommandsStayDisabledUntilBound)
{
    connect();
    signIn(2, true);
    const QStringList windowCommands = {"aExit",
                                        "ActionAbout",
                                        "ActionHelp",
                                        "ActionHomePage",
                                        "ActionOptions",
                                        "ActionChangeUser",
                                        "ActionEditCurrentUser",
                                        "ActionEditWorkflow",
                                        "ActionImportOCXML",
                                        "ActionEditNameOfRootTask",
                                        "ActionGeneralNewTask",
                                        "ActionMinimize",
                                        "ActionRestore"};
    for (QAction *a : window.commandActions())
        if (!windowCommands.contains(a->objectName())) {
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        }
}

TEST_F(MainWindow, MinimizeAndRestoreEnableEachOther)
{
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(enabled("ActionMinimize"));
    EXPECT_FALSE(enabled("ActionRestore"));

    window.action(QStringLiteral("ActionMinimize"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window.isWindowHidden());
    EXPECT_FALSE(enabled("ActionMinimize"));
    EXPECT_TRUE(enabled("ActionRestore"));

    window.action(QStringLiteral("ActionRestore"))->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(window.isWindowHidden());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(enabled("ActionMinimize"));
}

TEST_F(MainWindow, RestoreShowsAWindowNotYetShown)
{
    // The start-up shows the window through Restore.
    EXPECT_FALSE(window.isVisible());
    window.restoreWindow();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindow, HiddenWithMinimizeToTrayCountsAsHidden)
{
    window.setMinimizeToTray(true);
    window.show();
    window.hide();
    EXPECT_TRUE(window.isWindowHidden());
    EXPECT_TRUE(enabled("ActionRestore"));
    window.setMinimizeToTray(false);
    EXPECT_FALSE(window.isWindowHidden());
}

// Page change: the shared commands follow the current page.
class MainPageChange : public MainWindow
{
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        TFakeController::bindings().clear();
        window.setPageController(TFrmMain::PageTaskList, &list);
        window.setPageController(TFrmMain::PageTaskTree, &tree);
        window.setPageController(TFrmMain::PageCalendar, &calendar);
        window.setPageController(TFrmMain::PageResourceList, &resources);
        window.setFilterPanel(&filter);
        window.addPageChangeObserver(&observer);
        window.setServices(nullptr, &session, &events, &dialogs, nullptr);
        listener.onBegin = [this](TOvEventListener &) { ++deliveries; };
        listener.onEvent = [this](TOvEventListener &, const TOvEvent &e) { received.append(e); };
        events.attach(listener);
    }
    std::pair<TFakeController *, int> bindingOf(const char *name)
    {
        const auto it = TFakeController::bindings().find(window.action(QString::fromLatin1(name)));
        return it == TFakeController::bindings().end() ? std::pair<TFakeController *, int>{nullptr, 0}
                                                       : it->second;
    }
    void switchTo(int page)
    {
        received.clear();
        deliveries = 0;
        if (window.currentPage() == page)
            window.runPageChange();
        else
            window.setCurrentPage(page);
    }

    TFakeController list{TOvPageCommandTarget::GridView, true};
    TFakeController tree{TOvPageCommandTarget::TreeView, true};
    TFakeController calendar{TOvPageCommandTarget::SchedulerView, true};
    TFakeController resources{TOvPageCommandTarget::GridView, false};
    TFakeFilterPanel filter;
    TCountingObserver observer;
    TOvEventListener listener;
    QList<TOvEvent> received;
    int deliveries = 0;
};

struct TBindingCase
{
    int page;
    const char *action;
    int code; // 0: stays with the controller of the page before
};

const TBindingCase BindingCases[] = {
    {TFrmMain::PageTaskTree, "ActionCommonRefresh", 44},
    {TFrmMain::PageTaskTree, "ActionNote", 11},
    {TFrmMain::PageTaskTree, "ActionAutoWidth", 9},
    {TFrmMain::PageTaskTree, "ActionTask_PriorityUp", 14},
    {TFrmMain::PageTaskTree, "ActionTask_PriorityDown", 15},
    {TFrmMain::PageTaskTree, "ActionFooter", 25},
    {TFrmMain::PageTaskTree, "ActionBestFit", 27},
    {TFrmMain::PageTaskTree, "ActionPrint", 31},
    {TFrmMain::PageTaskTree, "ActionPrintPreview", 32},
    {TFrmMain::PageTaskTree, "ActionExportViewToExcel", 210},
    {TFrmMain::PageTaskTree, "ActionExportViewToHTML", 211},
    {TFrmMain::PageTaskList, "ActionNote", 10},
    {TFrmMain::PageTaskList, "ActionAutoWidth", 8},
    {TFrmMain::PageCalendar, "ActionCommonRefresh", 44},
    {TFrmMain::PageCalendar, "ActionPrint", 31},
    {TFrmMain::PageResourceList, "ActionNote", 10},
    {TFrmMain::PageResourceList, "ActionPrint", 31},
    {TFrmMain::PageResourceList, "ActionExportViewToHTML", 211},
    // Task commands are not moved to the resource list.
    {TFrmMain::PageResourceList, "ActionCommonRefresh", 0},
    {TFrmMain::PageResourceList, "ActionTask_PriorityUp", 0},
    {TFrmMain::PageResourceList, "ActionFooter", 0},
};

class MainPageBinding : public MainPageChange, public ::testing::WithParamInterface<TBindingCase>
{
};

TEST_P(MainPageBinding, SharedCommandGoesToTheNewPage)
{
    const TBindingCase &c = GetParam();
    // Start from another task page so that every move is visible.
    const int from = c.page == TFrmMain::PageTaskList ? TFrmMain::PageCalendar : TFrmMain::PageTaskList;
    switchTo(from);
    TFakeController *before = bindingOf(c.action).first;
    switchTo(c.page);
    TFakeController *pages[] = {&list, &tree, &calendar, &resources};
    const auto [controller, code] = bindingOf(c.action);
    if (c.code == 0) {
        EXPECT_EQ(controller, before) << c.action;
    } else {
        EXPECT_EQ(controller, pages[c.page]) << c.action;
        EXPECT_EQ(code, c.code) << c.action;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, MainPageBinding, ::testing::ValuesIn(BindingCases));

TEST_F(MainPageChange, FilterPanelFollowsTheTaskPages)
{
    switchTo(TFrmMain::PageTaskTree);
    EXPECT_EQ(filter.page, TFrmMain::PageTaskTree);
    EXPECT_EQ(filter.view, &tree);
    EXPECT_FALSE(filter.groupFilter);
    ASSERT_EQ(filter.actions.size(), 6);
    EXPECT_EQ(filter.actions.value(1)->objectName(), QStringLiteral("ActionTaskTree_FilterApply"));
    EXPECT_EQ(filter.actions.value(7)->objectName(), QStringLiteral("ActionTaskTreeFilter_AutoApply"));
    EXPECT_EQ(filter.actions.value(2)->objectName(), QStringLiteral("ActionTaskTree_FilterClear"));
    EXPECT_EQ(filter.actions.value(3)->objectName(), QStringLiteral("ActionTaskTree_FilterNew"));
    EXPECT_EQ(filter.actions.value(4)->objectName(), QStringLiteral("ActionTaskTree_FilterDelete"));
    EXPECT_EQ(filter.actions.value(5)->objectName(), QStringLiteral("ActionTaskTree_FilterSaveAs"));
    EXPECT_EQ(filter.saveAsMenu, window.menu(QString::fromLatin1(TFrmMain::MenuTaskTreeFilterSaveAs)));

    switchTo(TFrmMain::PageCalendar);
    EXPECT_EQ(filter.page, TFrmMain::PageCalendar);
    EXPECT_TRUE(filter.groupFilter);
    EXPECT_EQ(filter.actions.value(1)->objectName(), QStringLiteral("ActionCalendar_FilterApply"));

    switchTo(TFrmMain::PageResourceList);
    EXPECT_EQ(filter.page, -1);
    EXPECT_EQ(filter.view, nullptr);
}

TEST_F(MainPageChange, EventsOfOnePageChangeArriveInOneDelivery)
{
    switchTo(TFrmMain::PageTaskList);
    resources.focused = 77;
    switchTo(TFrmMain::PageResourceList);
    EXPECT_EQ(deliveries, 1);
    const QList<TOvEvent> expected = {{OvEventCode::TaskFocusSettled, -1},
                                      {OvEventCode::RecordFocusSettled, -1},
                                      {OvEventCode::ResourceFocusChanged, 77}};
    EXPECT_EQ(received, expected);

    const int announcedBefore = tree.announced;
    switchTo(TFrmMain::PageTaskTree);
    EXPECT_EQ(tree.announced, announcedBefore + 1);
    EXPECT_EQ(received, (QList<TOvEvent>{{OvEventCode::ResourceFocusChanged, -1}}));
}

TEST_F(MainPageChange, RemindersResumeOnlyAfterCreation)
{
    window.setCreating(true);
    switchTo(TFrmMain::PageTaskTree);
    EXPECT_EQ(observer.suspended, 1);
    EXPECT_EQ(observer.resumed, 0);
    window.setCreating(false);
    switchTo(TFrmMain::PageCalendar);
    EXPECT_EQ(observer.suspended, 2);
    EXPECT_EQ(observer.resumed, 1);
}

TEST_F(MainPageChange, SignalTellsTheNewPageAfterBinding)
{
    QList<int> pages;
    QObject::connect(&window, &TFrmMain::pageChanged, &window, [&](int page) {
        pages.append(page);
        // Bound by the time the controllers hear of it.
        EXPECT_EQ(bindingOf("ActionPrint").second, 31);
    });
    switchTo(TFrmMain::PageCalendar);
    switchTo(TFrmMain::PageResourceList);
    EXPECT_EQ(pages, (QList<int>{TFrmMain::PageCalendar, TFrmMain::PageResourceList}));
}

TEST_F(MainPageChange, GeneralNewTaskRunsTheNewTaskOfATaskPage)
{
    connect();
    signIn(2, true);
    int listNew = 0, treeNew = 0;
    QAction *listAction = window.action(QStringLiteral("ActionTaskList_NewTask"));
    QAction *treeAction = window.action(QStringLiteral("ActionTaskTree_NewTask"));
    QObject::connect(listAction, &QAction::triggered, &window, [&] { ++listNew; });
    QObject::connect(treeAction, &QAction::triggered, &window, [&] { ++treeNew; });
    // As the framework does: only the current page's command is enabled.
    listAction->setEnabled(true);

    window.setCurrentPage(TFrmMain::PageResourceList);
    window.generalNewTask();
    EXPECT_EQ(window.currentPage(), TFrmMain::PageTaskList);
    EXPECT_EQ(listNew, 1);

    listAction->setEnabled(false);
    treeAction->setEnabled(true);
    window.setCurrentPage(TFrmMain::PageTaskTree);
    window.generalNewTask();
    EXPECT_EQ(treeNew, 1);
    EXPECT_EQ(listNew, 1);
}

TEST_F(MainWindow, GeneralNewTaskNeedsASignedInUser)
{
    int runs = 0;
    QAction *listAction = window.action(QStringLiteral("ActionTaskList_NewTask"));
    listAction->setEnabled(true);
    QObject::connect(listAction, &QAction::triggered, &window, [&] { ++runs; });
    window.generalNewTask();
    EXPECT_EQ(runs, 0);
}

TEST_F(MainWindow, SharedShortcutRunsTheFirstEnabledCommand)
{
    int notes = 0, comments = 0;
    QAction *apply = window.action(QStringLiteral("ActionNote_Apply"));
    QAction *add = window.action(QStringLiteral("ActionComments_AddComment"));
    QObject::connect(apply, &QAction::triggered, &window, [&] { ++notes; });
    QObject::connect(add, &QAction::triggered, &window, [&] { ++comments; });
    apply->setEnabled(true);
    add->setEnabled(true);
    // Both carry Ctrl+S: the press reaches one of them as ambiguous.
    QShortcutEvent ambiguous(QKeySequence(QStringLiteral("Ctrl+S")), 0, true);
    QApplication::sendEvent(add, &ambiguous);
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(comments, 0);

    apply->setEnabled(false);
    QApplication::sendEvent(apply, &ambiguous);
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(comments, 1);
}

// Layout of the window: pages, panels, bars and menus.
TEST_F(MainWindow, FourPagesInOrder)
{
    QTabWidget *pages = window.pageControl();
    ASSERT_EQ(pages->count(), 4);
    const QStringList titles = {"Task List", "Task Tree", "Calendar", "Resource List"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages->tabText(i), titles[i]);
        EXPECT_EQ(pages->widget(i), window.pageWindow(i));
        EXPECT_NE(window.viewHost(i), nullptr);
        EXPECT_EQ(window.pageToolBar(i)->windowTitle(), titles[i]);
    }
    auto *view = new QLabel(QStringLiteral("view"));
    window.setPageView(TFrmMain::PageCalendar, view);
    EXPECT_EQ(view->parentWidget(), window.viewHost(TFrmMain::PageCalendar));
}

TEST_F(MainWindow, PanelsSitWhereTheyBelong)
{
    struct TWhere
    {
        const char *name;
        const char *title;
        int page; // -1: the shared bottom site
    };
    const TWhere panels[] = {
        {TFrmMain::PanelTaskGroups, "Task Groups on Task List View", 0},
        {TFrmMain::PanelFiltersTaskList, "Filters - Task List", 0},
        {TFrmMain::PanelFiltersTaskTree, "Filters - Task Tree", 1},
        {TFrmMain::PanelDateNavigator, "Date Navigator", 2},
        {TFrmMain::PanelFiltersCalendar, "Filters - Calendar", 2},
        {TFrmMain::PanelTaskGroupsCalendar, "Task Groups on Calendar View", 2},
        {TFrmMain::PanelRoles, "Roles", 3},
        {TFrmMain::PanelNotifications, "Notifications", -1},
        {TFrmMain::PanelNotes, "Notes", -1},
        {TFrmMain::PanelComments, "Comments", -1},
        {TFrmMain::PanelAttachments, "Attachments", -1},
        {TFrmMain::PanelResourceAssignment, "Resource Assignment", -1},
        {TFrmMain::PanelPermissions, "Permissions", -1},
    };
    EXPECT_EQ(window.dockPanels().size(), int(std::size(panels)));
    for (const TWhere &where : panels) {
        TOvDockPanel *panel = window.dockPanel(QString::fromLatin1(where.name));
        ASSERT_NE(panel, nullptr) << where.name;
        EXPECT_EQ(panel->windowTitle(), QString::fromLatin1(where.title));
        QMainWindow *site =
            where.page < 0 ? static_cast<QMainWindow *>(&window) : window.pageWindow(where.page);
        EXPECT_EQ(panel->parentWidget(), site) << where.name;
        EXPECT_EQ(site->dockWidgetArea(panel),
                  where.page < 0 ? Qt::BottomDockWidgetArea : Qt::LeftDockWidgetArea);
        EXPECT_NE(panel->captionLabel(), nullptr);
        EXPECT_NE(panel->contentHost(), nullptr);
        EXPECT_TRUE(panel->features() & QDockWidget::DockWidgetClosable);
        EXPECT_TRUE(panel->features() & QDockWidget::DockWidgetFloatable);
    }
    // Notifications beside one tab container holding the five task panels.
    TOvDockPanel *notes = window.dockPanel(QString::fromLatin1(TFrmMain::PanelNotes));
    QList<QDockWidget *> tabs = window.tabifiedDockWidgets(notes);
    EXPECT_EQ(tabs.size(), 4);
    for (const char *name : {TFrmMain::PanelComments, TFrmMain::PanelAttachments,
                             TFrmMain::PanelResourceAssignment, TFrmMain::PanelPermissions})
        EXPECT_TRUE(tabs.contains(window.dockPanel(QString::fromLatin1(name)))) << name;
    EXPECT_TRUE(
        window.tabifiedDockWidgets(window.dockPanel(QString::fromLatin1(TFrmMain::PanelNotifications)))
            .isEmpty());
}

TEST_F(MainWindow, PanelContentAndCaption)
{
    TOvDockPanel *notes = window.dockPanel(QString::fromLatin1(TFrmMain::PanelNotes));
    auto *editor = new QLabel(QStringLiteral("editor"));
    notes->setContent(editor);
    EXPECT_EQ(editor->parentWidget(), notes->contentHost());
    notes->setCaptionText(QStringLiteral(" Task: #5 - 'Write'"));
    EXPECT_EQ(notes->captionLabel()->text(), QStringLiteral(" Task: #5 - 'Write'"));
}

struct TBarCase
{
    const char *bar;
    std::vector<const char *> items;
};

// "[x]" is on the bar but hidden; "@menu" a menu button; "#picker" the filter picker.
const TBarCase BarCases[] = {
    {"TaskList",
     {"ActionTaskList_NewTask",
      "ActionTaskList_Edit",
      "ActionTaskList_Delete",
      "-",
      "ActionTask_PriorityDown",
      "ActionTask_PriorityUp",
      "[-]",
      "![ActionTaskList_ChangeStatus]",
      "-",
      "ActionTaskList_FollowSort",
      "ActionTaskList_MoveUp",
      "ActionTaskList_MoveDown",
      "-",
      "ActionCommonRefresh",
      "[-]",
      "![ActionTaskList_AlwaysExpand]",
      "![ActionTaskList_ExpandAll]",
      "![ActionTaskList_CollapseAll]",
      "-",
      "ActionNote",
      "-",
      "ActionAutoWidth",
      "@mnuTaskListColumns"}},
    {"TaskTree",
     {"ActionTaskTree_NewTask",
      "ActionTaskTree_NewFolder",
      "ActionTaskTree_Edit",
      "ActionTaskTree_Delete",
      "-",
      "ActionTask_PriorityDown",
      "ActionTask_PriorityUp",
      "[-]",
      "![ActionTaskTree_ChangeStatus]",
      "-",
      "ActionTreeList_FollowSort",
      "ActionTaskTree_MoveUp",
      "ActionTaskTree_MoveDown",
      "-",
      "ActionTaskTree_ExpandAll",
      "ActionTaskTree_CollapseAll",
      "-",
      "ActionCommonRefresh",
      "-",
      "ActionNote",
      "-",
      "ActionAutoWidth",
      "@mnuTaskTreeColumns"}},
    {"Calendar",
     {"ActionCalendarView_NewTask",
      "ActionCalendarView_EditTask",
      "ActionCalendarView_DeleteTask",
      "-",
      "ActionTask_PriorityDown",
      "ActionTask_PriorityUp",
      "[-]",
      "![ActionCalendarView_ChangeStatus]",
      "-",
      "ActionCommonRefresh",
      "-",
      "ActionCalendarViewDay",
      "ActionCalendarViewWeek",
      "ActionCalendarViewWeeks",
      "ActionCalendarViewYear",
      "ActionCalendarViewTimeGrid",
      "-",
      "ActionCalendar_GroupByResources",
      "ActionCalendarView_ReorderResources",
      "-",
      "ActionCalendar_TimeGridScale",
      "-",
      "ActionCalendar_TimeScale"}},
    {"ResourceList",
     {"ActionNewResource", "ActionEditResource", "ActionDeleteResource", "-", "ActionResourceList_Refresh",
      "-", "ActionNote", "-", "ActionAutoWidth", "@mnuResourceListColumns"}},
    {"Filters-TaskList",
     {"#picker", "![ActionTaskListFilter_Apply]", "ActionTaskListFilter_Clear", "ActionTaskList_FilterSaveAs",
      "ActionTaskList_FilterDelete", "![ActionTaskListFilter_AutoApply]"}},
    {"Filters-Calendar",
     {"#picker", "![ActionCalendar_FilterApply]", "ActionCalendar_FilterClear", "ActionCalendar_FilterSaveAs",
      "ActionCalendar_FilterDelete", "![ActionCalendarFilter_AutoApply]"}},
    {"TaskGroups",
     {"ActionTaskList_GroupSetFilter", "-", "ActionTaskList_GroupNew", "ActionTaskList_GroupEdit",
      "ActionTaskList_GroupDelete", "[-]", "![ActionTaskList_GroupMoveDown]", "![ActionTaskList_GroupMoveUp]",
      "[-]", "![ActionTaskList_GroupExpandAll]", "![ActionTaskList_GroupCollapseAll]", "-",
      "ActionTaskList_GroupRefresh"}},
    {"Notes",
     {"ActionNote_Apply",
      "-",
      "ActionNote_PrintPreview",
      "ActionNote_Print",
      "-",
      "ActionNote_Bold",
      "ActionNote_Italic",
      "ActionNote_Underline",
      "ActionNote_AlignLeft",
      "ActionNote_AlignCenter",
      "ActionNote_AlignRight",
      "-",
      "ActionNote_Bullets",
      "-",
      "ActionNote_FontColor",
      "ActionNote_FontName",
      "ActionNote_FontSize",
      "-",
      "ActionNote_FontSizeUp",
      "ActionNote_FontSizeDown"}},
    {"NotifyEvents",
     {"ActionNotifications_CheckNow", "-", "ActionNotifications_MarkAsRead",
      "ActionNotifications_MarkAllAsRead", "-", "ActionNotifications_ShowUnReadingOnly",
      "ActionNotifications_LinkToTask", "ActionNotifications_ShowDescription", "-",
      "ActionNotifications_EditTask", "ActionNotifications_FindTask"}},
    {"Grants", {"ActionGrants_ByParent", "ActionGrants_Grant", "ActionGrants_Revoke"}},
    {"ResourceAssignment",
     {"ActionRA_NewResource", "ActionRA_EditResource", "ActionRA_DeleteResource", "-",
      "@mnuResourceAssignmentColumns"}},
};

class MainBars : public MainWindow, public ::testing::WithParamInterface<TBarCase>
{
};

TEST_P(MainBars, BarHoldsItsItemsInOrder)
{
    QToolBar *bar = window.toolBar(QString::fromLatin1(GetParam().bar));
    ASSERT_NE(bar, nullptr);
    QStringList expected;
    for (const char *item : GetParam().items)
        expected.append(QString::fromLatin1(item));
    EXPECT_EQ(itemNames(bar->actions()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, MainBars, ::testing::ValuesIn(BarCases), [](const ::testing::TestParamInfo<TBarCase> &info) {
        return QString::fromLatin1(info.param.bar).remove(QLatin1Char('-')).toStdString();
    });

TEST_F(MainWindow, HiddenBarItemRunsItsCommand)
{
    QToolBar *bar = window.toolBar(QStringLiteral("TaskList"));
    QAction *status = window.action(QStringLiteral("ActionTaskList_ChangeStatus"));
    QAction *proxy = nullptr;
    for (QAction *a : bar->actions())
        if (a->property("ovSource").value<QObject *>() == status)
            proxy = a;
    ASSERT_NE(proxy, nullptr);
    EXPECT_FALSE(proxy->isVisible());
    EXPECT_EQ(proxy->text(), status->text());
    int runs = 0;
    QObject::connect(status, &QAction::triggered, &window, [&] { ++runs; });
    proxy->trigger();
    EXPECT_EQ(runs, 0) << "ran while disabled";
    status->setEnabled(true);
    proxy->trigger();
    EXPECT_EQ(runs, 1);
    // Hidden on the bar only: the command stays in its menus.
    EXPECT_TRUE(status->isVisible());
}

TEST_F(MainWindow, MainMenuAndFileMenu)
{
    QStringList titles;
    for (QAction *a : window.menuBar()->actions())
        titles.append(a->text());
    EXPECT_EQ(titles, (QStringList{"File", "View", "Tools", "Help"}));
    EXPECT_EQ(itemNames(window.menu(QString::fromLatin1(TFrmMain::MenuFile))->actions()),
              (QStringList{"ActionChangeUser", "ActionEditCurrentUser", "-", "ActionEditNameOfRootTask", "-",
                           "ActionExportViewToExcel", "ActionExportViewToHTML", "-", "ActionImportOCXML", "-",
                           "ActionPrint", "ActionPrintPreview", "-", "aExit"}));
    EXPECT_EQ(itemNames(window.menu(QString::fromLatin1(TFrmMain::MenuTools))->actions()),
              (QStringList{"ActionCutomFiledsEdit", "ActionEditWorkflow", "ActionOptions"}));
    EXPECT_EQ(itemNames(window.menu(QString::fromLatin1(TFrmMain::MenuHelp))->actions()),
              (QStringList{"ActionHelp", "ActionAbout", "-", "ActionHomePage"}));
    QStringList view;
    for (QAction *a : window.menu(QString::fromLatin1(TFrmMain::MenuView))->actions())
        view.append(a->text());
    EXPECT_EQ(view, (QStringList{"Toolbars", "Panels", "", "Task List Columns", "Task Tree Columns",
                                 "Resource List Columns"}));
    EXPECT_EQ(itemNames(window.menu(QString::fromLatin1(TFrmMain::MenuTray))->actions()),
              (QStringList{"ActionAbout", "ActionHelp", "ActionHomePage", "-", "ActionGeneralNewTask", "-",
                           "ActionMinimize", "ActionRestore", "-", "aExit"}));
}

TEST_F(MainWindow, ToolbarsMenuShowsAndHidesEveryBar)
{
    QMenu *toolbars = window.menu(QString::fromLatin1(TFrmMain::MenuToolbars));
    EXPECT_EQ(toolbars->actions().size(), window.toolBars().size());
    // Four page bars and twelve panel bars.
    EXPECT_EQ(window.toolBars().size(), 16);
    window.show();
    QToolBar *notes = window.toolBar(QStringLiteral("Notes"));
    QAction *item = nullptr;
    for (QAction *a : toolbars->actions())
        if (a->text() == QStringLiteral("Notes"))
            item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(notes->isHidden());
    item->trigger();
    EXPECT_FALSE(notes->isHidden());
}

TEST_F(MainWindow, PanelsMenuListsAvailablePanels)
{
    QMenu *panels = window.menu(QString::fromLatin1(TFrmMain::MenuPanels));
    TOvDockPanel *roles = window.dockPanel(QString::fromLatin1(TFrmMain::PanelRoles));
    TOvDockPanel *comments = window.dockPanel(QString::fromLatin1(TFrmMain::PanelComments));
    roles->setTag(1);
    comments->hide();
    emit panels->aboutToShow();
    ASSERT_EQ(panels->actions().size(), window.dockPanels().size());
    QAction *rolesItem = panels->findChild<QAction *>(QStringLiteral("mnuPanel_Roles"));
    QAction *commentsItem = panels->findChild<QAction *>(QStringLiteral("mnuPanel_Comments"));
    QAction *notesItem = panels->findChild<QAction *>(QStringLiteral("mnuPanel_Notes"));
    ASSERT_TRUE(rolesItem && commentsItem && notesItem);
    EXPECT_FALSE(rolesItem->isVisible());
    EXPECT_FALSE(rolesItem->isEnabled());
    EXPECT_FALSE(commentsItem->isChecked());
    EXPECT_TRUE(notesItem->isChecked());
    commentsItem->trigger();
    EXPECT_FALSE(comments->isHidden());
    notesItem->trigger();
    EXPECT_TRUE(window.dockPanel(QString::fromLatin1(TFrmMain::PanelNotes))->isHidden());

    // A panel with a negative tag is not listed at all.
    roles->setTag(-1);
    emit panels->aboutToShow();
    EXPECT_EQ(panels->actions().size(), window.dockPanels().size() - 1);
}

TEST_F(MainWindow, FloatingPanelShownAgainComesToTheTopLeft)
{
    TOvDockPanel *notes = window.dockPanel(QString::fromLatin1(TFrmMain::PanelNotes));
    window.show();
    notes->setFloating(true);
    notes->move(700, 500);
    notes->hide();
    TDockPanelCtrl::setPanelVisible(notes, true);
    EXPECT_FALSE(notes->isHidden());
    EXPECT_EQ(notes->pos(), QPoint(100, 100));
}

TEST_F(MainWindow, ContextMenusAreBuiltFromTheActions)
{
    EXPECT_EQ(itemNames(window.menu(QString::fromLatin1(TFrmMain::MenuCalendarTimeRuler))->actions()),
              (QStringList{"ActionCalendar_TimeScale60", "ActionCalendar_TimeScale30",
                           "ActionCalendar_TimeScale15", "ActionCalendar_TimeScale10",
                           "ActionCalendar_TimeScale6", "ActionCalendar_TimeScale5"}));
    EXPECT_EQ(itemNames(window.menu(QString::fromLatin1(TFrmMain::MenuTreeHeader))->actions()),
              (QStringList{"@mnuTaskTreeColumns", "-", "ActionNote", "ActionFooter", "-", "ActionAutoWidth",
                           "ActionBestFit"}));
    EXPECT_EQ(
        itemNames(window.menu(QString::fromLatin1(TFrmMain::MenuTaskGroups))->actions()),
        (QStringList{"ActionTaskList_GroupSetFilter", "ActionTaskList_GroupClearFilterAll", "-",
                     "ActionTaskList_NewTask", "-", "ActionTaskList_GroupNew", "ActionTaskList_GroupEdit",
                     "ActionTaskList_GroupDelete", "-", "ActionTaskList_GroupMoveUp",
                     "ActionTaskList_GroupMoveDown", "-", "ActionTaskList_GroupExpandAll",
                     "ActionTaskList_GroupCollapseAll", "-", "ActionTaskList_GroupRefresh"}));
    for (const char *name :
         {TFrmMain::MenuTaskList, TFrmMain::MenuTaskTree, TFrmMain::MenuCalendarEvent,
          TFrmMain::MenuCalendarEmpty, TFrmMain::MenuTaskGroupsCalendar, TFrmMain::MenuFilterTaskList,
          TFrmMain::MenuFilterTaskTree, TFrmMain::MenuFilterCalendar, TFrmMain::MenuResources,
          TFrmMain::MenuRoles, TFrmMain::MenuGrants, TFrmMain::MenuResourceAssignment,
          TFrmMain::MenuAttachments, TFrmMain::MenuNotifications})
        EXPECT_FALSE(window.menu(QString::fromLatin1(name))->isEmpty()) << name;
    // The workflow menu hangs under every New Task.
    QMenu *workflows = window.menu(QString::fromLatin1(TFrmMain::MenuWorkflowNewTask));
    for (const char *name :
         {"ActionTaskList_NewTask", "ActionTaskTree_NewTask", "ActionCalendarView_NewTask"})
        EXPECT_EQ(window.action(QString::fromLatin1(name))->menu(), workflows) << name;
    EXPECT_EQ(window.action(QStringLiteral("ActionTaskList_FilterSaveAs"))->menu()->actions(),
              QList<QAction *>{window.action(QStringLiteral("ActionTaskList_FilterNew"))});
}

TEST_F(MainWindow, HelpWithoutHelpFilesSaysSo)
{
    QTemporaryDir home;
    TOvAppFolders::TEnvironment env;
    env.programFile = home.filePath(QStringLiteral("bin/orvanplan"));
    env.dataHome = home.filePath(QStringLiteral("data"));
    env.configHome = home.filePath(QStringLiteral("config"));
    env.shareFolder = home.filePath(QStringLiteral("share/"));
    TOvAppPropertiesMng settings(TOvAppFolders(env), nullptr);
    QList<QUrl> opened;
    window.setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    window.setServices(nullptr, &session, nullptr, &dialogs, &settings);

    window.action(QStringLiteral("ActionHelp"))->trigger();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(dialogs.infos.size(), 1);
    EXPECT_TRUE(dialogs.infos[0].startsWith(QStringLiteral("The help is not installed")))
        << dialogs.infos[0].toStdString();

    QDir().mkpath(home.filePath(QStringLiteral("share/Help")));
    QFile help(settings.folders().helpFile());
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    window.action(QStringLiteral("ActionHelp"))->trigger();
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(settings.folders().helpFile())});

    window.action(QStringLiteral("ActionHomePage"))->trigger();
    EXPECT_EQ(opened.last(), QUrl(QString::fromLatin1(TFrmMain::HomePageUrl)));
}

TEST_F(MainWindow, DroppedFilesGoToTheAttachmentsHook)
{
    QStringList dropped;
    window.setFilesDroppedHandler([&](const QStringList &files) { dropped = files; });
    EXPECT_TRUE(window.handleDroppedUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")),
                                          QUrl(QStringLiteral("https://x.example/")),
                                          QUrl::fromLocalFile(QStringLiteral("/tmp/b.pdf"))}));
    EXPECT_EQ(dropped, (QStringList{"/tmp/a.txt", "/tmp/b.pdf"}));
    // Links alone are nothing to attach.
    dropped.clear();
    EXPECT_FALSE(window.handleDroppedUrls({QUrl(QStringLiteral("https://x.example/"))}));
    EXPECT_TRUE(dropped.isEmpty());
}

TEST_F(MainWindow, TreeEventsArriveAfterTheTreeIsDone)
{
    QLabel tree;
    QWidget *doubleClicked = nullptr;
    QWidget *dropped = nullptr;
    window.setTreeDoubleClickHandler([&](QWidget *w) { doubleClicked = w; });
    window.setTreeDropHandler([&](QWidget *w) { dropped = w; });
    window.postTreeDoubleClick(&tree);
    window.postTreeDrop(&tree);
    EXPECT_EQ(doubleClicked, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(doubleClicked, &tree);
    EXPECT_EQ(dropped, &tree);
}
} // namespace
