#include "ui/tasks/BaseTaskViewCtrl.h"

#include "ui/tasks/TaskColumns.h"

#include "data/OvPermissions.h"
#include "domain/attachments/OvAttachmentStore.h"

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/dm_dm_u.h"
#include "domain/customfields/CFTypes.h"
#include "domain/customfields/CustomFields.h"
#include "domain/customfields/OvCustomFiledsCtrl.h"
#include "domain/filter/OvFilter.h"
#include "domain/filter/OvFilterConditions.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "domain/sql/SQLQueryData.h"
#include "domain/workflow/OvChangeStatusRun.h"
#include "domain/workflow/OvWorkflow.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "ui/framework/BaseViewCtrlHelper.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/framework/OvQueryTreeSource.h"
#include "ui/framework/TreeViewCtrlHelper.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/tree/OvTreeList.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>

#include <cmath>

const QString TOvBaseTaskViewCtrl::NoDeleteRightsText =
    QStringLiteral("You don't have privileges to delete the selected tasks.");
const QString TOvBaseTaskViewCtrl::NoCreateRightsText =
    QStringLiteral("You don't have privileges to create task here.");
const QString TOvBaseTaskViewCtrl::NoMoveRightsText =
    QStringLiteral("You don't have privileges to edit or move some selected task(s).");
const QString TOvBaseTaskViewCtrl::NoEditRightsText =
    QStringLiteral("You don't have privileges to edit this task.");
const QString TOvBaseTaskViewCtrl::TaskNotFoundText =
    QStringLiteral("The task is not found.\nIt might have been hidden by one of the applied filters.");
const QString TOvBaseTaskViewCtrl::DeleteBusyText = QStringLiteral("Collecting data to delete tasks(%1 %)");

namespace {
TOvBaseTaskViewCtrl::TEditorFactory &defaultEditorFactory()
{
    static TOvBaseTaskViewCtrl::TEditorFactory factory;
    return factory;
}

// Ids of our own lists as SQL text: numbers only.
QString joinIds(const QList<qint64> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}
} // namespace

// Static rules ---------------------------------------------------------------------------------

const QList<int> &TOvBaseTaskViewCtrl::priorityLevels()
{
    static const QList<int> levels{100, 300, 500, 700, 900, 1000};
    return levels;
}

QString TOvBaseTaskViewCtrl::priorityName(int priority)
{
    switch (priority) {
    case 100:
        return QStringLiteral("Lowest");
    case 300:
        return QStringLiteral("Low");
    case 500:
        return QStringLiteral("Normal");
    case 700:
        return QStringLiteral("High");
    case 900:
        return QStringLiteral("Highest");
    case 1000:
        return QStringLiteral("Urgent");
    default:
        return {};
    }
}

std::optional<int> TOvBaseTaskViewCtrl::steppedPriority(int current, int direction)
{
    const QList<int> &levels = priorityLevels();
    int index = int(levels.indexOf(current));
    if (index < 0)
        index = current > 0 ? int(levels.size()) - 1 : 0;
    const int next = index + (direction > 0 ? 1 : -1);
    if (next < 0 || next >= levels.size())
        return std::nullopt;
    return levels.at(next);
}

void TOvBaseTaskViewCtrl::setDefaultEditorFactory(TEditorFactory factory)
{
    defaultEditorFactory() = std::move(factory);
}

// Construction ---------------------------------------------------------------------------------

TOvBaseTaskViewCtrl::TOvBaseTaskViewCtrl(QObject *parent) : TOvBaseTGViewCtrl(parent)
{
    queryData().setTable(QStringLiteral("tasks"));
    queryData().setView(QStringLiteral("mv_tasks"));
    queryData().hardWhereItems().setValue(QStringLiteral("is_delete"), QStringLiteral("is_delete=0"));
    userChanged();
    buildFieldList();
    setReorderEventCode(OvEventCode::ManualOrderChanged);
    subscribeTaskEvents();

    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(FocusDelayMs);
    connect(&m_focusTimer, &QTimer::timeout, this, [this] {
        try {
            focusTimerFired();
        } catch (const std::exception &error) {
            reportError(error);
        }
    });

    using namespace OvCommandCode;
    registerCommand(
        NewTask, [this](TOvCommandState &s) { actionNewTaskUpdate(s); }, [this] { actionNewTaskExecute(); });
    registerCommand(
        FollowSort, [this](TOvCommandState &s) { actionManualSortingUpdate(s); },
        [this] { actionManualSortingExecute(); });
    registerCommand(
        PriorityUp, [this](TOvCommandState &s) { actionPriorityUpUpdate(s); },
        [this] { actionPriorityUpExecute(); });
    registerCommand(
        PriorityDown, [this](TOvCommandState &s) { actionPriorityDownUpdate(s); },
        [this] { actionPriorityDownExecute(); });
    registerCommand(
        ChangeStatus, [this](TOvCommandState &s) { actionChangeStatusUpdate(s); },
        [this] { actionChangeStatusExecute(); });
    registerCommand(
        RollUpRecurrence, [this](TOvCommandState &s) { actionRollUpUpdate(s); },
        [this] { actionRollUpExecute(); });
}

TOvBaseTaskViewCtrl::~TOvBaseTaskViewCtrl()
{
    if (m_statusMenu)
        disconnect(m_statusMenuConnection);
    if (m_workflowMenu)
        disconnect(m_workflowMenuConnection);
}

void TOvBaseTaskViewCtrl::subscribeTaskEvents()
{
    for (int code = 1; code <= 49; ++code)
        subscribe(code);
    for (int code : {8, 31, 32, 34, 39, 40, 48, 49})
        unsubscribe(code);
}

