#include "ui/tasks/TaskViewsLoader.h"

#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "domain/customfields/OvCustomFiledsCtrl.h"
#include "domain/filter/OvFilter.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "fb/FbQuery.h"
#include "ui/calendar/CalendarViewCtrl.h"
#include "ui/framework/CalendarViewCtrlHelper.h"
#include "ui/framework/DBTreeListColumnMenuCtrl.h"
#include "ui/framework/GridColumnMenuCtrl.h"
#include "ui/framework/GridViewCtrlHelper.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/framework/TreeViewCtrlHelper.h"
#include "ui/items/FrmBaseEditItem.h"
#include "ui/items/OvItemEditorFactory.h"
#include "ui/main/Main.h"
#include "ui/main/OvViewCtrlPageTarget.h"
#include "ui/tasks/TaskGridViewCtrl.h"
#include "ui/tasks/TaskGroupCtrl.h"
#include "ui/tasks/TreeViewCtrl.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/scheduler/OvDateNavigator.h"
#include "widgets/scheduler/OvSchedulerModel.h"
#include "widgets/scheduler/OvSchedulerView.h"
#include "widgets/tree/OvTreeList.h"

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QSettings>

namespace {
using TBinding = std::pair<const char *, int>;

const TBinding ListActions[] = {
    {"ActionTaskList_NewTask", 4},       {"ActionTaskList_Edit", 2},
    {"ActionTaskList_Delete", 3},        {"ActionTaskList_MoveUp", 5},
    {"ActionTaskList_MoveDown", 6},      {"ActionTaskList_FollowSort", 12},
    {"ActionTaskList_ExpandAll", 18},    {"ActionTaskList_CollapseAll", 19},
    {"ActionTaskList_AlwaysExpand", 20}, {"ActionTaskList_ChangeStatus", 16},
    {"ActionTaskList_Duplicate", 45},    {"ActionTaskList_RollUpRecurrenceTask", 17},
};
const TBinding GroupActions[] = {
    {"ActionTaskList_GroupSetFilter", 101},  {"ActionTaskList_GroupClearFilterAll", 102},
    {"ActionTaskList_GroupNew", 7},          {"ActionTaskList_GroupEdit", 2},
    {"ActionTaskList_GroupDelete", 3},       {"ActionTaskList_GroupMoveUp", 5},
    {"ActionTaskList_GroupMoveDown", 6},     {"ActionTaskList_GroupExpandAll", 18},
    {"ActionTaskList_GroupCollapseAll", 19}, {"ActionTaskList_GroupRefresh", 44},
};
const TBinding TreeActions[] = {
    {"ActionTaskTree_ExpandAll", 18},  {"ActionTaskTree_CollapseAll", 19},
    {"ActionTaskTree_NewFolder", 7},   {"ActionTaskTree_NewTask", 4},
    {"ActionTaskTree_Edit", 2},        {"ActionTaskTree_Delete", 3},
    {"ActionTaskTree_MoveUp", 5},      {"ActionTaskTree_MoveDown", 6},
    {"ActionTreeList_FollowSort", 12}, {"ActionTaskTree_ChangeStatus", 16},
    {"ActionTaskTree_Duplicate", 45},  {"ActionTaskTree_RollUpRecurrenceTask", 17},
};
const TBinding CalendarActions[] = {
    {"ActionCalendarView_NewTask", 4},
    {"ActionCalendarView_EditTask", 2},
    {"ActionCalendarView_DeleteTask", 3},
    {"ActionCalendarView_Duplicate", 45},
    {"ActionCalendarView_RollUpRecurrenceTask", 17},
    {"ActionCalendarView_ChangeStatus", 16},
    {"ActionCalendarViewDay", 301},
    {"ActionCalendarViewWeek", 302},
    {"ActionCalendarViewWeeks", 303},
    {"ActionCalendarViewYear", 304},
    {"ActionCalendarViewTimeGrid", 305},
    {"ActionCalendar_GotoToday", 306},
    {"ActionCalendar_GotoThisDay", 307},
    {"ActionCalendar_GotoDate", 308},
    {"ActionCalendar_TimeScale5", 309},
    {"ActionCalendar_TimeScale6", 310},
    {"ActionCalendar_TimeScale10", 311},
    {"ActionCalendar_TimeScale15", 312},
    {"ActionCalendar_TimeScale30", 313},
    {"ActionCalendar_TimeScale60", 314},
    {"ActionCalendar_TimeGridScale", 315},
    {"ActionCalendar_TimeScale", 316},
    {"ActionCalendarView_ReorderResources", 317},
    {"ActionCalendar_GroupByResources", 318},
};
const TBinding CalendarGroupActions[] = {
    {"ActionCalendarView_GroupSetFilter", 101}, {"ActionCalendarView_GroupClearFilterAll", 102},
    {"ActionCalendarView_GroupNew", 7},         {"ActionCalendarView_GroupEdit", 2},
    {"ActionCalendarView_GroupDelete", 3},      {"ActionCalendarView_GroupMoveUp", 5},
    {"ActionCalendarView_GroupMoveDown", 6},    {"ActionCalendar_GroupExpandAll", 18},
    {"ActionCalendar_GroupCollapseAll", 19},    {"ActionCalendarView_GroupRefresh", 44},
};
} // namespace

