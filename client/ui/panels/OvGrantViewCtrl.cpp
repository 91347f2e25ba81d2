#include "ui/panels/OvGrantViewCtrl.h"

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "widgets/grid/OvGridColumn.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/grid/OvViewModel.h"

#include <QIcon>
#include <QItemSelectionModel>
#include <QPalette>
#include <QTreeView>

namespace {
struct TRightColumn
{
    int right;
    const char *field;
    const char *caption;
};
// In the order the panel shows them.
constexpr TRightColumn RightColumns[] = {
    {TOvGrantViewCtrl::RightView, "G_VIEW", "View"},
    {TOvGrantViewCtrl::RightCreate, "G_CREATE", "Create"},
    {TOvGrantViewCtrl::RightEdit, "G_EDIT", "Edit"},
    {TOvGrantViewCtrl::RightDelete, "G_DELETE", "Delete"},
    {TOvGrantViewCtrl::RightEditGrant, "G_EDITGRANT", "Setting permissions"},
};

const TRightColumn *rightOfColumn(const QString &columnName)
{
    for (const TRightColumn &column : RightColumns) {
        if (columnName == QStringLiteral("GVColumn_") + QLatin1String(column.field))
            return &column;
    }
    return nullptr;
}

const TRightColumn *rightByCode(int right)
{
    for (const TRightColumn &column : RightColumns) {
        if (column.right == right)
            return &column;
    }
    return nullptr;
}

constexpr int ExtraEventCodes[] = {4,
                                   OvEventCode::TaskDatesChanged,
                                   OvEventCode::TaskDeleted,
                                   OvEventCode::RecordFocusSettled,
                                   OvEventCode::RoleCreated,
                                   OvEventCode::RoleChanged,
                                   OvEventCode::RoleDeleted,
                                   OvEventCode::PermissionsChanged};
} // namespace

TOvGrantViewCtrl::TOvGrantViewCtrl(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session,
                                   QObject *parent)
    : TOvBaseTGViewCtrl(parent), m_dm(dm), m_session(session)
{
    setObjectName(QStringLiteral("GrantViewCtrl"));
    setActivePageIndex(-1);
    setDialogs(&dialogs);
    TSQLQueryData &q = queryData();
    q.setTable(QStringLiteral("access_groups"));
    q.setView(QStringLiteral("access_groups"));
    q.clearFields();
    q.setField(QStringLiteral("ID"), QStringLiteral("1"));
    q.setField(QStringLiteral("NAME"), QStringLiteral("1"));
    q.setField(QStringLiteral("IS_DEFAULT"), QStringLiteral("1"));
    q.setOrderBy(QStringLiteral("is_default, name"));
    updateQuery();
    for (const int code : ExtraEventCodes)
        subscribe(code);
    registerCommand(
        CommandByParent, [this](TOvCommandState &state) { byParentUpdate(state); }, [this] { byParent(); });
    registerCommand(
        CommandGrant, [this](TOvCommandState &state) { grantUpdate(state, 1); }, [this] { setGrant(1); });
    registerCommand(
        CommandRevoke, [this](TOvCommandState &state) { grantUpdate(state, 0); }, [this] { setGrant(0); });
}

QString TOvGrantViewCtrl::codeText(int code)
{
    switch (code) {
    case DenyByParent:
        return QStringLiteral("Deny(By Parent)");
    case AllowByParent:
        return QStringLiteral("Allow(By Parent)");
    case Deny:
        return QStringLiteral("Deny");
    case Allow:
        return QStringLiteral("Allow");
    default:
        return {};
    }
}

QString TOvGrantViewCtrl::rightColumn(int right)
{
    const TRightColumn *column = rightByCode(right);
    return column ? QStringLiteral("GVColumn_") + QLatin1String(column->field) : QString();
}

