#include "ui/tasks/BaseTaskTreeViewCtrl.h"

#include "data/OvPermissions.h"
#include "data/dm_dm_u.h"

#include "domain/workflow/OvWorkflow.h"
#include "shared/SrvProp.h"
#include "ui/framework/OvBaseTGViewDragObject.h"
#include "ui/framework/TreeViewCtrlHelper.h"
#include "widgets/grid/OvValueFormat.h"
#include "widgets/tree/OvTreeList.h"

#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QKeyEvent>
#include <QSettings>
#include <QTimer>

#include <algorithm>

namespace {
// The tree list a drag comes from, or null.
const TOvTreeList *sourceTree(const QDropEvent *event)
{
    return qobject_cast<const TOvTreeList *>(TOvBaseTaskViewCtrl::dragSourceWidget(event));
}
} // namespace

TOvBaseTaskTreeViewCtrl::TOvBaseTaskTreeViewCtrl(QObject *parent) : TOvBaseTaskViewCtrl(parent)
{
    registerCommand(
        OvCommandCode::NewGroup, [this](TOvCommandState &s) { actionNewGroupUpdate(s); },
        [this] { actionNewGroupExecute(); });
}

QWidget *TOvBaseTaskTreeViewCtrl::widgetControl() const
{
    return tree();
}

void TOvBaseTaskTreeViewCtrl::attachTaskTree(TOvTreeList *treeList)
{
    attachTree(treeList, rootTaskId());
    if (!treeList)
        return;
    treeList->setMultiSelect(true);
    treeList->setDragEnabled(true);
    treeList->setDropEnabled(true);
    treeList->setCompareHook([this](const TOvTreeSource::TRow &a, const TOvTreeSource::TRow &b,
                                    const QList<TOvColumnSort> &sort) { return compareRows(a, b, sort); });
    treeList->setNodeIconHook([this](const TOvTreeSource::TRow &row, bool expanded) {
        switch (nodeImageIndex(row, expanded)) {
        case 0:
            return QIcon::fromTheme(QStringLiteral("folder"));
        case 1:
            return QIcon::fromTheme(QStringLiteral("folder-open"));
        default:
            return QIcon::fromTheme(QStringLiteral("view-calendar-tasks"));
        }
    });
}

// Query -------------------------------------------------------------------------------------------

QString TOvBaseTaskTreeViewCtrl::subtaskCountExpression(const QString &view, qint64 userId, qint64 rootId)
{
    return QStringLiteral(
               "(case %1.task_type when 1 then (select count(*) from tasks T1 where T1.is_delete=0 and "
               "T1.task_type=2 and T1.id_parent=%1.id and %2) when 2 then null end)")
        .arg(view, TOvPermissions::visibilityCondition(userId, rootId, QStringLiteral("T1.id"),
                                                       QStringLiteral("T1.id_parent")));
}

QString TOvBaseTaskTreeViewCtrl::subtaskCountAllExpression(const QString &view, qint64 userId, qint64 rootId)
{
    return QStringLiteral(
               "(case %1.task_type when 1 then (SELECT Count(T2.ID_SLAVE) FROM TASK_TREE_CNT T2 join "
               "tasks T3 on T3.id = T2.id_slave and T3.is_delete = 0 and T3.task_type = 2 and %2 "
               "WHERE T2.ID_PARENT=%1.ID) when 2 then null end)")
        .arg(view, TOvPermissions::visibilityCondition(userId, rootId, QStringLiteral("T3.id"),
                                                       QStringLiteral("T3.id_parent")));
}

QString TOvBaseTaskTreeViewCtrl::hasChildrenExpression(const QString &view, qint64 userId, qint64 rootId,
                                                       int childType)
{
    const QString type = childType > 0 ? QStringLiteral(" and OV_HC.task_type=%1").arg(childType) : QString();
    return QStringLiteral("(case when exists(select 1 from tasks OV_HC where OV_HC.id_parent=%1.id and "
                          "OV_HC.is_delete=0%2 and %3) then 1 else 0 end)")
        .arg(view, type,
             TOvPermissions::visibilityCondition(userId, rootId, QStringLiteral("OV_HC.id"),
                                                 QStringLiteral("OV_HC.id_parent")));
}

