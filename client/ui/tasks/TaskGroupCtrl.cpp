#include "ui/tasks/TaskGroupCtrl.h"

#include "domain/filter/OvFilter.h"
#include "domain/filter/OvFilterConditions.h"
#include "fb/FbQuery.h"
#include "ui/framework/OvBaseTGViewDragObject.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/framework/TreeViewCtrlHelper.h"
#include "ui/tasks/TaskColumns.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/tree/OvTreeList.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {
const QString GroupConditionName = QStringLiteral("id_parent");
} // namespace

TOvTaskGroupCtrl::TOvTaskGroupCtrl(QObject *parent) : TOvBaseTaskTreeViewCtrl(parent)
{
    setObjectName(QStringLiteral("TaskGroupCtrl"));
    queryData().hardWhereItems().setValue(QStringLiteral("task_type"), QStringLiteral("task_type=1"));
    for (int code : {28, 29, 30, 31, 39, 40, 41})
        unsubscribe(code);
    // Only the expanded nodes are kept, not the columns.
    setSaveLayoutEnabled(false);
    // The bold marking follows the filter.
    onEventCode(OvEventCode::WorkFilterChanged, [](TBaseSimpleViewCtrl &controller) {
        if (TOvTreeList *t = static_cast<TOvTaskGroupCtrl &>(controller).tree())
            t->repaintNodes();
    });
    registerCommand(
        SetFilterCode, [this](TOvCommandState &s) { actionSetFilterUpdate(s); },
        [this] { actionSetFilterExecute(); });
    registerCommand(
        ResetFilterCode, [this](TOvCommandState &s) { actionResetFilterUpdate(s); },
        [this] { actionResetFilterExecute(); });
}

void TOvTaskGroupCtrl::widgetAttached()
{
    TOvTreeList *t = tree();
    if (!t)
        return;
    // The panel's top node is the root group itself (named after the database), so that a new
    // database shows where its first folder goes.
    treeHelper().setRootValue(QVariant());
    m_rootExpanded = false;
    TOvGridColumn name;
    name.name = OvTaskColumns::columnName(true, QStringLiteral("NAME"));
    name.fieldName = QStringLiteral("NAME");
    name.caption = QStringLiteral("Name");
    name.width = 200;
    TOvGridColumn count;
    count.name = OvTaskColumns::columnName(true, QStringLiteral("SUBTASK_COUNT_CLEAR_ALL"));
    count.fieldName = QStringLiteral("SUBTASK_COUNT_CLEAR_ALL");
    count.caption = QStringLiteral("All of Sub Tasks");
    count.alignment = Qt::AlignRight | Qt::AlignVCenter;
    count.width = 60;
    count.visible = false;
    TOvGridColumn follow;
    follow.name = OvTaskColumns::columnName(true, QStringLiteral("FOLLOW"));
    follow.fieldName = QStringLiteral("FOLLOW");
    follow.caption = QStringLiteral("Follow");
    follow.visible = false;
    follow.hiddenFromCustomization = true;
    t->beginUpdate();
    t->setColumns({name, count, follow});
    t->setColumnAutoWidth(true);
    t->setSortColumns({{follow.name, Qt::AscendingOrder}});
    t->endUpdate();
}

// Group condition ---------------------------------------------------------------------------------

void TOvTaskGroupCtrl::setFilterSet(TOvFilterManager *filters)
{
    m_filterSet = filters;
    if (TOvTreeList *t = tree())
        t->repaintNodes();
}

TOvFilterCondition_Array *TOvTaskGroupCtrl::groupCondition() const
{
    if (!m_filterSet)
        return nullptr;
    TOvFilterItem &item = m_filterSet->workItem();
    auto *condition = dynamic_cast<TOvFilterCondition_Array *>(item.findCondition(GroupConditionName));
    if (!condition)
        condition = dynamic_cast<TOvFilterCondition_Array *>(
            item.createCondition(GroupConditionName, QStringLiteral("TOvFilterCondition_Array")));
    if (condition && condition->fieldName(0).isEmpty())
        condition->setFieldName(0, GroupConditionName);
    return condition;
}

bool TOvTaskGroupCtrl::isInCondition(qint64 groupId) const
{
    if (!m_filterSet)
        return false;
    const auto *condition = dynamic_cast<const TOvFilterCondition_Array *>(
        m_filterSet->workItem().findCondition(GroupConditionName));
    return condition && condition->values().contains(QString::number(groupId));
}

QList<qint64> TOvTaskGroupCtrl::groupWithDescendants(qint64 groupId)
{
    QList<qint64> ids{groupId};
    TFbQuery *read = queryRead();
    if (!read)
        return ids;
    TFbQuery query(read->transaction());
    query.prepare(QStringLiteral("select C.id_slave from task_tree_cnt C join tasks T on T.id=C.id_slave "
                                 "where C.id_parent=:id and T.task_type=1 and T.is_delete=0"));
    query.setParam(QStringLiteral("id"), groupId);
    query.execute();
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        if (!ids.contains(id))
            ids.append(id);
    }
    query.close();
    return ids;
}