QList<TOvGridColumn> TOvGrantViewCtrl::gridColumns()
{
    // A setting on the item itself in colour; one taken from an ancestor greyed.
    const QIcon allow = QIcon::fromTheme(QStringLiteral("emblem-success"));
    const QIcon deny = QIcon::fromTheme(QStringLiteral("emblem-error"));
    const auto inherited = [](const QIcon &icon) {
        QIcon grey;
        for (const int size : {16, 22, 32})
            grey.addPixmap(icon.pixmap(size, QIcon::Disabled));
        return grey;
    };
    const QList<TOvGridValueItem> codes{{DenyByParent, codeText(DenyByParent), inherited(deny)},
                                        {AllowByParent, codeText(AllowByParent), inherited(allow)},
                                        {Deny, codeText(Deny), deny},
                                        {Allow, codeText(Allow), allow}};
    TOvGridColumn name;
    name.name = QStringLiteral("GVColumn_NAME");
    name.fieldName = QStringLiteral("NAME");
    name.caption = QStringLiteral("Roles");
    name.width = 140;
    name.allowGrouping = false;
    QList<TOvGridColumn> columns{name};
    for (const TRightColumn &right : RightColumns) {
        TOvGridColumn column;
        column.name = QStringLiteral("GVColumn_") + QLatin1String(right.field);
        column.fieldName = QString::fromLatin1(right.field);
        column.caption = QString::fromLatin1(right.caption);
        column.kind = TOvCellKind::ImageCombo;
        column.valueList = codes;
        column.tag = right.right;
        column.width = right.right == RightEditGrant ? 150 : 135;
        column.allowGrouping = false;
        column.allowFiltering = false;
        column.allowSorting = false;
        columns.append(column);
    }
    return columns;
}

void TOvGrantViewCtrl::updateQuery()
{
    TSQLQueryData &q = queryData();
    const QString view = q.view();
    const qint64 item = taskID();
    for (const TRightColumn &right : RightColumns) {
        q.setField(QString::fromLatin1(right.field),
                   QStringLiteral("(select result from sp_calc_access_groups(%1.id,%2,%3))")
                       .arg(view)
                       .arg(item)
                       .arg(right.right));
    }
    q.setField(
        QStringLiteral("AG_FLAG"),
        QStringLiteral("(select count(*) from resource_ag RAG where RAG.id_resource=%1 and RAG.id_ag=%2.id)")
            .arg(currentUserId())
            .arg(view));
    q.hardWhereItems().setValue(QStringLiteral("task_id"), QStringLiteral("%1>-1").arg(item));
    q.hardWhereItems().setValue(QStringLiteral("root_id"),
                                QStringLiteral("%1<>%2").arg(item).arg(rootTaskId()));
}

void TOvGrantViewCtrl::buildWhere()
{
    updateQuery();
    TOvBaseTGViewCtrl::buildWhere();
}

int TOvGrantViewCtrl::deletedEventCode() const
{
    return OvEventCode::RoleDeleted;
}

bool TOvGrantViewCtrl::isActive() const
{
    return TOvBaseTGViewCtrl::isActive() && taskID() >= 0;
}

bool TOvGrantViewCtrl::wantsEvent(const TOvEvent &event) const
{
    if (!isSubscribed(event.code))
        return false;
    if (event.code == OvEventCode::TaskDatesChanged)
        return event.value <= 0 || event.value == taskID();
    if (event.code == OvEventCode::RecordFocusSettled)
        return event.value != taskID();
    return true;
}

void TOvGrantViewCtrl::eventReceived(const TOvEvent &event)
{
    // The first wanted event of a delivery decides, as in the base.
    const bool follow = !eventSeen() && event.code == OvEventCode::RecordFocusSettled && wantsEvent(event);
    TOvBaseTGViewCtrl::eventReceived(event);
    if (follow)
        setTaskID(event.value);
}

void TOvGrantViewCtrl::loadTaskCaption(qint64 taskId)
{
    TOvBaseTGViewCtrl::loadTaskCaption(taskId);
    readItem(taskId);
}

void TOvGrantViewCtrl::readItem(qint64 taskId)
{
    m_itemType = 0;
    m_canEditGrant = false;
    if (taskId < 0 || !isConnected())
        return;
    TFbQuery query(queryRead()->transaction());
    query.execute(QStringLiteral("select task_type, (select result from SP_CHECK_EDITGRANT(tasks.id, :user)) "
                                 "from tasks where id=:id"),
                  {{QStringLiteral("user"), currentUserId()}, {QStringLiteral("id"), taskId}});
    if (query.next()) {
        m_itemType = query.value(0).toInt();
        m_canEditGrant = query.value(1).toInt() == 1;
    }
}