void TOvBaseTaskTreeViewCtrl::buildFieldList()
{
    TOvBaseTaskViewCtrl::buildFieldList();
    const QString view = viewName();
    queryData().setField(
        QStringLiteral("SUBTASK_COUNT_CLEAR"),
        subtaskCountExpression(view, currentUserId(), dataModule() ? dataModule()->rootTaskId() : -1));
    queryData().setField(
        QStringLiteral("SUBTASK_COUNT_CLEAR_ALL"),
        subtaskCountAllExpression(view, currentUserId(), dataModule() ? dataModule()->rootTaskId() : -1));
    const QString flag = QString::fromLatin1(HasChildrenField);
    queryData().setField(flag, hasChildrenExpression(view, currentUserId(),
                                                     dataModule() ? dataModule()->rootTaskId() : -1,
                                                     childItemType()));
    treeHelper().setChildFlagFieldName(flag);
}

// Drawing and order -----------------------------------------------------------------------------------

int TOvBaseTaskTreeViewCtrl::nodeImageIndex(const QVariantList &row, bool expanded) const
{
    if (treeRowValue(row, QStringLiteral("TASK_TYPE")).toInt() == OvTaskType::Group)
        return expanded ? 1 : 0;
    return 2;
}

int TOvBaseTaskTreeViewCtrl::compareRows(const QVariantList &a, const QVariantList &b,
                                         const QList<TOvColumnSort> &sort) const
{
    const int typeA = treeRowValue(a, QStringLiteral("TASK_TYPE")).toInt();
    const int typeB = treeRowValue(b, QStringLiteral("TASK_TYPE")).toInt();
    const TOvTreeList *t = tree();
    if (typeA == OvTaskType::Task && typeB == OvTaskType::Task && !sort.isEmpty() && t) {
        for (const TOvColumnSort &s : sort) {
            QString field = t->column(s.columnName).fieldName;
            if (field.compare(QLatin1String("ID_STATUS"), Qt::CaseInsensitive) == 0)
                field = QStringLiteral("STATUS_FOLLOW");
            if (field.isEmpty())
                continue;
            int result = OvValues::compare(treeRowValue(a, field), treeRowValue(b, field));
            if (s.order == Qt::DescendingOrder)
                result = -result;
            if (result != 0)
                return result;
        }
        return 0;
    }
    if (typeA != typeB)
        return typeA < typeB ? -1 : 1;
    return OvValues::compare(treeRowValue(a, QStringLiteral("FOLLOW")),
                             treeRowValue(b, QStringLiteral("FOLLOW")));
}

void TOvBaseTaskTreeViewCtrl::customDrawTreeCell(const QVariantList &row, const TOvGridColumn &column,
                                                 TOvCellStyle &style)
{
    if (treeRowValue(row, QStringLiteral("TASK_TYPE")).toInt() != OvTaskType::Task)
        return;
    auto value = [&](const char *field) { return treeRowValue(row, QString::fromLatin1(field)); };
    if (column.fieldName == QLatin1String("TIMELEFT")) {
        const QVariant left = value("TIMELEFT");
        if (left.isValid() && !left.isNull() && left.toDouble() < 0)
            style.foreground = Qt::red;
    } else if (const TOvStatusManager *statuses = statusManager()) {
        if (const TOvStatusData *status = statuses->findStatus(value("ID_STATUS").toLongLong())) {
            if (status->color != TOvStatusData::NoColor)
                style.foreground = status->displayColor(QApplication::palette());
        }
    }
    if (highlightOverdue() && isOverdue(value("COMPLETE"), value("IS_HAVE_DATETIME"), value("END_DATE"),
                                        value("IS_HAVE_DUEDATE"), value("DUE_DATE")))
        style.background = overdueColor();
}

// New ------------------------------------------------------------------------------------------------

