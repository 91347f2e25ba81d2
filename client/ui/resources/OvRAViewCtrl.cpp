#include "ui/resources/OvRAViewCtrl.h"

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/OvPermissions.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "domain/calendar/OvCalendarResourceIds.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "ui/framework/OvBaseTGViewDragObject.h"
#include "widgets/grid/OvGridColumn.h"
#include "widgets/grid/OvGridTypes.h"
#include "widgets/grid/OvGridView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QSet>

const QString TOvRAViewCtrl::AssignedColumn = QStringLiteral("GVColumn_IS_ASSIGNED");

namespace {
// Codes the panel reacts to besides those of the resource list.
constexpr int ExtraEventCodes[] = {
    20, 21, 22, OvEventCode::TaskCreated, OvEventCode::TaskChanged, 10, OvEventCode::TaskFocusSettled};
constexpr int TaskItemType = 2;
} // namespace

TOvRAViewCtrl::TOvRAViewCtrl(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session, QObject *parent)
    : TOvResourceViewCtrl(dm, dialogs, session, parent)
{
    setObjectName(QStringLiteral("RAViewCtrl"));
    setActivePageIndex(-1);
    setTaskDepended(true);
    TSQLQueryData &q = queryData();
    q.hardWhereItems().setValue(QStringLiteral("resource_only"), QStringLiteral("is_resource=1"));
    updateQuery();
    for (const int code : ExtraEventCodes)
        subscribe(code);
}

QList<TOvGridColumn> TOvRAViewCtrl::gridColumns()
{
    TOvGridColumn assigned;
    assigned.name = AssignedColumn;
    assigned.fieldName = QStringLiteral("IS_ASSIGNED");
    assigned.caption = QStringLiteral("...");
    assigned.kind = TOvCellKind::Check;
    assigned.alignment = Qt::AlignCenter;
    assigned.headerAlignment = Qt::AlignCenter;
    assigned.width = 32;
    assigned.allowGrouping = false;
    assigned.allowFiltering = false;
    const auto text = [](const QString &field, const QString &caption, int width, bool visible) {
        TOvGridColumn column;
        column.name = QStringLiteral("GVColumn_") + field;
        column.fieldName = field;
        column.caption = caption;
        column.width = width;
        column.visible = visible;
        return column;
    };
    return {assigned,
            text(QStringLiteral("NAME"), QStringLiteral("Name"), 200, true),
            text(QStringLiteral("DEPARTMENT"), QStringLiteral("Department"), 150, true),
            text(QStringLiteral("JOBTITLE"), QStringLiteral("Job title"), 150, true),
            text(QStringLiteral("EMAIL"), QStringLiteral("E-Mail"), 170, false),
            text(QStringLiteral("ADDRESS"), QStringLiteral("Address"), 180, false),
            text(QStringLiteral("PHONE"), QStringLiteral("Phone"), 110, false)};
}

void TOvRAViewCtrl::updateQuery()
{
    TSQLQueryData &q = queryData();
    // The root counts as no task; -1 as a number that no task has.
    const qint64 shown = taskID();
    q.setField(
        QStringLiteral("IS_ASSIGNED"),
        QStringLiteral("(select count(*) from assignments A where A.id_resource=%1.id and A.id_task=%2)")
            .arg(q.view())
            .arg(shown));
    q.hardWhereItems().setValue(QStringLiteral("root_id"),
                                QStringLiteral("%1<>%2").arg(shown).arg(rootTaskId()));
}

void TOvRAViewCtrl::buildWhere()
{
    updateQuery();
    TOvResourceViewCtrl::buildWhere();
}

bool TOvRAViewCtrl::isActive() const
{
    // Unlike the resource list, the panel serves everybody on every page.
    return TOvBaseTGViewCtrl::isActive();
}

bool TOvRAViewCtrl::wantsEvent(const TOvEvent &event) const
{
    if (!isSubscribed(event.code))
        return false;
    if (event.code == OvEventCode::TaskChanged)
        return event.value <= 0 || event.value == taskID();
    if (event.code == OvEventCode::TaskFocusSettled)
        return event.value != taskID();
    return true;
}