TOvTaskViewsLoader::TOvTaskViewsLoader(QObject *parent) : QObject(parent)
{
}

TOvTaskViewsLoader::~TOvTaskViewsLoader()
{
    unload();
}

TOvFilterManager *TOvTaskViewsLoader::filterSet(int page) const
{
    if (m_sharedFilter)
        return page >= TFrmMain::PageTaskList && page <= TFrmMain::PageCalendar ? m_sharedFilter : nullptr;
    switch (page) {
    case TFrmMain::PageTaskList:
        return m_listFilters.get();
    case TFrmMain::PageTaskTree:
        return m_treeFilters.get();
    case TFrmMain::PageCalendar:
        return m_calendarFilters.get();
    default:
        return nullptr;
    }
}

void TOvTaskViewsLoader::setSharedFilter(TOvFilterManager *filter, std::function<void(int page)> connectPage)
{
    m_sharedFilter = filter;
    m_connectFilter = std::move(connectPage);
    TOvFilterManager *list = filter ? filter : m_listFilters.get();
    TOvFilterManager *tree = filter ? filter : m_treeFilters.get();
    if (m_list)
        m_list->setFilterManager(list);
    if (m_groups)
        m_groups->setFilterSet(list);
    if (m_tree)
        m_tree->setFilterManager(tree);
    if (m_calendar)
        m_calendar->setFilterManager(filter ? filter : m_calendarFilters.get());
    if (m_calendarGroups)
        m_calendarGroups->setFilterSet(filter ? filter : m_calendarFilters.get());
}

TOvBaseTaskViewCtrl *TOvTaskViewsLoader::pageView(int page) const
{
    switch (page) {
    case TFrmMain::PageTaskList:
        return m_list.get();
    case TFrmMain::PageTaskTree:
        return m_tree.get();
    case TFrmMain::PageCalendar:
        return m_calendar.get();
    default:
        return nullptr;
    }
}

std::unique_ptr<TOvRecordEditor> TOvTaskViewsLoader::createEditor(int itemType,
                                                                  TOvBaseTaskViewCtrl &view) const
{
    if (!m_editors)
        return {};
    std::unique_ptr<TFrmBaseEditItem> editor = m_editors->create(itemType, m_services.main);
    // The editor is modal and gone before the view: the callbacks may hold it by reference.
    editor->parentForNew = [&view](qint64 &groupId) {
        const qint64 parent = view.parentForNew();
        if (parent > 0)
            groupId = parent;
    };
    editor->workflowForNew = [&view](qint64 &workflowId) {
        const qint64 workflow = view.workflowForNew();
        if (workflow > 0)
            workflowId = workflow;
    };
    editor->datesForNew = [&view](bool &hasDateTime, QDateTime &start, bool &allDay, QDateTime &finish) {
        if (const auto dates = view.datesForNew()) {
            hasDateTime = true;
            start = dates->start;
            finish = dates->finish;
            allDay = dates->allDay;
        }
    };
    editor->resourceForNew = [&view](qint64 &resourceId) { resourceId = view.resourceForNew(); };
    editor->setChangeLog(view.changeLog() ? view.changeLog() : m_services.changeLog);
    if (m_services.settings)
        editor->setMaxAttachmentMb(m_services.settings->maxFileSize());
    return editor;
}