qint64 TOvBaseTaskTreeViewCtrl::parentForNew()
{
    const qint64 focused = focusedID();
    if (focused > 0 && focused != rootTaskId()) {
        const int type = focusedItemType();
        if (type == OvTaskType::Group)
            return focused;
        const QVariant parent = focusedValue(QStringLiteral("ID_PARENT"));
        if (parent.isValid() && !parent.isNull() && parent.toLongLong() > 0)
            return parent.toLongLong();
    }
    return rootTaskId();
}

int TOvBaseTaskTreeViewCtrl::editorItemType()
{
    const int type = focusedItemType();
    return type > 0 ? type : OvTaskType::Task;
}

void TOvBaseTaskTreeViewCtrl::actionNewGroupExecute()
{
    newItem(OvTaskType::Group);
}

void TOvBaseTaskTreeViewCtrl::actionNewGroupUpdate(TOvCommandState &state)
{
    state.enabled = dataSet() != nullptr && !m_readOnly;
}

// Keyboard ---------------------------------------------------------------------------------------------

void TOvBaseTaskTreeViewCtrl::keyDown(QKeyEvent *event)
{
    if (event && (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier)) {
        int code = 0;
        if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)
            code = OvCommandCode::ExpandAll;
        else if (event->key() == Qt::Key_Minus)
            code = OvCommandCode::CollapseAll;
        if (code != 0) {
            // The tree view itself would open or close only the current node on these keys.
            if (!runAction(code))
                commands().execute(code);
            event->accept();
            return;
        }
    }
    TOvBaseTaskViewCtrl::keyDown(event);
}

// Moves -----------------------------------------------------------------------------------------------

bool TOvBaseTaskTreeViewCtrl::acceptsDrop(const QList<qint64> &ids, const TOvHitInfo &hit) const
{
    const TOvTreeList *t = tree();
    if (!t || ids.isEmpty() || hit.area != TOvHitInfo::Record || !hit.key.isValid())
        return false;
    const qint64 target = hit.key.toLongLong();
    if (ids.contains(target))
        return false;
    return t->value(hit.key, QStringLiteral("TASK_TYPE")).toInt() == OvTaskType::Group;
}

