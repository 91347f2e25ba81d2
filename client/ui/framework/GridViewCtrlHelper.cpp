#include "ui/framework/GridViewCtrlHelper.h"

#include "ui/framework/BaseTGViewCtrl.h"
#include "ui/framework/OvQueryDataSet.h"

TGridViewCtrlHelper::TGridViewCtrlHelper(TOvBaseTGViewCtrl &controller) : TWidgetViewCtrlHelper(controller)
{
}

TGridViewCtrlHelper::~TGridViewCtrlHelper()
{
    setGrid(nullptr);
}

void TGridViewCtrlHelper::setGrid(TOvGridView *grid)
{
    detachView();
    m_view = grid;
    if (!grid)
        return;
    TOvBaseTGViewCtrl &ctrl = controller();
    grid->setKeyFieldName(ctrl.keyFieldName());
    if (ctrl.dataSet() && grid->source() != ctrl.dataSet())
        grid->setSource(ctrl.dataSet());
    connectCommonSignals(grid);
    m_connections << connect(grid, &TOvGridView::focusedRowChanged, this,
                             guarded([&ctrl](const QVariant &) { ctrl.widgetFocusChanged(); }));
    m_connections << connect(grid, &TOvGridView::groupingChanged, this, guarded([&ctrl] {
                                 ctrl.scheduleActionUpdate();
                                 ctrl.viewColumnsChanged();
                             }));
    m_connections << connect(grid, &TOvGridView::columnFiltersChanged, this,
                             guarded([&ctrl] { ctrl.viewColumnsChanged(); }));
    m_connections << connect(grid, &TOvGridView::contextMenuRequested, this,
                             [this](const QPoint &pos, const TOvHitInfo &) { popup(popupMenu(), pos); });
    grid->setCellStyleHook([&ctrl](int row, const TOvGridColumn &column, TOvCellStyle &style) {
        ctrl.customDrawGridCell(row, column, style);
    });
    grid->setDisplayTextHook(
        [&ctrl](int, const TOvGridColumn &column, const QVariant &value, const QString &text) {
            return ctrl.getDisplayText(column, value, text);
        });
    m_designedOrderKnown = false;
}

QString TGridViewCtrlHelper::viewName() const
{
    if (m_view && !m_view->objectName().isEmpty())
        return m_view->objectName();
    return controller().sectionName() + QStringLiteral("_Grid");
}

void TGridViewCtrlHelper::updateExpandAll(TOvCommandState &state)
{
    state.enabled = m_view && m_view->isGrouped() && !m_view->groupsAlwaysExpanded();
}

void TGridViewCtrlHelper::toggleGroupFooters()
{
    if (m_view)
        m_view->setGroupFootersVisible(!m_view->groupFootersVisible());
}

void TGridViewCtrlHelper::updateGroupFooters(TOvCommandState &state)
{
    state.enabled = m_view != nullptr;
    state.checked = m_view && m_view->groupFootersVisible();
}

QString TGridViewCtrlHelper::orderByFor(const QList<TOvSortField> &sort) const
{
    QStringList terms;
    for (const TOvSortField &field : sort) {
        QString term = controller().queryData().processOrderByFieldName(field.fieldName);
        if (field.order == Qt::DescendingOrder)
            term += QStringLiteral(" desc");
        terms.append(term);
    }
    return terms.join(QLatin1Char(','));
}

void TGridViewCtrlHelper::buildOrderBy()
{
    TSQLQueryData &query = controller().queryData();
    if (!m_designedOrderKnown) {
        m_designedOrderBy = query.orderBy();
        m_designedOrderKnown = true;
    }
    const TOvQueryDataSet *dataSet = controller().dataSet();
    const QList<TOvSortField> sort = dataSet ? dataSet->sortOrder() : QList<TOvSortField>();
    query.setOrderBy(sort.isEmpty() ? m_designedOrderBy : orderByFor(sort));
}

qint64 TGridViewCtrlHelper::neighbourId(qint64 id, int offset) const
{
    if (!m_view)
        return -1;
    const QVariant key = m_view->neighbourKey(QVariant(id), offset);
    bool ok = false;
    const qint64 result = key.toLongLong(&ok);
    return ok ? result : -1;
}

void TGridViewCtrlHelper::focusTopRow()
{
    if (m_view)
        m_view->focusTopRow();
}