void TOvBaseTaskViewCtrl::setStatusMenu(QMenu *menu)
{
    if (m_statusMenu)
        disconnect(m_statusMenuConnection);
    m_statusMenu = menu;
    if (menu)
        m_statusMenuConnection = connect(menu, &QMenu::aboutToShow, this, [this] { buildStatusMenu(); });
}

void TOvBaseTaskViewCtrl::setWorkflowMenu(QMenu *menu)
{
    if (m_workflowMenu)
        disconnect(m_workflowMenuConnection);
    m_workflowMenu = menu;
    if (menu)
        m_workflowMenuConnection = connect(menu, &QMenu::triggered, this, [this](QAction *action) {
            if (!isActive() || !dataSet())
                return;
            try {
                newItem(OvTaskType::Task, action->data().toLongLong());
            } catch (const std::exception &error) {
                reportError(error);
            }
        });
}

void TOvBaseTaskViewCtrl::setCustomFields(TOvCustomFiledsCtrl *fields)
{
    m_customFields = fields;
    rebuildCustomFieldColumns();
}

// Query ---------------------------------------------------------------------------------------

QString TOvBaseTaskViewCtrl::viewName() const
{
    return const_cast<TOvBaseTaskViewCtrl *>(this)->queryData().view();
}

QString TOvBaseTaskViewCtrl::visibilityCondition() const
{
    const QString view = viewName();
    // The task views read items: their rights come from the ancestor table, one lookup per
    // ancestor, instead of a procedure call per row. Other views keep the procedure.
    if (view.compare(QLatin1String("mv_tasks"), Qt::CaseInsensitive) == 0)
        return TOvPermissions::visibilityCondition(currentUserId(), m_dm ? m_dm->rootTaskId() : -1,
                                                   view + QStringLiteral(".ID"),
                                                   view + QStringLiteral(".ID_PARENT"));
    return QStringLiteral("(select result from SP_CHECK_TASK_VISIBILITY(%1,%2.%3))=1")
        .arg(QString::number(currentUserId()), view, keyFieldName());
}

void TOvBaseTaskViewCtrl::userChanged()
{
    queryData().hardWhereItems().setValue(QStringLiteral("TASK_VISIBILITY"), visibilityCondition());
}

void TOvBaseTaskViewCtrl::buildFieldList()
{
    static const char *const Fields[] = {"ID",
                                         "ID_PARENT",
                                         "NAME",
                                         "PRIORITY",
                                         "DUE_DATE",
                                         "DUE_DATE_VAL",
                                         "DONE",
                                         "COMPLETE",
                                         "ID_OWNER",
                                         "BEGIN_DATE",
                                         "END_DATE",
                                         "BEGIN_DATE_VAL",
                                         "END_DATE_VAL",
                                         "ID_FL_OWNER",
                                         "DISP_PARENT",
                                         "DISP_OWNER",
                                         "DISP_FL_OWNER",
                                         "DISP_STATUS",
                                         "SUBTASK_COUNT",
                                         "TASK_TYPE",
                                         "ID_STATUS",
                                         "IS_HAVE_DUEDATE",
                                         "IS_ALL_DAY_TASK",
                                         "ID_EVENT",
                                         "IS_HAVE_DATETIME",
                                         "FOLLOW",
                                         "IS_PRIVATE",
                                         "ASSIGNED_STR",
                                         "IS_DELETE",
                                         "IS_HAVEREMINDER",
                                         "CREATED_DATE",
                                         "LAST_MODIFIED_DATE",
                                         "STATUS_FOLLOW",
                                         "ESTIMATED_TIME",
                                         "ACTUAL_TIME",
                                         "GUID",
                                         "TASK_NUMBER",
                                         "INFO_CODE",
                                         "IS_DRAFT_MODE",
                                         "ATTACHMENT_URL",
                                         "DEPARTMENT_STR",
                                         "IS_RECURRENCE"};
    TSQLQueryData &query = queryData();
    query.clearFields();
    for (const char *field : Fields)
        query.setField(QString::fromLatin1(field), QStringLiteral("1"));
    // The note travels only while the preview line shows it.
    bool preview = false;
    if (const TOvGridView *g = grid())
        preview = g->isPreviewVisible();
    else if (const TOvTreeList *t = tree())
        preview = t->isPreviewVisible();
    const QString view = query.view();
    query.setField(QStringLiteral("TIMELEFT"),
                   QStringLiteral("iif(%1.due_date is not null and coalesce(%1.complete,0)<100,"
                                  "cast(cast(%1.due_date as date)+1 as timestamp)-current_timestamp,null)")
                       .arg(view));
    if (!preview)
        query.setField(QStringLiteral("NOTE"), QStringLiteral("(select data from get_blob_null)"));
    else if (m_noteAsPlainText)
        query.setField(QStringLiteral("NOTE"), view + QStringLiteral(".note_plain"));
    else
        query.setField(QStringLiteral("NOTE"), view + QStringLiteral(".note"));
}

void TOvBaseTaskViewCtrl::buildWhere()
{
    userChanged();
    buildFieldList();
    rebuildCustomFieldColumns();
    TOvBaseTGViewCtrl::buildWhere();
    // After the filter's condition is in: a custom field it names keeps its join.
    leaveOutUnusedLookups();
    prepareDataSetQuestions();
}