void TOvBaseTaskTreeViewCtrl::dragOver(QDragMoveEvent *event, const TOvHitInfo &hit)
{
    const bool fromTree = sourceTree(event) != nullptr;
    if (fromTree && acceptsDrop(TOvBaseTGViewDragObject::ids(event->mimeData()), hit))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TOvBaseTaskTreeViewCtrl::dragDrop(QDropEvent *event, const TOvHitInfo &hit)
{
    const QList<qint64> ids = TOvBaseTGViewDragObject::ids(event->mimeData());
    if (!sourceTree(event) || !acceptsDrop(ids, hit)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_pendingTarget = hit.key.toLongLong();
    m_pendingIds = ids;
    // The move runs once the drag has finished.
    if (m_postPendingMove)
        m_postPendingMove();
    else
        QTimer::singleShot(0, this, [this] {
            try {
                runPendingMove();
            } catch (const std::exception &error) {
                reportError(error);
            }
        });
}

void TOvBaseTaskTreeViewCtrl::runPendingMove()
{
    if (m_pendingTarget <= 0)
        return;
    const qint64 target = m_pendingTarget;
    const QList<qint64> ids = m_pendingIds;
    m_pendingTarget = -1;
    m_pendingIds.clear();
    moveTasks(target, ids);
}

void TOvBaseTaskTreeViewCtrl::afterMove(const QList<qint64> &ids)
{
    clearGridSelection();
    selectRecords(ids);
}

qint64 TOvBaseTaskTreeViewCtrl::sameTypeSibling(int offset) const
{
    const TOvTreeList *t = tree();
    auto *self = const_cast<TOvBaseTaskTreeViewCtrl *>(this);
    const qint64 focused = focusedID();
    if (!t || focused <= 0 || focused == self->rootTaskId())
        return -1;
    const QVariant sibling = t->siblingKey(focused, offset);
    if (!sibling.isValid() || sibling.toLongLong() <= 0)
        return -1;
    if (t->value(sibling, QStringLiteral("TASK_TYPE")).toInt() !=
        t->value(focused, QStringLiteral("TASK_TYPE")).toInt())
        return -1;
    return sibling.toLongLong();
}

void TOvBaseTaskTreeViewCtrl::actionMoveUpExecute()
{
    const qint64 focused = focusedID();
    const qint64 other = sameTypeSibling(-1);
    if (other > 0)
        swapOrder(focused, other);
}

void TOvBaseTaskTreeViewCtrl::actionMoveUpUpdate(TOvCommandState &state)
{
    state.enabled = dataSet() && queryWrite() && isManualSorting() && sameTypeSibling(-1) > 0;
}

void TOvBaseTaskTreeViewCtrl::actionMoveDownExecute()
{
    const qint64 focused = focusedID();
    const qint64 other = sameTypeSibling(+1);
    if (other > 0)
        swapOrder(focused, other);
}

void TOvBaseTaskTreeViewCtrl::actionMoveDownUpdate(TOvCommandState &state)
{
    state.enabled = dataSet() && queryWrite() && isManualSorting() && sameTypeSibling(+1) > 0;
}

// Expanded groups ----------------------------------------------------------------------------------------

QString TOvBaseTaskTreeViewCtrl::encodeExpanded(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TArch arch(&buffer);
    arch.writeInteger(qint32(ids.size()));
    for (qint64 id : std::as_const(ids))
        arch.writeInteger(qint32(id));
    buffer.close();
    return QString::fromLatin1(bytes.toBase64());
}

QList<qint64> TOvBaseTaskTreeViewCtrl::decodeExpanded(const QString &text)
{
    QList<qint64> ids;
    QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TArch arch(&buffer);
    try {
        const qint32 count = bytes.isEmpty() ? 0 : arch.readInteger();
        for (qint32 i = 0; i < count; ++i)
            ids.append(arch.readInteger());
    } catch (const std::exception &) {
        // A damaged entry expands nothing more than what was read.
    }
    return ids;
}

void TOvBaseTaskTreeViewCtrl::saveLayout(QSettings &file)
{
    TOvBaseTaskViewCtrl::saveLayout(file);
    const TOvTreeList *t = tree();
    if (!t || m_sessionKey.isEmpty())
        return;
    QList<qint64> ids;
    if (m_expandedToApply) {
        ids = *m_expandedToApply;
    } else {
        const qint64 root = rootTaskId();
        for (const QVariant &key : t->expandedKeys()) {
            if (key.toLongLong() != root)
                ids.append(key.toLongLong());
        }
    }
    file.beginGroup(m_sessionKey);
    file.setValue(t->objectName().isEmpty() ? treeHelper().treeName() : t->objectName(), encodeExpanded(ids));
    file.endGroup();
}

void TOvBaseTaskTreeViewCtrl::restoreLayout(QSettings &file)
{
    TOvBaseTaskViewCtrl::restoreLayout(file);
    const TOvTreeList *t = tree();
    if (!t || m_sessionKey.isEmpty())
        return;
    file.beginGroup(m_sessionKey);
    const QString key = t->objectName().isEmpty() ? treeHelper().treeName() : t->objectName();
    const bool stored = file.contains(key);
    const QString text = file.value(key).toString();
    file.endGroup();
    if (!stored)
        return;
    const QList<qint64> ids = decodeExpanded(text);
    if (dataSet() && dataSet()->isOpen())
        applyExpanded(ids);
    else
        m_expandedToApply = ids;
}

void TOvBaseTaskTreeViewCtrl::applyExpanded(const QList<qint64> &ids)
{
    TOvTreeList *t = tree();
    if (!t)
        return;
    QVariantList keys;
    for (qint64 id : ids)
        keys.append(id);
    // The root is never stored: where it is a node (the folder panels) it stays open.
    if (rootTaskId() > 0)
        keys.append(rootTaskId());
    t->collapseAll();
    t->setExpandedKeys(keys);
}

void TOvBaseTaskTreeViewCtrl::endRefresh()
{
    TOvBaseTaskViewCtrl::endRefresh();
    if (m_expandedToApply && dataSet() && dataSet()->isOpen()) {
        const QList<qint64> ids = *m_expandedToApply;
        m_expandedToApply.reset();
        applyExpanded(ids);
    }
}
