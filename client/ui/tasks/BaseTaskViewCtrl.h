#pragma once

#include "ui/framework/BaseTGViewCtrl.h"
#include "ui/framework/OvCommandCodes.h"

#include <QDateTime>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QDropEvent;
class TNotifyLogCtrl;
class TOvCustomFiledsCtrl;
class TOvStatusManager;
class Tdm_db;

// Item types of the task hierarchy (column task_type).
namespace OvTaskType {
enum : int
{
    Group = 1,
    Task = 2,
    CalendarEvent = 3,
    Todo = 4
};
} // namespace OvTaskType

// What every task view shares: the access-rights condition of its query, the announcement of
// the focused task once the focus stops moving, status changes, priority steps, moves between
// groups, deletion of whole sub-trees, roll-up of recurring tasks, the note and custom field
// columns and the choice of editor by item type.
class TOvBaseTaskViewCtrl : public TOvBaseTGViewCtrl
{
    Q_OBJECT

public:
    // The six priority levels, lowest first.
    static const QList<int> &priorityLevels();
    // "Lowest" ... "Urgent" for a level, empty for another value.
    static QString priorityName(int priority);
    // The level one step up (+1) or down (-1) from the stored priority, or nothing at either
    // end. A value that is no level counts as the top level when positive, else the lowest.
    static std::optional<int> steppedPriority(int current, int direction);

    // Messages.
    static const QString NoDeleteRightsText;
    static const QString NoCreateRightsText;
    static const QString NoMoveRightsText;
    static const QString NoEditRightsText;
    static const QString TaskNotFoundText;
    static const QString DeleteBusyText;
    static constexpr int FocusDelayMs = 500;
    // The event another part posts to find a task in the views.
    static constexpr int FindTaskEvent = 49;

    // The editor of an item type (1 group, 2 task, 3 calendar event, 4 to-do) opened on this
    // view; without one the New, Edit and Duplicate commands open nothing.
    using TEditorFactory =
        std::function<std::unique_ptr<TOvRecordEditor>(int itemType, TOvBaseTaskViewCtrl &view)>;
    // The factory every task view uses unless it has its own.
    static void setDefaultEditorFactory(TEditorFactory factory);
    void setEditorFactory(TEditorFactory factory) { m_editorFactory = std::move(factory); }
    // The parent group another controller offers for a new item (-1 none).
    using TParentProvider = std::function<qint64()>;

    explicit TOvBaseTaskViewCtrl(QObject *parent = nullptr);
    ~TOvBaseTaskViewCtrl() override;

    // Collaborators --------------------------------------------------------------------------
    Tdm_db *dataModule() const { return m_dm; }
    void setDataModule(Tdm_db *dm) { m_dm = dm; }
    TNotifyLogCtrl *changeLog() const { return m_changeLog; }
    void setChangeLog(TNotifyLogCtrl *writer) { m_changeLog = writer; }
    TOvStatusManager *statusManager() const { return m_statusManager; }
    void setStatusManager(TOvStatusManager *manager) { m_statusManager = manager; }
    // The "Change Status" sub-menu, rebuilt each time it opens.
    QMenu *statusMenu() const { return m_statusMenu; }
    void setStatusMenu(QMenu *menu);
    // The menu of workflows whose items start a new task in a workflow (tag = workflow id).
    QMenu *workflowMenu() const { return m_workflowMenu; }
    void setWorkflowMenu(QMenu *menu);
    // The custom field definitions: one column per field (rebuilt at once).
    TOvCustomFiledsCtrl *customFields() const { return m_customFields; }
    void setCustomFields(TOvCustomFiledsCtrl *fields);
    void setParentProvider(TParentProvider provider) { m_parentProvider = std::move(provider); }