namespace {
// The fields of the item view (and of the trees' selects) that cost a lookup in another table
// for every row read.
const char *const LookedUpFields[] = {"DISP_PARENT",    "DISP_OWNER",          "DISP_FL_OWNER",
                                      "DISP_STATUS",    "SUBTASK_COUNT",       "ID_EVENT",
                                      "ASSIGNED_STR",   "LAST_MODIFIED_DATE",  "STATUS_FOLLOW",
                                      "INFO_CODE",      "IS_DRAFT_MODE",       "ATTACHMENT_URL",
                                      "DEPARTMENT_STR", "SUBTASK_COUNT_CLEAR", "SUBTASK_COUNT_CLEAR_ALL"};

template <typename TView> void collectFieldsInUse(const TView &view, QSet<QString> &fields)
{
    QSet<QString> columns;
    for (const QString &name : view.columnNames())
        if (view.isColumnVisible(name))
            columns.insert(name);
    for (const TOvColumnSort &sort : view.sortColumns())
        columns.insert(sort.columnName);
    for (const QString &name : std::as_const(columns)) {
        const TOvGridColumn column = view.column(name);
        fields.insert(column.fieldName.toUpper());
        // The status column sorts (and groups) by the status's place in its workflow.
        if (!column.sortFieldName.isEmpty())
            fields.insert(column.sortFieldName.toUpper());
    }
}
} // namespace

std::optional<QSet<QString>> TOvBaseTaskViewCtrl::fieldsInUse() const
{
    QSet<QString> fields;
    if (const TOvGridView *g = grid()) {
        collectFieldsInUse(*g, fields);
        for (const QString &name : g->groupColumns()) {
            const TOvGridColumn column = g->column(name);
            fields.insert(column.fieldName.toUpper());
            fields.insert(column.sortFieldName.toUpper());
        }
        for (const TOvColumnFilter &filter : g->columnFilters())
            fields.insert(filter.fieldName.toUpper());
    } else if (const TOvTreeList *t = tree()) {
        collectFieldsInUse(*t, fields);
    } else {
        return std::nullopt;
    }
    // What the queries order by on their own (a mapped sort field included).
    const TSQLQueryData &query = const_cast<TOvBaseTaskViewCtrl *>(this)->queryData();
    for (const QString &field : QSet<QString>(fields))
        fields.insert(query.processOrderByFieldName(field).toUpper());
    return fields;
}

void TOvBaseTaskViewCtrl::leaveOutUnusedLookups()
{
    m_lookupsLeftOut.clear();
    const std::optional<QSet<QString>> used = fieldsInUse();
    if (!used)
        return;
    TSQLQueryData &query = queryData();
    for (const char *field : LookedUpFields) {
        const QString name = QString::fromLatin1(field);
        if (query.getField(name).isEmpty() || used->contains(name))
            continue;
        query.setField(name, QStringLiteral("0"));
        m_lookupsLeftOut.insert(name);
    }
    // A custom field's value comes through a join of its value table ("CFT_<id>"): a hidden
    // column is not joined unless a condition names the table.
    const QString conditions = query.where() + QLatin1Char(' ') + query.hardWhere();
    const TOvNameValueList joins = query.joins();
    const QLatin1String joinPrefix("CFT_");
    for (int i = 0; i < joins.count(); ++i) {
        const QString &alias = joins.nameAt(i);
        if (!alias.startsWith(joinPrefix, Qt::CaseInsensitive))
            continue;
        const QString field = QStringLiteral("CF_") + alias.mid(joinPrefix.size());
        if (used->contains(field.toUpper()) ||
            conditions.contains(alias + QLatin1Char('.'), Qt::CaseInsensitive))
            continue;
        query.setJoin(alias, QString());
        query.setField(field, QStringLiteral("0"));
        m_lookupsLeftOut.insert(field.toUpper());
    }
}

void TOvBaseTaskViewCtrl::viewColumnsChanged()
{
    if (m_lookupsLeftOut.isEmpty() || m_lookupRefreshQueued || !refreshedOnce())
        return;
    const std::optional<QSet<QString>> used = fieldsInUse();
    if (!used || !used->intersects(m_lookupsLeftOut))
        return;
    // A column now shows a field the rows were read without: read them again, once the widget
    // has finished the change.
    m_lookupRefreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_lookupRefreshQueued = false;
            try {
                refresh();
            } catch (const std::exception &error) {
                reportError(error);
            }
        },
        Qt::QueuedConnection);
}

bool TOvBaseTaskViewCtrl::readsItems(const TSQLQueryData &select) const
{
    return viewName().compare(QLatin1String("mv_tasks"), Qt::CaseInsensitive) == 0 &&
           !select.getField(QStringLiteral("ID")).isEmpty() &&
           !select.getField(QStringLiteral("ID_PARENT")).isEmpty();
}

bool TOvBaseTaskViewCtrl::isWholeTaskList(const TSQLQueryData &select) const
{
    const TOvNameValueList &fixed = select.hardWhereItems();
    return readsItems(select) && select.where().isEmpty() &&
           fixed.contains(QStringLiteral("TASK_VISIBILITY")) &&
           fixed.value(QStringLiteral("task_type")) == QLatin1String("task_type=2") &&
           fixed.value(QStringLiteral("is_delete")) == QLatin1String("is_delete=0");
}

void TOvBaseTaskViewCtrl::keepFlagsOffIndex(TSQLQueryData &select) const
{
    const QString view = viewName();
    TOvNameValueList &fixed = select.hardWhereItems();
    fixed.setValue(QStringLiteral("is_delete"), view + QStringLiteral(".is_delete+0=0"));
    fixed.setValue(QStringLiteral("task_type"), view + QStringLiteral(".task_type+0=2"));
}

TSQLQueryData TOvBaseTaskViewCtrl::dataSetSelect()
{
    TSQLQueryData select = TOvBaseTGViewCtrl::dataSetSelect();
    if (isWholeTaskList(select))
        keepFlagsOffIndex(select);
    return select;
}