bool TOvTaskViewsLoader::editTask(qint64 taskId)
{
    TOvBaseTaskViewCtrl *view = m_list.get();
    if (!view || !m_services.db || taskId <= 0)
        return false;
    const QVariant type =
        TFbQuery::scalar(m_services.db->tr_r(), QStringLiteral("select task_type from tasks where id = :id"),
                         {{QStringLiteral("id"), taskId}});
    if (!type.isValid() || type.isNull()) {
        if (m_services.dialogs)
            m_services.dialogs->information(QStringLiteral("The task no longer exists."));
        return false;
    }
    std::unique_ptr<TOvRecordEditor> editor = createEditor(type.toInt(), *view);
    if (!editor)
        return false;
    editor->setEventManager(m_services.events);
    editor->loadRecord(taskId);
    // Gone or locked meanwhile: the editor said why.
    if (editor->recordId() != taskId)
        return false;
    return editor->execEditor();
}

void TOvTaskViewsLoader::bind(TOvBaseTaskViewCtrl &ctrl, const TBinding *actions, int count)
{
    for (int i = 0; i < count; ++i) {
        if (QAction *action = m_services.main->action(QString::fromLatin1(actions[i].first)))
            ctrl.setAction(actions[i].second, action);
    }
}

void TOvTaskViewsLoader::load(const TServices &services)
{
    m_services = services;
    TFrmMain *main = services.main;
    Tdm_db *db = services.db;
    if (!main || !db)
        return;

    if (services.session && services.dialogs && services.statuses) {
        m_editors = std::make_unique<TOvItemEditorFactory>(*db, *services.dialogs, *services.session,
                                                           *services.statuses, services.changeLog);
        if (services.customFields)
            m_editors->setCustomFields(&services.customFields->manager());
        TOvBaseTaskViewCtrl::setDefaultEditorFactory(
            [this](int itemType, TOvBaseTaskViewCtrl &view) { return createEditor(itemType, view); });
    }

    m_factory = std::make_unique<TOvFilterConditionFactory_Concrete>();
    if (services.events)
        m_filterEvents = std::make_unique<TOvFilterEventsProxy_ToEvent>(*services.events);
    for (auto *filters : {&m_listFilters, &m_treeFilters, &m_calendarFilters}) {
        *filters = std::make_unique<TOvFilterManager>();
        (*filters)->setFactory(m_factory.get());
        (*filters)->setEventsProxy(m_filterEvents.get());
    }

    auto prepare = [&](TOvBaseTaskViewCtrl &ctrl, TOvQueryDataSet &dataSet, int page) {
        ctrl.setDialogs(services.dialogs);
        ctrl.setDataModule(db);
        ctrl.setQueryRead(&db->query());
        ctrl.setQueryWrite(&db->query_w());
        ctrl.setSPWrite(&db->sp_w());
        ctrl.setCurrentUserId(services.userId);
        ctrl.setStatusManager(services.statuses);
        ctrl.setChangeLog(services.changeLog);
        if (services.events)
            services.events->attach(ctrl.listener());
        ctrl.setDataSet(&dataSet);
        ctrl.setActivePageIndex(page);
    };

    // Task list and its folder panel.
    m_qTaskList = std::make_unique<TOvQueryDataSet>(db->tr_r());
    m_qTaskList->setObjectName(QStringLiteral("qTaskList"));
    m_list = std::make_unique<TOvTaskGridViewCtrl>();
    prepare(*m_list, *m_qTaskList, TFrmMain::PageTaskList);
    m_list->setFilterManager(m_listFilters.get());
    m_grid = new TOvGridView;
    m_grid->setObjectName(QStringLiteral("gvTaskList"));
    main->setPageView(TFrmMain::PageTaskList, m_grid);
    m_list->attachGrid(m_grid);
    m_list->setCustomFields(services.customFields);
    m_list->setStatusMenu(main->menu(QString::fromLatin1(TFrmMain::MenuTaskListChangeStatus)));
    m_list->setWorkflowMenu(main->menu(QString::fromLatin1(TFrmMain::MenuWorkflowNewTask)));
    m_list->gridHelper().setPopupMenu(main->menu(QString::fromLatin1(TFrmMain::MenuTaskList)));
    bind(*m_list, ListActions, int(std::size(ListActions)));
    m_listColumns = std::make_unique<TGridColumnMenuCtrl>(m_grid);
    m_listColumns->addMenu(main->menu(QString::fromLatin1(TFrmMain::MenuTaskListColumns)));

    m_qTaskFolders = std::make_unique<TOvQueryDataSet>(db->tr_r());
    m_qTaskFolders->setObjectName(QStringLiteral("qTaskFolders"));
    m_groups = std::make_unique<TOvTaskGroupCtrl>();
    m_groups->setObjectName(QStringLiteral("TaskGroupCtrl"));
    prepare(*m_groups, *m_qTaskFolders, TFrmMain::PageTaskList);
    m_groups->setSessionSettingsKey(services.sessionKey);
    m_folderTree = new TOvTreeList;
    m_folderTree->setObjectName(QStringLiteral("tlTaskFolders"));
    if (TOvDockPanel *panel = main->dockPanel(QString::fromLatin1(TFrmMain::PanelTaskGroups))) {
        panel->setContent(m_folderTree);
        m_groups->setDockPanel(panel);
    }
    m_groups->attachTaskTree(m_folderTree);
    m_groups->treeHelper().setPopupMenu(main->menu(QString::fromLatin1(TFrmMain::MenuTaskGroups)));
    m_groups->setFilterSet(m_listFilters.get());
    m_groups->setLinkedGrid(m_grid);
    bind(*m_groups, GroupActions, int(std::size(GroupActions)));
    TOvTaskGroupCtrl *groups = m_groups.get();
    m_list->setParentProvider([groups] { return groups->focusedID(); });

    // Task tree.
    m_qTaskTree = std::make_unique<TOvQueryDataSet>(db->tr_r());
    m_qTaskTree->setObjectName(QStringLiteral("qTaskTree"));
    m_tree = std::make_unique<TOvTreeViewCtrl>();
    prepare(*m_tree, *m_qTaskTree, TFrmMain::PageTaskTree);
    m_tree->setFilterManager(m_treeFilters.get());
    m_tree->setSessionSettingsKey(services.sessionKey);
    m_treeList = new TOvTreeList;
    m_treeList->setObjectName(QStringLiteral("tlTaskTree"));
    main->setPageView(TFrmMain::PageTaskTree, m_treeList);
    m_tree->attachTaskTree(m_treeList);
    m_tree->setCustomFields(services.customFields);
    m_tree->setStatusMenu(main->menu(QString::fromLatin1(TFrmMain::MenuTaskTreeChangeStatus)));
    m_tree->setWorkflowMenu(main->menu(QString::fromLatin1(TFrmMain::MenuWorkflowNewTask)));
    m_tree->treeHelper().setPopupMenu(main->menu(QString::fromLatin1(TFrmMain::MenuTaskTree)));
    m_tree->treeHelper().setHeaderMenu(main->menu(QString::fromLatin1(TFrmMain::MenuTreeHeader)));
    bind(*m_tree, TreeActions, int(std::size(TreeActions)));
    m_treeColumns = std::make_unique<TDBTreeListColumnMenuCtrl>(m_treeList);
    m_treeColumns->addMenu(main->menu(QString::fromLatin1(TFrmMain::MenuTaskTreeColumns)));

    // The calendar.
    m_qCalendar = std::make_unique<TOvQueryDataSet>(db->tr_r());
    m_qCalendar->setObjectName(QStringLiteral("qCalendar"));
    m_qCalendarResource = std::make_unique<TOvQueryDataSet>(db->tr_r());
    m_qCalendarResource->setObjectName(QStringLiteral("qCalendarResource"));
    m_calendar = std::make_unique<TOvCalendarViewCtrl>();
    prepare(*m_calendar, *m_qCalendar, TFrmMain::PageCalendar);
    loadCalendar();

    // The calendar's folder panel.
    m_qTaskFoldersCV = std::make_unique<TOvQueryDataSet>(db->tr_r());
    m_qTaskFoldersCV->setObjectName(QStringLiteral("qTaskFolders_CV"));
    m_calendarGroups = std::make_unique<TOvTaskGroupCtrl>();
    m_calendarGroups->setObjectName(QStringLiteral("TaskGroupCtrl_CV"));
    prepare(*m_calendarGroups, *m_qTaskFoldersCV, TFrmMain::PageCalendar);
    m_calendarGroups->setSessionSettingsKey(services.sessionKey);
    m_folderTreeCV = new TOvTreeList;
    m_folderTreeCV->setObjectName(QStringLiteral("tlTaskFolders_CV"));
    if (TOvDockPanel *panel = main->dockPanel(QString::fromLatin1(TFrmMain::PanelTaskGroupsCalendar))) {
        panel->setContent(m_folderTreeCV);
        m_calendarGroups->setDockPanel(panel);
    }
    m_calendarGroups->attachTaskTree(m_folderTreeCV);
    m_calendarGroups->treeHelper().setPopupMenu(
        main->menu(QString::fromLatin1(TFrmMain::MenuTaskGroupsCalendar)));
    m_calendarGroups->setFilterSet(m_calendarFilters.get());
    bind(*m_calendarGroups, CalendarGroupActions, int(std::size(CalendarGroupActions)));
    TOvTaskGroupCtrl *calendarGroups = m_calendarGroups.get();
    m_calendar->setParentProvider([calendarGroups] { return calendarGroups->focusedID(); });

    // The page change moves the shared commands to the page's view.
    auto pageTarget = [main](int page, TOvBaseTaskViewCtrl &ctrl, TOvPageCommandTarget::TViewKind kind,
                             QWidget *widget) {
        TOvViewCtrlPageTarget *target = main->setPageController(page, ctrl, kind, true);
        if (!target)
            return;
        target->setViewWidget(widget);
        TOvBaseTaskViewCtrl *c = &ctrl;
        target->setFocusedIdSource([c] { return c->focusedID(); });
        target->setFocusAnnouncer([c] { c->announceFocusedTask(); });
    };
    pageTarget(TFrmMain::PageTaskList, *m_list, TOvPageCommandTarget::GridView, m_grid);
    pageTarget(TFrmMain::PageTaskTree, *m_tree, TOvPageCommandTarget::TreeView, m_treeList);
    pageTarget(TFrmMain::PageCalendar, *m_calendar, TOvPageCommandTarget::SchedulerView, m_scheduler);
    connect(main, &TFrmMain::pageChanged, this, &TOvTaskViewsLoader::onPageChanged);

    // A drop on a tree moves once the drag is over: the window hands the tree back later.
    const std::pair<TOvBaseTaskTreeViewCtrl *, TOvTreeList *> trees[] = {
        {m_groups.get(), m_folderTree}, {m_tree.get(), m_treeList}, {m_calendarGroups.get(), m_folderTreeCV}};
    for (const auto &[ctrl, widget] : trees) {
        QPointer<TOvTreeList> guarded(widget);
        ctrl->setPendingMovePoster([main, guarded] {
            if (guarded)
                main->postTreeDrop(guarded);
        });
    }
    main->setTreeDropHandler([this](QWidget *widget) {
        try {
            if (widget == m_folderTree && m_groups)
                m_groups->runPendingMove();
            else if (widget == m_treeList && m_tree)
                m_tree->runPendingMove();
            else if (widget == m_folderTreeCV && m_calendarGroups)
                m_calendarGroups->runPendingMove();
        } catch (const std::exception &error) {
            if (m_tree)
                m_tree->reportError(error);
        }
    });

    // Their layouts live in the window's placement file.
    for (TOvBaseTaskViewCtrl *ctrl : std::initializer_list<TOvBaseTaskViewCtrl *>{
             m_list.get(), m_groups.get(), m_tree.get(), m_calendar.get(), m_calendarGroups.get()}) {
        QPointer<TOvBaseTaskViewCtrl> guarded(ctrl);
        main->addLayoutParticipant(
            [guarded](QSettings &file) {
                if (guarded)
                    guarded->saveLayout(file);
            },
            [guarded](QSettings &file) {
                if (guarded)
                    guarded->restoreLayout(file);
            });
    }
    applySettings();
}