void TOvRAViewCtrl::actionNewUpdate(TOvCommandState &state)
{
    TOvResourceViewCtrl::actionNewUpdate(state);
    state.visible = administrator();
}

void TOvRAViewCtrl::actionEditUpdate(TOvCommandState &state)
{
    TOvResourceViewCtrl::actionEditUpdate(state);
    state.visible = administrator();
}

void TOvRAViewCtrl::actionDeleteUpdate(TOvCommandState &state)
{
    TOvResourceViewCtrl::actionDeleteUpdate(state);
    state.visible = administrator();
}

void TOvRAViewCtrl::actionRefreshUpdate(TOvCommandState &state)
{
    TOvBaseTGViewCtrl::actionRefreshUpdate(state);
}

QList<qint64> TOvRAViewCtrl::targetTasks() const
{
    QList<qint64> tasks;
    if (m_taskSelection)
        tasks = m_taskSelection();
    tasks.removeIf([](qint64 id) { return id <= 0; });
    if (tasks.isEmpty() && taskID() > 0)
        tasks.append(taskID());
    return tasks;
}

QList<qint64> TOvRAViewCtrl::targetResources()
{
    collectSelection(false);
    QList<qint64> resources = selection();
    if (resources.isEmpty() && focusedID() > 0)
        resources.append(focusedID());
    return resources;
}

QString TOvRAViewCtrl::resourceName(qint64 id) const
{
    if (TOvQueryDataSet *data = dataSet()) {
        const int row = data->fetchedIndexOf(id);
        if (row >= 0)
            return data->value(row, QStringLiteral("NAME")).toString();
    }
    return TFbQuery::scalar(queryRead()->transaction(),
                            QStringLiteral("select name from resources where id=:id"),
                            {{QStringLiteral("id"), id}})
        .toString();
}

void TOvRAViewCtrl::toggleAssignment()
{
    if (!isActive())
        return;
    const QList<qint64> resources = targetResources();
    if (resources.isEmpty())
        return;
    const bool assign = focusedValue(QStringLiteral("IS_ASSIGNED")).toInt() == 0;
    processAssignment(targetTasks(), resources, assign);
}

void TOvRAViewCtrl::processAssignment(const QList<qint64> &tasks, const QList<qint64> &resources, bool assign)
{
    if (!isConnected())
        return;
    // Only tasks take assignments; of those, only the ones the user may edit.
    QList<qint64> editable;
    bool refused = false;
    TOvPermissions rights(dm());
    for (const qint64 task : tasks) {
        if (editable.contains(task))
            continue;
        const int type =
            TFbQuery::scalar(queryRead()->transaction(),
                             QStringLiteral("select task_type from tasks where id=:id and is_delete=0"),
                             {{QStringLiteral("id"), task}})
                .toInt();
        if (type != TaskItemType)
            continue;
        if (rights.checkEditable(task, currentUserId()))
            editable.append(task);
        else
            refused = true;
    }
    if (refused)
        dialogs().information(QString::fromLatin1(NoRightsText));
    if (editable.isEmpty() || resources.isEmpty())
        return;
    const qint64 focused = focusedID();
    try {
        writeAssignment(editable, resources, assign);
    } catch (const TOvSilentAbort &) {
        return;
    } catch (const std::exception &error) {
        reportError(error);
        return;
    }
    if (focused > 0)
        setFocusAfterRefresh(focused);
    if (TOvEventManager *bus = eventManager()) {
        TOvEventBatch batch(*bus);
        bus->post(OvEventCode::AssignmentsChanged, 0);
    }
}

