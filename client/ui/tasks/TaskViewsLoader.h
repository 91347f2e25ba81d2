#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QSettings;
class TFrmMain;
class TGridColumnMenuCtrl;
class TDBTreeListColumnMenuCtrl;
class TNotifyLogCtrl;
class TOvAppPropertiesMng;
class TOvBaseTaskViewCtrl;
class TOvCalendarViewCtrl;
class TOvDateNavigator;
class TOvSchedulerView;
class TOvCustomFiledsCtrl;
class TOvEventManager;
class TOvFilterConditionFactory_Concrete;
class TOvFilterEventsProxy_ToEvent;
class TOvFilterManager;
class TOvGridView;
class TOvQueryDataSet;
class TOvStatusManager;
class TOvTaskGridViewCtrl;
class TOvTaskGroupCtrl;
class TOvTreeList;
class TOvTreeViewCtrl;
class TOvDialogs;
class TOvItemEditorFactory;
class TOvRecordEditor;
class TOvSession;
class Tdm_db;

// Creates the task views of the main window at start-up: the task list with its folder panel,
// the task tree and the calendar's folder panel, their datasets, widgets and filter sets, and
// binds them to the window's actions, menus, hosts and layout file.
class TOvTaskViewsLoader : public QObject
{
    Q_OBJECT

public:
    struct TServices
    {
        Tdm_db *db = nullptr;
        TFrmMain *main = nullptr;
        TOvEventManager *events = nullptr;
        TOvDialogs *dialogs = nullptr;
        TOvStatusManager *statuses = nullptr;
        TNotifyLogCtrl *changeLog = nullptr;
        TOvCustomFiledsCtrl *customFields = nullptr;
        TOvAppPropertiesMng *settings = nullptr;
        const TOvSession *session = nullptr; // without it the views open no editor
        qint64 userId = 0;
        QString sessionKey; // section of the per-database, per-user state
    };

    explicit TOvTaskViewsLoader(QObject *parent = nullptr);
    ~TOvTaskViewsLoader() override;

    // Creates, attaches and binds everything; the views refresh when their page shows.
    void load(const TServices &services);
    // Releases the views (held back from refreshing) and refreshes those of the current page.
    void start();
    // After a change of user or settings.
    void userChanged(qint64 userId, const QString &sessionKey);
    void applySettings();
    // Lets the controllers go while the database and the window still exist.
    void unload();

    TOvTaskGridViewCtrl *taskList() const { return m_list.get(); }
    TOvTreeViewCtrl *taskTree() const { return m_tree.get(); }
    TOvTaskGroupCtrl *taskGroups() const { return m_groups.get(); }
    TOvTaskGroupCtrl *calendarGroups() const { return m_calendarGroups.get(); }
    TOvCalendarViewCtrl *calendar() const { return m_calendar.get(); }
    TOvFilterManager *filterSet(int page) const;
    // The filter of the filter panels in place of the views' own filter sets: the task list,
    // the task tree and both folder panels act on it; connectPage runs on a page change before
    // the page's views refresh.
    void setSharedFilter(TOvFilterManager *filter, std::function<void(int page)> connectPage);
    // The task view of a task page (none for the calendar until it has one).
    TOvBaseTaskViewCtrl *pageView(int page) const;

    // The editor of an item type opened on a view: what the view offers a new item, its change
    // log and the attachment size limit of the settings.
    std::unique_ptr<TOvRecordEditor> createEditor(int itemType, TOvBaseTaskViewCtrl &view) const;
    // Opens the editor of whatever item taskId is; true when it was saved. A record that is gone
    // says so and opens nothing.
    bool editTask(qint64 taskId);

private:
    void bind(TOvBaseTaskViewCtrl &ctrl, const std::pair<const char *, int> *actions, int count);
    void onPageChanged(int page);
    void loadCalendar();

    TServices m_services;
    TOvFilterManager *m_sharedFilter = nullptr;
    std::function<void(int)> m_connectFilter;
    std::unique_ptr<TOvItemEditorFactory> m_editors;
    std::unique_ptr<TOvFilterConditionFactory_Concrete> m_factory;
    std::unique_ptr<TOvFilterEventsProxy_ToEvent> m_filterEvents;
    std::unique_ptr<TOvFilterManager> m_listFilters;
    std::unique_ptr<TOvFilterManager> m_treeFilters;
    std::unique_ptr<TOvFilterManager> m_calendarFilters;
    std::unique_ptr<TOvQueryDataSet> m_qTaskList;
    std::unique_ptr<TOvQueryDataSet> m_qTaskTree;
    std::unique_ptr<TOvQueryDataSet> m_qTaskFolders;
    std::unique_ptr<TOvQueryDataSet> m_qTaskFoldersCV;
    QPointer<TOvGridView> m_grid;
    QPointer<TOvTreeList> m_treeList;
    QPointer<TOvTreeList> m_folderTree;
    QPointer<TOvTreeList> m_folderTreeCV;
    std::unique_ptr<TOvTaskGridViewCtrl> m_list;
    std::unique_ptr<TOvTaskGroupCtrl> m_groups;
    std::unique_ptr<TOvTreeViewCtrl> m_tree;
    std::unique_ptr<TOvTaskGroupCtrl> m_calendarGroups;
    std::unique_ptr<TOvQueryDataSet> m_qCalendar;
    std::unique_ptr<TOvQueryDataSet> m_qCalendarResource;
    QPointer<TOvSchedulerView> m_scheduler;
    QPointer<TOvDateNavigator> m_dateNavigator;
    std::unique_ptr<TOvCalendarViewCtrl> m_calendar;
    std::unique_ptr<TGridColumnMenuCtrl> m_listColumns;
    std::unique_ptr<TDBTreeListColumnMenuCtrl> m_treeColumns;
};