void TOvBaseTaskViewCtrl::prepareDataSetQuestions()
{
    TOvQueryDataSet *set = dataSet();
    if (!set)
        return;
    TSQLQueryData select = queryData();
    select.setOrderBy(QString());
    const QString view = viewName();
    const bool items = readsItems(select);
    const qint64 root = m_dm ? m_dm->rootTaskId() : -1;
    const bool wholeList = isWholeTaskList(select);

    // The questions over every row of the unfiltered task list (count, sums, groups) decide the
    // visibility of each parent once. A filter leaves few rows to check, row by row.
    TSQLQueryData questions = select;
    if (wholeList) {
        keepFlagsOffIndex(questions);
        TOvNameValueList &fixed = questions.hardWhereItems();
        fixed.setValue(QStringLiteral("TASK_VISIBILITY"),
                       TOvPermissions::ownViewRight(currentUserId(), view + QStringLiteral(".ID")));
        questions.setJoin(
            QStringLiteral("TASK_VISIBILITY"),
            TOvPermissions::visibleParentsJoin(currentUserId(), root, view + QStringLiteral(".ID_PARENT")));
    }
    set->setFieldSelect([questions](const QStringList &fields) {
        TSQLQueryData narrow = questions;
        narrow.clearFields();
        for (const QString &field : fields) {
            const QString code = questions.getField(field);
            // A field the list does not name on its own (a "*" select): the whole select.
            if (code.isEmpty())
                return QString();
            narrow.setField(field, code);
        }
        return narrow.text();
    });
    if (!items) {
        set->setLateCondition({}, {});
        return;
    }
    TSQLQueryData unchecked = select;
    if (wholeList)
        keepFlagsOffIndex(unchecked);
    unchecked.hardWhereItems().remove(QStringLiteral("TASK_VISIBILITY"));
    const QString alias = TOvQueryDataSet::LateAlias;
    set->setLateCondition(unchecked.text(), TOvPermissions::visibilityCondition(
                                                currentUserId(), root, alias + QStringLiteral(".\"ID\""),
                                                alias + QStringLiteral(".\"ID_PARENT\"")));
}

void TOvBaseTaskViewCtrl::rebuildCustomFieldColumns()
{
    TSQLQueryData &query = queryData();
    // Joins are the custom fields' only; they are made anew from the definitions.
    query.clearJoins();
    const bool isTree = tree() != nullptr;
    const QString prefix = isTree ? QStringLiteral("TVColumn_CF_") : QStringLiteral("GVColumn_CF_");
    QStringList wanted;
    const TCFManager *manager = m_customFields ? &m_customFields->manager() : nullptr;
    const QString viewKey = query.view() + QLatin1Char('.') + keyFieldName();
    for (int i = 0; manager && i < manager->fieldCount(); ++i) {
        const TCFField *field = manager->fieldAt(i);
        bool numeric = false;
        const qint64 id = field->numericId(&numeric);
        const QString table = CFTypes::valueTable(field->kind());
        // Only numeric ids and known tables reach the SQL text.
        if (!numeric || table.isEmpty())
            continue;
        const QString n = QString::number(id);
        query.setJoin(QStringLiteral("CFT_") + n,
                      QStringLiteral("left join %1 CFT_%2 on CFT_%2.id_task=%3 and CFT_%2.id_cf=%2")
                          .arg(table, n, viewKey));
        query.setField(QStringLiteral("CF_") + n, QStringLiteral("CFT_%1.val").arg(n));

        const QString name = prefix + n;
        wanted.append(name);
        const bool exists = isTree ? tree()->hasColumn(name) : (grid() && grid()->hasColumn(name));
        if (!grid() && !isTree)
            continue;
        TOvGridColumn column =
            exists ? (isTree ? tree()->column(name) : grid()->column(name)) : TOvGridColumn();
        column.name = name;
        column.fieldName = QStringLiteral("CF_") + n;
        column.caption = field->title();
        column.tag = int(id);
        column.headerAlignment = Qt::AlignCenter;
        const int kind = field->kind();
        column.alignment =
            kind >= cfkDate && kind <= cfkDateTime ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
        column.width = kind == cfkString ? 160 : 100;
        OvTaskColumns::fitCaption(column);
        column.allowGrouping = field->grouping();
        column.allowFiltering =
            field->filtering() && (kind == cfkDate || kind == cfkDateTime || kind == cfkList);
        column.groupByDate = kind == cfkDateTime;
        if (!exists)
            column.visible = field->active();
        column.valueList.clear();
        if (kind == cfkList) {
            column.kind = TOvCellKind::ImageCombo;
            for (int item = 0; item < field->listItemCount(); ++item) {
                const TCFFieldArrayItem &entry = field->listItem(item);
                column.valueList.append(
                    {entry.intValue(), entry.title,
                     entry.bitmap.isNull() ? QIcon() : QIcon(QPixmap::fromImage(entry.bitmap))});
            }
        }
        const QString fieldId = field->id();
        TOvCustomFiledsCtrl *fields = m_customFields;
        column.displayText = [fields, fieldId](const QVariant &value) {
            const TCFField *f = fields ? fields->manager().findField(fieldId) : nullptr;
            // The change log quotes texts; a cell shows them as they are.
            if (!f || f->kind() == cfkString)
                return value.toString();
            return f->displayText(value);
        };
        if (isTree) {
            exists ? tree()->updateColumn(column) : tree()->addColumn(column);
        } else {
            if (exists) {
                // A column grouped by a field that no longer groups is ungrouped and shown.
                if (!column.allowGrouping && grid()->groupColumns().contains(name)) {
                    grid()->ungroupColumn(name);
                    column.visible = true;
                }
                grid()->updateColumn(column);
            } else {
                grid()->addColumn(column);
            }
        }
    }
    // Columns of fields that are gone.
    const QStringList names =
        isTree ? tree()->columnNames() : (grid() ? grid()->columnNames() : QStringList());
    for (const QString &name : names) {
        if (name.startsWith(prefix) && !wanted.contains(name)) {
            if (isTree)
                tree()->removeColumn(name);
            else
                grid()->removeColumn(name);
        }
    }
}