    // Options of the settings.
    bool noteAsPlainText() const { return m_noteAsPlainText; }
    void setNoteAsPlainText(bool on) { m_noteAsPlainText = on; }
    void setOverdueHighlight(bool on, const QColor &color)
    {
        m_highlightOverdue = on;
        m_overdueColor = color;
    }
    bool highlightOverdue() const { return m_highlightOverdue; }
    QColor overdueColor() const { return m_overdueColor; }
    // The clock of the overdue and time-left rules (tests set it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    // Focus announcement ----------------------------------------------------------------------
    bool focusNotifyEnabled() const { return m_focusNotify; }
    void setFocusNotifyEnabled(bool on) { m_focusNotify = on; }
    QTimer &focusTimer() { return m_focusTimer; }
    qint64 pendingFocusedId() const { return m_pendingFocusedId; }
    // Posts the focused task now (what the page change does).
    void announceFocusedTask();

    // Operations ------------------------------------------------------------------------------
    // Moves items under another group; true when the batch ran (or there was nothing to do).
    bool moveTasks(qint64 newParentId, const QList<qint64> &ids);
    // One priority step of a task; current < 0 reads the stored value. True when written.
    bool changePriority(qint64 taskId, int direction, int current = -1);
    // Sets a status on tasks; the ids changed.
    QList<qint64> changeStatus(qint64 statusId, const QList<qint64> &ids);
    // Creates the next occurrence of a recurring task; its id, or -1.
    qint64 rollUp(qint64 taskId);
    // Every id below the given ones, themselves included, that the user may delete; refused is
    // set when one was refused.
    QList<qint64> deletableSubtree(const QList<qint64> &ids, bool *refused);

    // Virtual operations ------------------------------------------------------------------------
    virtual QWidget *widgetControl() const { return nullptr; }
    virtual qint64 workflowForNew() const { return m_workflowForNew; }
    virtual qint64 parentForNew();
    // The dates of a new item: an all-day range ends at the midnight after its last day.
    struct TDatesForNew
    {
        QDateTime start;
        QDateTime finish;
        bool allDay = false;
    };
    virtual std::optional<TDatesForNew> datesForNew() const { return {}; }
    virtual qint64 resourceForNew() const { return 1; }
    virtual void buildStatusMenu();
    virtual void statusMenuClicked(qint64 statusId);
    virtual void actionNewTaskExecute();
    virtual void actionNewTaskUpdate(TOvCommandState &state);
    virtual void actionManualSortingExecute() {}
    virtual void actionManualSortingUpdate(TOvCommandState &state) { state.enabled = false; }
    virtual void actionPriorityUpExecute();
    virtual void actionPriorityUpUpdate(TOvCommandState &state);
    virtual void actionPriorityDownExecute();
    virtual void actionPriorityDownUpdate(TOvCommandState &state);
    virtual void actionChangeStatusExecute();
    virtual void actionChangeStatusUpdate(TOvCommandState &state);
    virtual void actionRollUpExecute();
    virtual void actionRollUpUpdate(TOvCommandState &state);
    virtual int focusedItemType();
    virtual int focusedPriority();
    virtual void focusTimerFired();
    virtual bool isManualSorting() const { return false; }
    // The item type whose editor opens for the focused record.
    virtual int editorItemType();

    // Framework operations ---------------------------------------------------------------------
    int deletedEventCode() const override { return 6; }
    bool wantsEvent(const TOvEvent &event) const override;
    void eventReceived(const TOvEvent &event) override;
    void eventsBegin() override;
    void eventsEnd() override;
    void userChanged() override;
    void buildWhere() override;
    bool editRecord(qint64 &id, bool duplicate) override;
    void focusedChanged() override;
    void buildDeleteSQL(const QList<qint64> &ids) override;
    QString deleteConfirmationText() const override;
    std::unique_ptr<TOvRecordEditor> createEditor() override;
    void doubleClick() override;
    void hyperlinkClicked(const QString &columnName, const QVariant &value) override;
    bool swapOrder(qint64 a, qint64 b) override;

    // The grid or tree list a drag comes from: the drag's source, else the widget the drag's
    // data names; null when neither is known.
    static QWidget *dragSourceWidget(const QDropEvent *event);