void TOvTaskViewsLoader::loadCalendar()
{
    TFrmMain *main = m_services.main;
    m_calendar->setResourceDataSet(m_qCalendarResource.get());
    m_calendar->setFilterManager(m_calendarFilters.get());
    m_scheduler = new TOvSchedulerView;
    m_scheduler->setObjectName(QStringLiteral("CalendarScheduler"));
    main->setPageView(TFrmMain::PageCalendar, m_scheduler);
    m_calendar->attachScheduler(m_scheduler);
    m_dateNavigator = new TOvDateNavigator;
    m_dateNavigator->setObjectName(QStringLiteral("DateNavigator"));
    // The navigator shows fewer months in a short panel, so it never makes the window taller
    // than a small screen.
    if (TOvDockPanel *panel = main->dockPanel(QString::fromLatin1(TFrmMain::PanelDateNavigator)))
        panel->setContent(m_dateNavigator);
    m_calendar->setDateNavigator(m_dateNavigator);
    m_calendar->setCustomFields(m_services.customFields);
    m_calendar->setStatusMenu(main->menu(QString::fromLatin1(TFrmMain::MenuCalendarChangeStatus)));
    m_calendar->setWorkflowMenu(main->menu(QString::fromLatin1(TFrmMain::MenuWorkflowNewTask)));
    m_calendar->calendarHelper().setPopupMenu(main->menu(QString::fromLatin1(TFrmMain::MenuCalendarEvent)));
    m_calendar->setContextMenus(main->menu(QString::fromLatin1(TFrmMain::MenuCalendarEmpty)),
                                main->menu(QString::fromLatin1(TFrmMain::MenuCalendarTimeRuler)));
    m_calendar->setTimeGridScaleMenu(main->menu(QStringLiteral("pmTimeGridScale")));
    bind(*m_calendar, CalendarActions, int(std::size(CalendarActions)));
}