// Events --------------------------------------------------------------------------------------

bool TOvBaseTaskViewCtrl::wantsEvent(const TOvEvent &event) const
{
    return TOvBaseTGViewCtrl::wantsEvent(event);
}

void TOvBaseTaskViewCtrl::eventsBegin()
{
    m_findTaskId = -1;
    TOvBaseTGViewCtrl::eventsBegin();
}

void TOvBaseTaskViewCtrl::eventReceived(const TOvEvent &event)
{
    if (event.code == FindTaskEvent)
        m_findTaskId = event.value;
    if (!eventSeen() && wantsEvent(event)) {
        switch (event.code) {
        case 4:
        case 5:
        case 7:
        case 9:
        case 11:
        case 12:
            if (event.value > 0)
                setFocusAfterRefresh(event.value);
            break;
        default:
            break;
        }
    }
    TOvBaseTGViewCtrl::eventReceived(event);
}

void TOvBaseTaskViewCtrl::eventsEnd()
{
    TOvBaseTGViewCtrl::eventsEnd();
    const qint64 findId = m_findTaskId;
    m_findTaskId = -1;
    if (findId <= 0 || !m_focusNotify || activePageIndex() < 0 || activePageIndex() != currentPageIndex())
        return;
    clearGridSelection();
    locate(findId);
    if (focusedID() != findId)
        dialogs().information(TaskNotFoundText);
}

// Focus announcement ---------------------------------------------------------------------------

void TOvBaseTaskViewCtrl::focusedChanged()
{
    TOvBaseTGViewCtrl::focusedChanged();
    if (!m_focusNotify)
        return;
    m_pendingFocusedId = focusedID();
    m_focusTimer.start();
}

void TOvBaseTaskViewCtrl::focusTimerFired()
{
    m_focusTimer.stop();
    postFocus(m_pendingFocusedId);
}

void TOvBaseTaskViewCtrl::announceFocusedTask()
{
    m_focusTimer.stop();
    postFocus(focusedID());
}

void TOvBaseTaskViewCtrl::postFocus(qint64 id)
{
    TOvEventManager *bus = eventManager();
    if (!bus)
        return;
    const bool isTask = id > 0 && focusedID() == id && focusedItemType() == OvTaskType::Task;
    TOvEventBatch batch(*bus);
    bus->post(OvEventCode::TaskFocusSettled, isTask ? id : -1);
    bus->post(OvEventCode::RecordFocusSettled, id);
}

// Rights and small reads -----------------------------------------------------------------------

QVariant TOvBaseTaskViewCtrl::readScalar(const QString &sql, const QVariantMap &params)
{
    TFbQuery *read = queryRead();
    if (!read)
        return {};
    return TFbQuery::scalar(read->transaction(), sql, params);
}

bool TOvBaseTaskViewCtrl::checkRight(const char *procedure, qint64 taskId)
{
    if (m_dm) {
        const QByteArray name(procedure);
        if (name == "SP_CHECK_CREATE")
            return TOvPermissions(*m_dm).checkCreate(taskId, currentUserId());
        if (name == "SP_CHECK_EDITABLE")
            return TOvPermissions(*m_dm).checkEditable(taskId, currentUserId());
        if (name == "SP_CHECK_DELETE")
            return TOvPermissions(*m_dm).checkDelete(taskId, currentUserId());
    }
    return readScalar(
               QStringLiteral("select result from %1(:id_task, :id_user)").arg(QLatin1String(procedure)),
               {{QStringLiteral("id_task"), taskId}, {QStringLiteral("id_user"), currentUserId()}})
               .toInt() == 1;
}

bool TOvBaseTaskViewCtrl::checkParentForTask(qint64 taskId, qint64 parentId)
{
    if (m_dm)
        return TOvPermissions(*m_dm).checkParentForTask(taskId, parentId);
    return readScalar(QStringLiteral("select result from SP_CHECK_PARENT_FOR_TASK(:t, :p)"),
                      {{QStringLiteral("t"), taskId}, {QStringLiteral("p"), parentId}})
               .toInt() == 1;
}

void TOvBaseTaskViewCtrl::postEvents(const QList<std::pair<int, qint64>> &events)
{
    TOvEventManager *bus = eventManager();
    if (!bus || events.isEmpty())
        return;
    TOvEventBatch batch(*bus);
    for (const auto &[code, id] : events)
        bus->post(quint8(code), id);
}

int TOvBaseTaskViewCtrl::focusedItemType()
{
    if (focusedID() <= 0)
        return 0;
    return focusedValue(QStringLiteral("TASK_TYPE")).toInt();
}

int TOvBaseTaskViewCtrl::focusedPriority()
{
    return focusedValue(QStringLiteral("PRIORITY")).toInt();
}

