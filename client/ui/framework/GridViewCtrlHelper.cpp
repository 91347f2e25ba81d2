#include "ui/framework/GridViewCtrlHelper.h"

#include "ui/framework/BaseTGViewCtrl.h"
#include "ui/framework/OvQueryDataSet.h"

#include <QKeyEvent>

TGridViewCtrlHelper::TGridViewCtrlHelper(TOvBaseTGViewCtrl &controller) : TBaseViewCtrlHelper(controller)
{
}

TGridViewCtrlHelper::~TGridViewCtrlHelper()
{
    setGrid(nullptr);
}

void TGridViewCtrlHelper::setGrid(TOvGridView *grid)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    if (m_grid) {
        m_grid->setCellStyleHook({});
        m_grid->setDisplayTextHook({});
    }
    m_grid = grid;
    if (!grid)
        return;
    TOvBaseTGViewCtrl &ctrl = controller();
    grid->setKeyFieldName(ctrl.keyFieldName());
    if (ctrl.dataSet() && grid->source() != ctrl.dataSet())
        grid->setSource(ctrl.dataSet());
    const auto guarded = [&ctrl](auto handler) {
        return [&ctrl, handler](auto &&...args) {
            try {
                handler(args...);
            } catch (const std::exception &error) {
                ctrl.reportError(error);
            }
        };
    };
    m_connections << connect(grid, &TOvGridView::doubleClicked, this,
                             guarded([this, &ctrl](const TOvHitInfo &hit) {
                                 m_pendingHit = hit;
                                 struct TReset
                                 {
                                     std::optional<TOvHitInfo> &hit;
                                     ~TReset() { hit.reset(); }
                                 } reset{m_pendingHit};
                                 ctrl.doubleClick();
                             }));
    m_connections << connect(grid, &TOvGridView::keyPressed, this,
                             guarded([&ctrl](QKeyEvent *event) { ctrl.keyDown(event); }));
    m_connections << connect(
        grid, &TOvGridView::mousePressed, this,
        guarded([&ctrl](QMouseEvent *event, const TOvHitInfo &hit) { ctrl.mouseDown(event, hit); }));
    m_connections << connect(grid, &TOvGridView::focusedRowChanged, this,
                             guarded([&ctrl](const QVariant &) { ctrl.widgetFocusChanged(); }));
    m_connections << connect(grid, &TOvGridView::selectionChanged, this,
                             [&ctrl] { ctrl.scheduleActionUpdate(); });
    m_connections << connect(grid, &TOvGridView::groupingChanged, this,
                             [&ctrl] { ctrl.scheduleActionUpdate(); });
    m_connections << connect(grid, &TOvGridView::dragStarting, this,
                             guarded([&ctrl](QMimeData *mime) { ctrl.startDrag(mime); }));
    m_connections << connect(
        grid, &TOvGridView::dragMoving, this,
        guarded([&ctrl](QDragMoveEvent *event, const TOvHitInfo &hit) { ctrl.dragOver(event, hit); }));
    m_connections << connect(
        grid, &TOvGridView::dropped, this,
        guarded([&ctrl](QDropEvent *event, const TOvHitInfo &hit) { ctrl.dragDrop(event, hit); }));
    m_connections << connect(grid, &TOvGridView::hyperlinkClicked, this,
                             guarded([&ctrl](const QString &column, const QVariant &value) {
                                 ctrl.hyperlinkClicked(column, value);
                             }));
    m_connections << connect(
        grid, &TOvGridView::checkBoxClicked, this,
        guarded([&ctrl](const QString &column, const QVariant &) { ctrl.checkBoxCellClicked(column); }));
    m_connections << connect(grid, &TOvGridView::contextMenuRequested, this,
                             [this](const QPoint &pos, const TOvHitInfo &) { popup(popupMenu(), pos); });
    m_connections << connect(grid, &TOvGridView::headerContextMenuRequested, this,
                             [this](const QPoint &pos, const QString &) { popup(headerMenu(), pos); });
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
    if (m_grid && !m_grid->objectName().isEmpty())
        return m_grid->objectName();
    return controller().sectionName() + QStringLiteral("_Grid");
}

void TGridViewCtrlHelper::toggleAutoWidth()
{
    if (m_grid)
        m_grid->setColumnAutoWidth(!m_grid->columnAutoWidth());
}

void TGridViewCtrlHelper::updateAutoWidth(TOvCommandState &state)
{
    state.enabled = m_grid != nullptr;
    state.checked = m_grid && m_grid->columnAutoWidth();
}

void TGridViewCtrlHelper::togglePreview()
{
    if (m_grid && m_grid->hasPreview())
        m_grid->setPreviewVisible(!m_grid->isPreviewVisible());
}

void TGridViewCtrlHelper::updatePreview(TOvCommandState &state)
{
    const bool has = m_grid && m_grid->hasPreview();
    state.enabled = has;
    state.visible = has;
    state.checked = has && m_grid->isPreviewVisible();
}