void TOvTaskViewsLoader::start()
{
    if (m_connectFilter && m_services.main)
        m_connectFilter(m_services.main->currentPage());
    for (TOvBaseTaskViewCtrl *ctrl : std::initializer_list<TOvBaseTaskViewCtrl *>{
             m_list.get(), m_groups.get(), m_tree.get(), m_calendar.get(), m_calendarGroups.get()}) {
        if (!ctrl)
            continue;
        ctrl->setSuspended(false);
        if (m_services.main)
            ctrl->pageChanged(m_services.main->currentPage());
        ctrl->refresh();
    }
}

void TOvTaskViewsLoader::onPageChanged(int page)
{
    if (m_connectFilter)
        m_connectFilter(page);
    for (TOvBaseTaskViewCtrl *ctrl : std::initializer_list<TOvBaseTaskViewCtrl *>{
             m_list.get(), m_groups.get(), m_tree.get(), m_calendar.get(), m_calendarGroups.get()}) {
        if (ctrl)
            ctrl->pageChanged(page);
    }
}

void TOvTaskViewsLoader::userChanged(qint64 userId, const QString &sessionKey)
{
    m_services.userId = userId;
    m_services.sessionKey = sessionKey;
    for (TOvBaseTaskViewCtrl *ctrl : std::initializer_list<TOvBaseTaskViewCtrl *>{
             m_list.get(), m_groups.get(), m_tree.get(), m_calendar.get(), m_calendarGroups.get()}) {
        if (!ctrl)
            continue;
        ctrl->setCurrentUserId(userId);
        if (auto *treeCtrl = qobject_cast<TOvBaseTaskTreeViewCtrl *>(ctrl))
            treeCtrl->setSessionSettingsKey(sessionKey);
        ctrl->refresh();
    }
}