QVariant TOvBaseTaskViewCtrl::treeRowValue(const QVariantList &row, const QString &fieldName) const
{
    const TTreeViewCtrlHelper *helper = const_cast<TOvBaseTaskViewCtrl *>(this)->tree()
                                            ? &const_cast<TOvBaseTaskViewCtrl *>(this)->treeHelper()
                                            : nullptr;
    if (!helper || !helper->source())
        return {};
    const QList<TOvFieldInfo> fields = helper->source()->fields();
    for (int i = 0; i < fields.size() && i < row.size(); ++i) {
        if (fields.at(i).name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return row.at(i);
    }
    return {};
}

bool TOvBaseTaskViewCtrl::isOverdue(const QVariant &complete, const QVariant &isHaveDateTime,
                                    const QVariant &endDate, const QVariant &isHaveDueDate,
                                    const QVariant &dueDate) const
{
    if (complete.toDouble() >= 100)
        return false;
    const QDateTime current = now();
    if (isHaveDateTime.toInt() == 1 && endDate.isValid() && !endDate.isNull() &&
        endDate.toDateTime() < current)
        return true;
    return isHaveDueDate.toInt() == 1 && dueDate.isValid() && !dueDate.isNull() &&
           dueDate.toDateTime() < current;
}

QWidget *TOvBaseTaskViewCtrl::dragSourceWidget(const QDropEvent *event)
{
    if (!event)
        return nullptr;
    for (QObject *o = event->source(); o; o = o->parent()) {
        if (qobject_cast<TOvTreeList *>(o) || qobject_cast<TOvGridView *>(o))
            return static_cast<QWidget *>(o);
    }
    const QString name = TOvDragKeys::sourceName(event->mimeData());
    if (name.isEmpty())
        return nullptr;
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (widget->objectName() == name &&
            (qobject_cast<TOvTreeList *>(widget) || qobject_cast<TOvGridView *>(widget)))
            return widget;
    }
    return nullptr;
}

// New, editors -----------------------------------------------------------------------------------

qint64 TOvBaseTaskViewCtrl::parentForNew()
{
    if (TOvFilterManager *filters = filterManager()) {
        if (auto *condition = dynamic_cast<TOvFilterCondition_Array *>(
                filters->workItem().findCondition(QStringLiteral("id_parent")))) {
            if (!condition->values().isEmpty())
                return condition->values().constFirst().toLongLong();
        }
    }
    if (m_parentProvider) {
        const qint64 id = m_parentProvider();
        if (id > 0 && id != rootTaskId())
            return id;
    }
    return -1;
}

int TOvBaseTaskViewCtrl::editorItemType()
{
    const int type = focusedItemType();
    return type > 0 ? type : OvTaskType::Task;
}

std::unique_ptr<TOvRecordEditor> TOvBaseTaskViewCtrl::createEditor()
{
    const TEditorFactory &factory = m_editorFactory ? m_editorFactory : defaultEditorFactory();
    if (!factory)
        return {};
    return factory(m_editorType, *this);
}

bool TOvBaseTaskViewCtrl::editRecord(qint64 &id, bool duplicate)
{
    if (id <= 0)
        return TOvBaseViewCtrl::editRecord(id, duplicate);
    // An existing item opens (or is copied) in the editor of its own type, whatever the view's.
    const int typeBefore = m_editorType;
    const QVariant type = readScalar(QStringLiteral("select task_type from tasks where id = :id"),
                                     {{QStringLiteral("id"), id}});
    if (type.isValid() && !type.isNull())
        m_editorType = type.toInt();
    const bool saved = TOvBaseViewCtrl::editRecord(id, duplicate);
    m_editorType = typeBefore;
    return saved;
}

void TOvBaseTaskViewCtrl::newItem(int itemType, qint64 workflowId)
{
    const int typeBefore = m_editorType;
    const qint64 workflowBefore = m_workflowForNew;
    m_editorType = itemType;
    m_workflowForNew = workflowId;
    struct TRestore
    {
        TOvBaseTaskViewCtrl &ctrl;
        int type;
        qint64 workflow;
        ~TRestore()
        {
            ctrl.m_editorType = type;
            ctrl.m_workflowForNew = workflow;
        }
    } restore{*this, typeBefore, workflowBefore};
    qint64 id = 0;
    if (editRecord(id, false) && id > 0) {
        clearGridSelection();
        locate(id);
    }
}

void TOvBaseTaskViewCtrl::actionNewTaskExecute()
{
    newItem(OvTaskType::Task);
}

void TOvBaseTaskViewCtrl::actionNewTaskUpdate(TOvCommandState &state)
{
    state.enabled = dataSet() != nullptr;
}

void TOvBaseTaskViewCtrl::doubleClick()
{
    TBaseViewCtrlHelper *helper = attachedHelper();
    if (!helper)
        return;
    if (helper->isOverRecord()) {
        if (getAction(OvCommandCode::Edit))
            runAction(OvCommandCode::Edit);
    } else if (helper->isOverEmptyArea()) {
        if (getAction(OvCommandCode::NewTask))
            runAction(OvCommandCode::NewTask);
        else
            actionNewTaskExecute();
    }
}

void TOvBaseTaskViewCtrl::hyperlinkClicked(const QString &columnName, const QVariant &value)
{
    Q_UNUSED(columnName);
    const qint64 taskId = focusedID();
    if (!m_dm || taskId <= 0 || value.toString().isEmpty())
        return;
    const QVariant attachment =
        readScalar(QStringLiteral("select id_attachment from GET_ATTACHMENT_URL(:id_task, 1)"),
                   {{QStringLiteral("id_task"), taskId}});
    if (attachment.isValid() && !attachment.isNull())
        TOvAttachmentStore(*m_dm).openAttachment(attachment.toLongLong());
}

// Status -------------------------------------------------------------------------------------------