void TOvGrantViewCtrl::afterTaskChanged()
{
    updateCreateColumn();
    TOvBaseTGViewCtrl::afterTaskChanged();
    scheduleActionUpdate();
}

void TOvGrantViewCtrl::updateCreateColumn()
{
    // Only a task group has items created under it.
    if (TOvGridView *view = grid())
        view->setColumnVisible(rightColumn(RightCreate), taskID() < 0 || m_itemType == TaskGroupType);
}

void TOvGrantViewCtrl::widgetAttached()
{
    TOvGridView *view = grid();
    if (!view)
        return;
    // Rights are picked cell by cell.
    view->setMultiSelect(true);
    view->view()->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->view()->setAllColumnsShowFocus(false);
    if (QItemSelectionModel *selection = view->view()->selectionModel()) {
        connect(selection, &QItemSelectionModel::currentChanged, this, [this] { scheduleActionUpdate(); });
        connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { scheduleActionUpdate(); });
    }
    updateCreateColumn();
}

void TOvGrantViewCtrl::customDrawGridCell(int sourceRow, const TOvGridColumn &column, TOvCellStyle &style)
{
    TOvBaseTGViewCtrl::customDrawGridCell(sourceRow, column, style);
    if (column.fieldName != QLatin1String("NAME") || !grid())
        return;
    style.bold = grid()->value(sourceRow, QStringLiteral("IS_DEFAULT")).toInt() == 0;
    if (grid()->value(sourceRow, QStringLiteral("AG_FLAG")).toInt() > 0) {
        // The groups of the signed-in resource stand out in a soft tint of the inactive selection.
        const QPalette palette = grid()->palette();
        const QColor tint = palette.color(QPalette::Inactive, QPalette::Highlight);
        const QColor base = palette.color(QPalette::Base);
        style.background = QColor((tint.red() + 3 * base.red()) / 4, (tint.green() + 3 * base.green()) / 4,
                                  (tint.blue() + 3 * base.blue()) / 4);
    }
}

// Cells ------------------------------------------------------------------------------------------

namespace {
TOvGrantViewCtrl::TCell cellOf(const QModelIndex &index, const TOvQueryDataSet *data)
{
    TOvGrantViewCtrl::TCell cell;
    if (!index.isValid() || !data || TOvRowKind(index.data(OvRoles::RowKind).toInt()) != TOvRowKind::Data)
        return cell;
    const TRightColumn *right = rightOfColumn(index.data(OvRoles::ColumnName).toString());
    const QVariant key = index.data(OvRoles::Key);
    const int row = data->fetchedIndexOf(key);
    if (!right || row < 0)
        return cell;
    cell.groupId = key.toLongLong();
    cell.right = right->right;
    cell.shown = data->value(row, QString::fromLatin1(right->field)).toInt();
    cell.isDefault = data->value(row, QStringLiteral("IS_DEFAULT")).toInt() == 1;
    cell.ownGroup = cell.isDefault && data->value(row, QStringLiteral("AG_FLAG")).toInt() > 0;
    return cell;
}
} // namespace

TOvGrantViewCtrl::TCell TOvGrantViewCtrl::focusedCell() const
{
    if (!grid() || refreshing())
        return {};
    return cellOf(grid()->view()->currentIndex(), dataSet());
}

QList<TOvGrantViewCtrl::TCell> TOvGrantViewCtrl::selectedCells() const
{
    QList<TCell> cells;
    if (!grid() || !grid()->view()->selectionModel())
        return cells;
    for (const QModelIndex &index : grid()->view()->selectionModel()->selectedIndexes()) {
        const TCell cell = cellOf(index, dataSet());
        if (cell.groupId > 0 && !cells.contains(cell))
            cells.append(cell);
    }
    return cells;
}