    // The value of a row field by name in a row of the tree (its fields in source order).
    QVariant treeRowValue(const QVariantList &row, const QString &fieldName) const;
    // Whether a row is overdue by the highlight rule.
    bool isOverdue(const QVariant &complete, const QVariant &isHaveDateTime, const QVariant &endDate,
                   const QVariant &isHaveDueDate, const QVariant &dueDate) const;

protected:
    // The view's dataset select (without placeholders) and the fields it adds.
    virtual void buildFieldList();
    // Hands the dataset the narrowed selects of its questions and the visibility as a condition
    // tested after ordering (see TOvQueryDataSet).
    void prepareDataSetQuestions();
    TSQLQueryData dataSetSelect() override;
    // Whether the select reads the item view with its key and parent fields.
    bool readsItems(const TSQLQueryData &select) const;
    // Whether the select is the unfiltered task list over the item view, the list whose rows
    // nearly all pass the type and deletion flags.
    bool isWholeTaskList(const TSQLQueryData &select) const;
    // Writes the list's type and deletion flags so that the engine keeps them off their index:
    // on the whole list that index is read to its end (a bitmap of every task) before the first
    // row comes, while the rows themselves pass the flags almost all.
    void keepFlagsOffIndex(TSQLQueryData &select) const;
    // "(select result from SP_CHECK_TASK_VISIBILITY(user,view.key))=1"
    QString visibilityCondition() const;
    // The value of a field in the query model's view name.
    QString viewName() const;
    bool checkRight(const char *procedure, qint64 taskId);
    bool checkParentForTask(qint64 taskId, qint64 parentId);
    QVariant readScalar(const QString &sql, const QVariantMap &params);
    // Posts events in one batch.
    void postEvents(const QList<std::pair<int, qint64>> &events);
    // After a successful move on a tree view: select the moved items again.
    virtual void afterMove(const QList<qint64> &ids) { Q_UNUSED(ids); }
    // Announces what the timer holds.
    void postFocus(qint64 id);
    // Joins the value tables of the custom fields, and adds and removes their columns in the
    // attached widget.
    virtual void rebuildCustomFieldColumns();
    // Reads the fields looked up row by row in other tables (names, counts, the assignees'
    // text, custom field values) only while a column of the attached widget shows, sorts,
    // groups or filters by them; the others come as nulls. Without a widget every field is read.
    void leaveOutUnusedLookups();
    void viewColumnsChanged() override;
    // Runs the editor for a new item of a type with the workflow preselected.
    void newItem(int itemType, qint64 workflowId = -1);

private:
    void subscribeTaskEvents();
    // The fields (upper case) named by the attached widget's shown, sorted, grouped and
    // filtered columns, with the fields they sort by; nothing without a widget.
    std::optional<QSet<QString>> fieldsInUse() const;

    Tdm_db *m_dm = nullptr;
    TNotifyLogCtrl *m_changeLog = nullptr;
    TOvStatusManager *m_statusManager = nullptr;
    TOvCustomFiledsCtrl *m_customFields = nullptr;
    QPointer<QMenu> m_statusMenu;
    QPointer<QMenu> m_workflowMenu;
    QMetaObject::Connection m_statusMenuConnection;
    QMetaObject::Connection m_workflowMenuConnection;
    qint64 m_workflowForNew = -1;
    bool m_focusNotify = true;
    QTimer m_focusTimer;
    qint64 m_pendingFocusedId = -1;
    TParentProvider m_parentProvider;
    TEditorFactory m_editorFactory;
    int m_editorType = OvTaskType::Task;
    bool m_noteAsPlainText = false;
    // The looked-up fields the last select left out, and whether a refresh that reads a
    // newly needed one is queued.
    QSet<QString> m_lookupsLeftOut;
    bool m_lookupRefreshQueued = false;
    bool m_highlightOverdue = false;
    QColor m_overdueColor;
    std::function<QDateTime()> m_clock;
    qint64 m_findTaskId = -1;
};