void TOvBaseTaskViewCtrl::buildStatusMenu()
{
    if (!m_statusMenu)
        return;
    m_statusMenu->clear();
    if (!m_statusManager)
        return;
    std::function<void(QMenu *, const QList<TOvMenuEntry> &)> fill = [&](QMenu *menu,
                                                                         const QList<TOvMenuEntry> &entries) {
        for (const TOvMenuEntry &entry : entries) {
            if (!entry.children.isEmpty()) {
                fill(menu->addMenu(entry.caption), entry.children);
                continue;
            }
            QAction *action = menu->addAction(QIcon(QPixmap::fromImage(entry.glyph)), entry.caption);
            const qint64 statusId = entry.tag;
            connect(action, &QAction::triggered, this, [this, statusId] {
                try {
                    statusMenuClicked(statusId);
                } catch (const std::exception &error) {
                    reportError(error);
                }
            });
        }
    };
    fill(m_statusMenu, m_statusManager->changeStatusMenu());
}

void TOvBaseTaskViewCtrl::statusMenuClicked(qint64 statusId)
{
    collectSelection(true);
    changeStatus(statusId, selection());
}

QList<qint64> TOvBaseTaskViewCtrl::changeStatus(qint64 statusId, const QList<qint64> &ids)
{
    if (!m_dm || ids.isEmpty())
        return {};
    sqlBatch().clear();
    TOvChangeStatusRun run(*m_dm, currentUserId(), dialogs());
    run.setEvents(eventManager());
    run.setChangeLog(m_changeLog);
    return run.run(statusId, ids).changed;
}

void TOvBaseTaskViewCtrl::actionChangeStatusExecute()
{
    if (m_statusMenu)
        m_statusMenu->popup(QCursor::pos());
}

void TOvBaseTaskViewCtrl::actionChangeStatusUpdate(TOvCommandState &state)
{
    state.enabled = m_statusMenu && queryRead() && focusedItemType() == OvTaskType::Task;
}

// Priority -------------------------------------------------------------------------------------------

bool TOvBaseTaskViewCtrl::changePriority(qint64 taskId, int direction, int current)
{
    if (taskId <= 0)
        return false;
    if (current < 0)
        current = readScalar(QStringLiteral("select priority from tasks where id=:id"),
                             {{QStringLiteral("id"), taskId}})
                      .toInt();
    const std::optional<int> next = steppedPriority(current, direction);
    if (!next)
        return false;
    sqlBatch().clear();
    sqlBatch().append(QStringLiteral("update tasks set priority=%1 where id=%2").arg(*next).arg(taskId));
    if (m_changeLog) {
        m_changeLog->clearChanges();
        m_changeLog->comparePriority(current, *next);
        m_changeLog->writeChangeLog(taskId, sqlBatch(), -1);
    }
    if (!executeSQLBatch())
        return false;
    postEvents({{OvEventCode::TaskChanged, taskId}});
    locate(taskId);
    return true;
}

void TOvBaseTaskViewCtrl::actionPriorityUpExecute()
{
    changePriority(focusedID(), +1, focusedPriority());
}

void TOvBaseTaskViewCtrl::actionPriorityUpUpdate(TOvCommandState &state)
{
    state.enabled = focusedItemType() == OvTaskType::Task && focusedPriority() < 1000;
}

void TOvBaseTaskViewCtrl::actionPriorityDownExecute()
{
    changePriority(focusedID(), -1, focusedPriority());
}

void TOvBaseTaskViewCtrl::actionPriorityDownUpdate(TOvCommandState &state)
{
    state.enabled = focusedItemType() == OvTaskType::Task && focusedPriority() > 100;
}

// Roll up ------------------------------------------------------------------------------------------

qint64 TOvBaseTaskViewCtrl::rollUp(qint64 taskId)
{
    if (!m_dm || taskId <= 0)
        return -1;
    TFbTransaction &transaction = m_dm->tr_w();
    const bool own = !transaction.isActive();
    if (own)
        transaction.start();
    qint64 created = -1;
    try {
        TFbQuery read(transaction);
        read.prepare(
            QStringLiteral("select is_recurrence,recurrence,begin_date,end_date from tasks where id=:id"));
        read.setParam(QStringLiteral("id"), taskId);
        read.execute();
        if (!read.next() || read.value(0).toInt() != 1) {
            read.close();
            if (own)
                transaction.rollback();
            return -1;
        }
        const QByteArray pattern = read.value(1).toByteArray();
        const QDateTime begin = read.value(2).toDateTime();
        const QDateTime end = read.value(3).toDateTime();
        read.close();
        created = TOvChangeStatusRun::duplicateNextOccurrence(transaction, taskId, currentUserId(), pattern,
                                                              begin, end);
        if (own)
            transaction.commit();
    } catch (...) {
        if (own)
            transaction.forceRollback();
        throw;
    }
    QList<std::pair<int, qint64>> events{{OvEventCode::TaskChanged, taskId}};
    if (created > 0)
        events.append({OvEventCode::TaskCreated, created});
    postEvents(events);
    return created > 0 ? created : -1;
}

void TOvBaseTaskViewCtrl::actionRollUpExecute()
{
    rollUp(focusedID());
}

void TOvBaseTaskViewCtrl::actionRollUpUpdate(TOvCommandState &state)
{
    state.enabled = focusedID() >= 0 && focusedValue(QStringLiteral("IS_RECURRENCE")).toInt() == 1;
}

// Delete --------------------------------------------------------------------------------------------