void TOvTaskGroupCtrl::applyFilterChange()
{
    if (TOvTreeList *t = tree())
        t->repaintNodes();
}

void TOvTaskGroupCtrl::actionSetFilterExecute()
{
    const qint64 focused = focusedID();
    if (focused <= 0 || focused == rootTaskId())
        return;
    TOvFilterCondition_Array *condition = groupCondition();
    if (!condition)
        return;
    const bool wasIn = isInCondition(focused);
    const QList<qint64> groups = groupWithDescendants(focused);
    const bool ctrl =
        (m_modifiers ? m_modifiers() : QGuiApplication::keyboardModifiers()) & Qt::ControlModifier;
    m_filterSet->beginUpdate();
    try {
        if (!ctrl) {
            condition->clearValues();
            if (!wasIn)
                for (qint64 id : groups)
                    condition->addValue(QString::number(id));
        } else if (wasIn) {
            for (qint64 id : groups)
                condition->removeValue(QString::number(id));
        } else {
            for (qint64 id : groups)
                condition->addValue(QString::number(id));
        }
    } catch (...) {
        m_filterSet->endUpdate();
        throw;
    }
    m_filterSet->endUpdate();
    m_filterSet->apply();
    applyFilterChange();
}

void TOvTaskGroupCtrl::actionSetFilterUpdate(TOvCommandState &state)
{
    const qint64 focused = focusedID();
    state.enabled = m_filterSet && focused > 0 && focused != rootTaskId();
    state.checked = state.enabled && isInCondition(focused);
    state.text = state.checked ? QStringLiteral("Clear Filter") : QStringLiteral("Set Filter");
}

void TOvTaskGroupCtrl::actionResetFilterExecute()
{
    TOvFilterCondition_Array *condition = groupCondition();
    if (!condition)
        return;
    m_filterSet->beginUpdate();
    condition->clearValues();
    m_filterSet->endUpdate();
    m_filterSet->apply();
    applyFilterChange();
}

void TOvTaskGroupCtrl::actionResetFilterUpdate(TOvCommandState &state)
{
    const auto *condition = m_filterSet ? dynamic_cast<const TOvFilterCondition_Array *>(
                                              m_filterSet->workItem().findCondition(GroupConditionName))
                                        : nullptr;
    state.enabled = condition && !condition->values().isEmpty();
}

// Drawing, keys, mouse --------------------------------------------------------------------------------

void TOvTaskGroupCtrl::endRefresh()
{
    TOvBaseTaskTreeViewCtrl::endRefresh();
    TOvTreeList *t = tree();
    const qint64 root = rootTaskId();
    if (m_rootExpanded || !t || root <= 0 || !dataSet() || !dataSet()->isOpen())
        return;
    // The root opens once; after that it stays as the user leaves it.
    QVariantList keys = t->expandedKeys();
    if (!keys.contains(QVariant(root)))
        keys.append(root);
    t->setExpandedKeys(keys);
    m_rootExpanded = true;
}

void TOvTaskGroupCtrl::customDrawTreeCell(const QVariantList &row, const TOvGridColumn &column,
                                          TOvCellStyle &style)
{
    Q_UNUSED(column);
    if (isInCondition(treeRowValue(row, QStringLiteral("ID")).toLongLong()))
        style.bold = true;
}

void TOvTaskGroupCtrl::keyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !(event->modifiers() & Qt::ShiftModifier)) {
        if (getAction(SetFilterCode))
            runAction(SetFilterCode);
        else if (commands().isEnabled(SetFilterCode))
            actionSetFilterExecute();
        event->accept();
        return;
    }
    TOvBaseTaskTreeViewCtrl::keyDown(event);
}

void TOvTaskGroupCtrl::doubleClick()
{
    if (getAction(SetFilterCode))
        runAction(SetFilterCode);
    else if (commands().isEnabled(SetFilterCode))
        actionSetFilterExecute();
}

// Drops from the page's task list ------------------------------------------------------------------------

bool TOvTaskGroupCtrl::fromLinkedGrid(const QDropEvent *event) const
{
    return m_linkedGrid && dragSourceWidget(event) == m_linkedGrid;
}

void TOvTaskGroupCtrl::dragOver(QDragMoveEvent *event, const TOvHitInfo &hit)
{
    if (fromLinkedGrid(event)) {
        if (acceptsDrop(TOvBaseTGViewDragObject::ids(event->mimeData()), hit))
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    TOvBaseTaskTreeViewCtrl::dragOver(event, hit);
}

void TOvTaskGroupCtrl::dragDrop(QDropEvent *event, const TOvHitInfo &hit)
{
    if (fromLinkedGrid(event)) {
        const QList<qint64> ids = TOvBaseTGViewDragObject::ids(event->mimeData());
        if (!acceptsDrop(ids, hit)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        const qint64 target = hit.key.toLongLong();
        if (moveTasks(target, ids))
            locate(target);
        return;
    }
    TOvBaseTaskTreeViewCtrl::dragDrop(event, hit);
}