void TGridViewCtrlHelper::expandAll()
{
    if (m_grid)
        m_grid->expandAll();
}

void TGridViewCtrlHelper::updateExpandAll(TOvCommandState &state)
{
    state.enabled = m_grid && m_grid->isGrouped() && !m_grid->groupsAlwaysExpanded();
}

void TGridViewCtrlHelper::toggleFooter()
{
    if (m_grid)
        m_grid->setFooterVisible(!m_grid->isFooterVisible());
}

void TGridViewCtrlHelper::updateFooter(TOvCommandState &state)
{
    state.enabled = m_grid != nullptr;
    state.checked = m_grid && m_grid->isFooterVisible();
}

void TGridViewCtrlHelper::toggleGroupFooters()
{
    if (m_grid)
        m_grid->setGroupFootersVisible(!m_grid->groupFootersVisible());
}

void TGridViewCtrlHelper::updateGroupFooters(TOvCommandState &state)
{
    state.enabled = m_grid != nullptr;
    state.checked = m_grid && m_grid->groupFootersVisible();
}

bool TGridViewCtrlHelper::exportToExcel(const QString &fileName, QString *error)
{
    if (!m_grid)
        return TBaseViewCtrlHelper::exportToExcel(fileName, error);
    return m_grid->exportToXlsx(fileName, error);
}

bool TGridViewCtrlHelper::exportToHTML(const QString &fileName, QString *error)
{
    if (!m_grid)
        return TBaseViewCtrlHelper::exportToHTML(fileName, error);
    return m_grid->exportToHtml(fileName, error);
}

bool TGridViewCtrlHelper::isOverRecord() const
{
    if (m_pendingHit)
        return m_pendingHit->area == TOvHitInfo::Record;
    return m_grid && m_grid->isOverRecord();
}

bool TGridViewCtrlHelper::isOverEmptyArea() const
{
    if (m_pendingHit)
        return m_pendingHit->area == TOvHitInfo::EmptyArea;
    return m_grid && m_grid->isOverEmptyArea();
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

QWidget *TGridViewCtrlHelper::widget() const
{
    return m_grid;
}

qint64 TGridViewCtrlHelper::focusedId() const
{
    return m_grid ? m_grid->focusedId() : -1;
}

QVariant TGridViewCtrlHelper::focusedValue(const QString &fieldName) const
{
    return m_grid ? m_grid->focusedValue(fieldName) : QVariant();
}

QList<qint64> TGridViewCtrlHelper::selectedIds() const
{
    return m_grid ? m_grid->selectedIds() : QList<qint64>();
}

int TGridViewCtrlHelper::selectedCount() const
{
    return m_grid ? m_grid->selectedCount() : 0;
}

bool TGridViewCtrlHelper::isSelected(qint64 id) const
{
    return m_grid && m_grid->isKeySelected(QVariant(id));
}

void TGridViewCtrlHelper::selectIds(const QList<qint64> &ids)
{
    if (!m_grid)
        return;
    QVariantList keys;
    for (const qint64 id : ids)
        keys.append(QVariant(id));
    m_grid->selectKeys(keys);
}

void TGridViewCtrlHelper::clearSelection()
{
    if (m_grid)
        m_grid->clearSelection();
}

bool TGridViewCtrlHelper::locate(qint64 id, bool select)
{
    return m_grid && m_grid->locateKey(QVariant(id), select);
}

qint64 TGridViewCtrlHelper::neighbourId(qint64 id, int offset) const
{
    if (!m_grid)
        return -1;
    const QVariant key = m_grid->neighbourKey(QVariant(id), offset);
    bool ok = false;
    const qint64 result = key.toLongLong(&ok);
    return ok ? result : -1;
}

void TGridViewCtrlHelper::beginUpdate()
{
    if (m_grid)
        m_grid->beginUpdate();
}

void TGridViewCtrlHelper::endUpdate()
{
    if (m_grid)
        m_grid->endUpdate();
}

void TGridViewCtrlHelper::saveState()
{
    if (m_grid)
        m_state = m_grid->saveViewState();
}

void TGridViewCtrlHelper::restoreState()
{
    if (m_grid)
        m_grid->restoreViewState(m_state);
}

void TGridViewCtrlHelper::focusTopRow()
{
    if (m_grid)
        m_grid->focusTopRow();
}

void TGridViewCtrlHelper::collapseAll()
{
    if (m_grid)
        m_grid->collapseAll();
}

void TGridViewCtrlHelper::bestFit()
{
    if (m_grid)
        m_grid->bestFit();
}

void TGridViewCtrlHelper::saveLayout(QSettings &file) const
{
    if (m_grid)
        m_grid->saveLayout(file, viewName());
}

void TGridViewCtrlHelper::restoreLayout(QSettings &file)
{
    if (m_grid)
        m_grid->restoreLayout(file, viewName());
}

void TGridViewCtrlHelper::print(QPrinter &printer)
{
    if (m_grid)
        m_grid->print(printer);
}