bool TOvGrantViewCtrl::hasCellSelection() const
{
    const QList<TCell> cells = selectedCells();
    if (cells.isEmpty())
        return false;
    return cells.size() > 1 || !(cells.first() == focusedCell());
}

bool TOvGrantViewCtrl::focusCell(qint64 groupId, int right, bool select)
{
    TOvGridView *view = grid();
    if (!view || !view->locateKey(groupId, false))
        return false;
    const QString name = rightColumn(right);
    QAbstractItemModel *model = view->model();
    const QModelIndex row = view->view()->currentIndex();
    for (int column = 0; column < model->columnCount(row.parent()); ++column) {
        const QModelIndex index = row.siblingAtColumn(column);
        if (index.data(OvRoles::ColumnName).toString() != name)
            continue;
        view->view()->selectionModel()->setCurrentIndex(index, select ? QItemSelectionModel::ClearAndSelect
                                                                      : QItemSelectionModel::NoUpdate);
        return true;
    }
    return false;
}

void TOvGrantViewCtrl::selectCell(qint64 groupId, int right)
{
    TOvGridView *view = grid();
    if (!view)
        return;
    const QModelIndex keep = view->view()->currentIndex();
    QItemSelectionModel *selection = view->view()->selectionModel();
    if (!focusCell(groupId, right, false))
        return;
    selection->select(view->view()->currentIndex(), QItemSelectionModel::Select);
    if (keep.isValid())
        selection->setCurrentIndex(keep, QItemSelectionModel::NoUpdate);
}

void TOvGrantViewCtrl::beginRefresh()
{
    if (!refreshing()) {
        m_keptFocus = focusedCell();
        m_keptSelection = selectedCells();
        // A change of user, role or setting may have given or taken the right to set permissions.
        readItem(taskID());
    }
    TOvBaseTGViewCtrl::beginRefresh();
}

void TOvGrantViewCtrl::endRefresh()
{
    TOvBaseTGViewCtrl::endRefresh();
    TOvGridView *view = grid();
    if (!view || !view->view()->selectionModel())
        return;
    // The refresh keeps rows; the panel keeps the cells.
    QItemSelectionModel *selection = view->view()->selectionModel();
    if (m_keptFocus.groupId > 0)
        focusCell(m_keptFocus.groupId, m_keptFocus.right, false);
    selection->clearSelection();
    for (const TCell &cell : std::as_const(m_keptSelection))
        selectCell(cell.groupId, cell.right);
    m_keptFocus = {};
    m_keptSelection.clear();
    scheduleActionUpdate();
}

// Commands ---------------------------------------------------------------------------------------

bool TOvGrantViewCtrl::commandBase(TCell &focused) const
{
    if (taskID() < 0 || !m_canEditGrant || !dataSet())
        return false;
    focused = focusedCell();
    return focused.groupId >= 1 && focused.right > 0 && !focused.ownGroup;
}

void TOvGrantViewCtrl::byParentUpdate(TOvCommandState &state) const
{
    TCell focused;
    state.enabled =
        commandBase(focused) && (hasCellSelection() || (!isProtected(focused) && focused.shown >= Deny));
}

void TOvGrantViewCtrl::grantUpdate(TOvCommandState &state, int value) const
{
    TCell focused;
    const int same = value == 1 ? Allow : Deny;
    state.enabled =
        commandBase(focused) && (hasCellSelection() || (!isProtected(focused) && focused.shown != same));
}

bool TOvGrantViewCtrl::isProtected(const TCell &cell) const
{
    return cell.groupId == m_dm.adminGroupId() || cell.groupId == UnlimitedGroupId || cell.ownGroup;
}

int TOvGrantViewCtrl::expectedSetting(int shown)
{
    if (shown == Allow)
        return 1;
    if (shown == Deny)
        return 0;
    return -1;
}

void TOvGrantViewCtrl::byParent()
{
    TCell focused;
    if (!commandBase(focused))
        return;
    QList<TCell> cells;
    if (!hasCellSelection()) {
        if (focused.shown >= Deny)
            cells.append(focused);
    } else {
        cells = selectedCells();
    }
    cells.removeIf([this](const TCell &cell) { return isProtected(cell); });
    if (!cells.isEmpty())
        writeCells(cells, -1);
}