void TOvTaskViewsLoader::applySettings()
{
    const TOvAppPropertiesMng *settings = m_services.settings;
    if (!settings)
        return;
    const int stored = settings->overdueTaskColor();
    // Stored as 0x00BBGGRR.
    const QColor overdue(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
    const bool plain = settings->value(TOvSetting::ViewNoteAsPlainText).toBool();
    for (TOvBaseTaskViewCtrl *ctrl :
         std::initializer_list<TOvBaseTaskViewCtrl *>{m_list.get(), m_tree.get()}) {
        if (!ctrl)
            continue;
        ctrl->setOverdueHighlight(settings->highlightOverdueTask(), overdue);
        ctrl->setNoteAsPlainText(plain);
    }
    if (m_grid)
        m_grid->setPreviewRichText(!plain);
    if (m_treeList)
        m_treeList->setPreviewRichText(!plain);
    if (m_list)
        m_list->refresh();
    if (m_tree)
        m_tree->refresh();
}

void TOvTaskViewsLoader::unload()
{
    if (m_editors) {
        TOvBaseTaskViewCtrl::setDefaultEditorFactory({});
        m_editors.reset();
    }
    if (m_services.main) {
        disconnect(m_services.main, nullptr, this, nullptr);
        m_services.main->setTreeDropHandler({});
    }
    m_connectFilter = {};
    m_sharedFilter = nullptr;
    m_listColumns.reset();
    m_treeColumns.reset();
    m_calendarGroups.reset();
    m_calendar.reset();
    m_tree.reset();
    m_groups.reset();
    m_list.reset();
    m_services.main = nullptr;
}