void TOvRAViewCtrl::writeAssignment(const QList<qint64> &tasks, const QList<qint64> &resources, bool assign)
{
    TFbTransaction &transaction = queryWrite()->transaction();
    const bool own = !transaction.isActive();
    if (own)
        transaction.start();
    sqlBatch().clear();
    try {
        TFbQuery query(transaction);
        for (const qint64 task : tasks) {
            // What the task has now, so that the log names only real changes.
            QSet<qint64> current;
            query.execute(QStringLiteral("select id_resource from assignments where id_task=:id_task"),
                          {{QStringLiteral("id_task"), task}});
            while (query.next())
                current.insert(query.value(0).toLongLong());
            query.close();
            TOvResourceNames changed;
            for (const qint64 resource : resources) {
                if (current.contains(resource) == assign)
                    continue;
                query.execute(QStringLiteral("execute procedure SP_PROCESS_ASSIGNE_RESOURCE(:id_task, "
                                             ":id_resource, :is_assigne)"),
                              {{QStringLiteral("id_task"), task},
                               {QStringLiteral("id_resource"), resource},
                               {QStringLiteral("is_assigne"), assign ? 1 : 0}});
                query.close();
                changed.insert(resource, resourceName(resource));
            }
            if (changed.isEmpty() || !m_changeLog)
                continue;
            m_changeLog->clearChanges();
            if (assign)
                m_changeLog->addAssigned(changed);
            else
                m_changeLog->addUnassigned(changed);
            m_changeLog->writeChangeLog(task, sqlBatch(), -1, changed);
        }
        // The calendar entries of the tasks show their resources.
        for (const qint64 task : tasks) {
            QList<qint64> ids;
            query.execute(QStringLiteral("select id_resource from assignments where id_task=:id_task"),
                          {{QStringLiteral("id_task"), task}});
            while (query.next())
                ids.append(query.value(0).toLongLong());
            query.close();
            query.execute(
                QStringLiteral("execute procedure SP_UPDATE_CE_ASSIGNMENTS(:id_task, :id_ressource)"),
                {{QStringLiteral("id_task"), task},
                 {QStringLiteral("id_ressource"),
                  ids.isEmpty() ? QVariant() : QVariant(TOvCalendarResourceIds::toText(ids))}});
            query.close();
        }
        if (!sqlBatch().isEmpty())
            executeSQLBatch();
        sqlBatch().clear();
        if (own)
            transaction.commit();
    } catch (...) {
        sqlBatch().clear();
        if (own)
            transaction.forceRollback();
        throw;
    }
}

void TOvRAViewCtrl::keyDown(QKeyEvent *event)
{
    if (event && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        toggleAssignment();
        event->accept();
        return;
    }
    TOvResourceViewCtrl::keyDown(event);
}

void TOvRAViewCtrl::checkBoxCellClicked(const QString &columnName)
{
    if (columnName == AssignedColumn)
        toggleAssignment();
}

bool TOvRAViewCtrl::acceptsDrag(const QDropEvent *event, const TOvHitInfo &hit) const
{
    if (!event || !m_dragSource || !isActive() || hit.area != TOvHitInfo::Record || !hit.key.isValid())
        return false;
    // From the task view of the current page: the drag's own source, or the widget the keys
    // say they come from.
    bool fromSource = false;
    for (QObject *o = event->source(); o && !fromSource; o = o->parent())
        fromSource = o == m_dragSource;
    if (!fromSource) {
        const QString name = TOvDragKeys::sourceName(event->mimeData());
        fromSource = !name.isEmpty() && name == m_dragSource->objectName();
    }
    return fromSource && !TOvBaseTGViewDragObject::ids(event->mimeData()).isEmpty();
}

void TOvRAViewCtrl::dragOver(QDragMoveEvent *event, const TOvHitInfo &hit)
{
    if (acceptsDrag(event, hit))
        event->acceptProposedAction();
    else if (event)
        event->ignore();
}

void TOvRAViewCtrl::dragDrop(QDropEvent *event, const TOvHitInfo &hit)
{
    if (!acceptsDrag(event, hit)) {
        if (event)
            event->ignore();
        return;
    }
    const QList<qint64> tasks = TOvBaseTGViewDragObject::ids(event->mimeData());
    event->acceptProposedAction();
    processAssignment(tasks, {hit.key.toLongLong()}, true);
}