void TOvGrantViewCtrl::setGrant(int value)
{
    TCell focused;
    if (!commandBase(focused))
        return;
    const bool several = hasCellSelection();
    if (!several && focused.shown == (value == 1 ? Allow : Deny))
        return;
    QList<TCell> cells = several ? selectedCells() : QList<TCell>{focused};
    cells.removeIf([this](const TCell &cell) { return isProtected(cell); });
    if (!cells.isEmpty())
        writeCells(cells, value);
}

bool TOvGrantViewCtrl::writeCells(const QList<TCell> &cells, int value)
{
    const qint64 item = taskID();
    if (item < 0 || !queryWrite())
        return false;
    TFbTransaction &transaction = queryWrite()->transaction();
    const bool own = !transaction.isActive();
    bool changedMeanwhile = false;
    bool noRights = false;
    try {
        if (own)
            transaction.start();
        TFbQuery query(transaction);
        // The right may have gone since the panel read it.
        query.execute(QStringLiteral("select result from SP_CHECK_EDITGRANT(:id_task, :id_resource)"),
                      {{QStringLiteral("id_task"), item}, {QStringLiteral("id_resource"), currentUserId()}});
        noRights = !query.next() || query.value(0).toInt() != 1;
        query.close();
        sqlBatch().clear();
        for (const TCell &cell : cells) {
            if (noRights)
                break;
            // Another administrator may have changed the item's setting meanwhile: only what the
            // panel shows is overwritten.
            query.execute(
                QStringLiteral("select is_data from task_ag where id_task=:id_task and id_ag=:id_ag and "
                               "access_type=:access_type"),
                {{QStringLiteral("id_task"), item},
                 {QStringLiteral("id_ag"), cell.groupId},
                 {QStringLiteral("access_type"), cell.right}});
            const int stored = query.next() ? query.value(0).toInt() : -1;
            query.close();
            if (stored != expectedSetting(cell.shown)) {
                changedMeanwhile = true;
                break;
            }
            const QString where = QStringLiteral("id_task=%1 and id_ag=%2 and access_type=%3")
                                      .arg(quint32(item))
                                      .arg(quint32(cell.groupId))
                                      .arg(quint32(cell.right));
            if (value < 0) {
                if (stored >= 0)
                    sqlBatch().append(QStringLiteral("delete from task_ag where ") + where);
            } else if (stored < 0) {
                sqlBatch().append(
                    QStringLiteral(
                        "insert into task_ag (is_data, id_task, id_ag, access_type) values (%1, %2, %3, %4)")
                        .arg(value)
                        .arg(quint32(item))
                        .arg(quint32(cell.groupId))
                        .arg(quint32(cell.right)));
            } else {
                sqlBatch().append(QStringLiteral("update task_ag set is_data=%1 where ").arg(value) + where);
            }
        }
        if (noRights || changedMeanwhile) {
            sqlBatch().clear();
            if (own)
                transaction.forceRollback();
        } else {
            executeSQLBatch();
            sqlBatch().clear();
            if (own)
                transaction.commit();
        }
    } catch (const TOvSilentAbort &) {
        sqlBatch().clear();
        if (own)
            transaction.forceRollback();
        return false;
    } catch (const std::exception &error) {
        sqlBatch().clear();
        if (own)
            transaction.forceRollback();
        reportError(error);
        refresh();
        return false;
    }
    if (noRights) {
        m_canEditGrant = false;
        dialogs().information(QString::fromLatin1(NoRightsText));
        scheduleActionUpdate();
        return false;
    }
    if (changedMeanwhile) {
        // The reads are read committed: the refresh shows the other change.
        refresh();
        dialogs().information(QString::fromLatin1(ChangedMeanwhileText));
        return false;
    }
    if (TOvEventManager *bus = eventManager()) {
        TOvEventBatch batch(*bus);
        bus->post(OvEventCode::PermissionsChanged, item);
    } else {
        refresh();
    }
    return true;
}