QString TOvBaseTaskViewCtrl::deleteConfirmationText() const
{
    auto *self = const_cast<TOvBaseTaskViewCtrl *>(this);
    const int count = int(self->selection().size());
    if (self->focusedItemType() == OvTaskType::Task || self->focusedItemType() == 0)
        return QStringLiteral("Are you sure you want to delete all(%1) selected task(s)?").arg(count);
    return QStringLiteral("Are you sure you want to delete all(%1) selected task group(s)?\nAll tasks will "
                          "be removed too!")
        .arg(count);
}

QList<qint64> TOvBaseTaskViewCtrl::deletableSubtree(const QList<qint64> &ids, bool *refused)
{
    if (refused)
        *refused = false;
    QList<qint64> found;
    TFbQuery *read = queryRead();
    if (!read || ids.isEmpty())
        return found;
    TFbQuery query(read->transaction());
    auto collect = [&] {
        while (query.next())
            found.append(query.value(0).toLongLong());
        query.close();
    };
    if (ids.size() < 1000) {
        query.prepare(QStringLiteral("select distinct id_slave from task_tree_cnt where id_parent in (%1)")
                          .arg(joinIds(ids)));
        query.execute();
        collect();
    } else {
        query.prepare(QStringLiteral("select id_slave from task_tree_cnt where id_parent=:id_parent"));
        for (qint64 id : ids) {
            query.setParam(QStringLiteral("id_parent"), id);
            query.execute();
            collect();
        }
    }
    QList<qint64> allowed;
    for (qint64 id : std::as_const(found)) {
        if (allowed.contains(id))
            continue;
        if (checkRight("SP_CHECK_DELETE", id))
            allowed.append(id);
        else if (refused)
            *refused = true;
    }
    return allowed;
}

void TOvBaseTaskViewCtrl::buildDeleteSQL(const QList<qint64> &selected)
{
    // The root is no item: selected with others in a folder panel it is left alone, or the whole
    // tree below it would go.
    QList<qint64> ids = selected;
    ids.removeAll(rootTaskId());
    bool refused = false;
    const QList<qint64> items = deletableSubtree(ids, &refused);
    if (refused)
        dialogs().information(NoDeleteRightsText);
    const bool busy = items.size() > 20;
    if (busy)
        dialogs().showBusy(DeleteBusyText.arg(0));
    try {
        for (int i = 0; i < items.size(); ++i) {
            const qint64 id = items.at(i);
            if (m_changeLog) {
                m_changeLog->clearChanges();
                m_changeLog->addGlobalChange(QStringLiteral("Task has been deleted"));
                m_changeLog->writeChangeLog(id, sqlBatch(), -1);
            }
            sqlBatch().append(QStringLiteral("EXECUTE PROCEDURE SP_MARK_TASK_AS_DELETE(%1)").arg(id));
            if (busy && (i + 1) % 10 == 0)
                dialogs().updateBusy(
                    DeleteBusyText.arg(std::lround(100.0 * double(i + 1) / double(items.size()))));
        }
    } catch (...) {
        if (busy)
            dialogs().hideBusy();
        throw;
    }
    if (busy)
        dialogs().hideBusy();
}

// Moves ---------------------------------------------------------------------------------------------

bool TOvBaseTaskViewCtrl::moveTasks(qint64 newParentId, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return true;
    if (!checkRight("SP_CHECK_CREATE", newParentId)) {
        dialogs().information(NoCreateRightsText);
        return false;
    }
    TFbQuery *read = queryRead();
    if (!read)
        return false;
    const QString newName = readScalar(QStringLiteral("select name from tasks where id=:id_parent"),
                                       {{QStringLiteral("id_parent"), newParentId}})
                                .toString();
    const qint64 root = rootTaskId();
    sqlBatch().clear();
    bool refused = false;
    TFbQuery parentQuery(read->transaction());
    parentQuery.prepare(QStringLiteral("select T.name,T.id from tasks T where T.id=(select T1.id_parent from "
                                       "tasks T1 where T1.id=:id_task)"));
    for (qint64 id : ids) {
        if (id == root)
            continue;
        parentQuery.setParam(QStringLiteral("id_task"), id);
        parentQuery.execute();
        QString oldName;
        qint64 oldParent = -1;
        if (parentQuery.next()) {
            oldName = parentQuery.value(0).toString();
            oldParent = parentQuery.value(1).toLongLong();
        }
        parentQuery.close();
        if (!checkRight("SP_CHECK_EDITABLE", id) ||
            (oldParent > 0 && !checkRight("SP_CHECK_DELETE", oldParent))) {
            refused = true;
            continue;
        }
        if (!checkParentForTask(id, newParentId))
            continue;
        sqlBatch().append(
            QStringLiteral("update tasks set id_parent=%1 where id=%2").arg(newParentId).arg(id));
        if (m_changeLog) {
            m_changeLog->clearChanges();
            m_changeLog->compareParent(oldParent, newParentId, oldName, newName);
            m_changeLog->writeChangeLog(id, sqlBatch(), -1);
        }
    }
    if (refused)
        dialogs().information(NoMoveRightsText);
    if (sqlBatch().isEmpty())
        return !refused;
    if (!executeSQLBatch())
        return false;
    QList<std::pair<int, qint64>> events;
    for (qint64 id : ids)
        events.append({OvEventCode::TaskChanged, id});
    postEvents(events);
    afterMove(ids);
    return true;
}

bool TOvBaseTaskViewCtrl::swapOrder(qint64 a, qint64 b)
{
    if (a <= 0 || b <= 0)
        return false;
    if (!checkRight("SP_CHECK_EDITABLE", a) || !checkRight("SP_CHECK_EDITABLE", b)) {
        dialogs().information(NoEditRightsText);
        return false;
    }
    return TOvBaseTGViewCtrl::swapOrder(a, b);
}
