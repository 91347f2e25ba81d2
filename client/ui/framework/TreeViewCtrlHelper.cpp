#include "ui/framework/TreeViewCtrlHelper.h"

#include "ui/framework/BaseTGViewCtrl.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/framework/OvQueryTreeSource.h"

#include <QKeyEvent>

TTreeViewCtrlHelper::TTreeViewCtrlHelper(TOvBaseTGViewCtrl &controller) : TBaseViewCtrlHelper(controller)
{
}

TTreeViewCtrlHelper::~TTreeViewCtrlHelper()
{
    setTree(nullptr);
}

void TTreeViewCtrlHelper::setTree(TOvTreeList *tree)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    if (m_tree) {
        m_tree->setCellStyleHook({});
        m_tree->setDisplayTextHook({});
        m_tree->setCompareHook({});
        if (m_source && m_tree->source() == m_source.get())
            m_tree->setSource(nullptr);
    }
    m_tree = tree;
    if (!tree)
        return;
    TOvBaseTGViewCtrl &ctrl = controller();
    m_lastFocusedId = tree->focusedId();
    const auto guarded = [&ctrl](auto handler) {
        return [&ctrl, handler](auto &&...args) {
            try {
                handler(args...);
            } catch (const std::exception &error) {
                ctrl.reportError(error);
            }
        };
    };
    m_connections << connect(tree, &TOvTreeList::doubleClicked, this,
                             guarded([this, &ctrl](const TOvHitInfo &hit) {
                                 m_pendingHit = hit;
                                 struct TReset
                                 {
                                     std::optional<TOvHitInfo> &hit;
                                     ~TReset() { hit.reset(); }
                                 } reset{m_pendingHit};
                                 ctrl.doubleClick();
                             }));
    m_connections << connect(tree, &TOvTreeList::keyPressed, this,
                             guarded([&ctrl](QKeyEvent *event) { ctrl.keyDown(event); }));
    m_connections << connect(
        tree, &TOvTreeList::mousePressed, this,
        guarded([&ctrl](QMouseEvent *event, const TOvHitInfo &hit) { ctrl.mouseDown(event, hit); }));
    m_connections << connect(tree, &TOvTreeList::focusedKeyChanged, this,
                             guarded([this, &ctrl](const QVariant &) {
                                 // Only a real change of the focused id counts, and never re-entered.
                                 const qint64 id = focusedId();
                                 if (m_inFocusChange || id == m_lastFocusedId)
                                     return;
                                 m_lastFocusedId = id;
                                 m_inFocusChange = true;
                                 struct TReset
                                 {
                                     bool &flag;
                                     ~TReset() { flag = false; }
                                 } reset{m_inFocusChange};
                                 ctrl.widgetFocusChanged();
                             }));
    m_connections << connect(tree, &TOvTreeList::selectionChanged, this,
                             [&ctrl] { ctrl.scheduleActionUpdate(); });
    m_connections << connect(tree, &TOvTreeList::dragStarting, this,
                             guarded([&ctrl](QMimeData *mime) { ctrl.startDrag(mime); }));
    m_connections << connect(
        tree, &TOvTreeList::dragMoving, this,
        guarded([&ctrl](QDragMoveEvent *event, const TOvHitInfo &hit) { ctrl.dragOver(event, hit); }));
    m_connections << connect(
        tree, &TOvTreeList::dropped, this,
        guarded([&ctrl](QDropEvent *event, const TOvHitInfo &hit) { ctrl.dragDrop(event, hit); }));
    m_connections << connect(tree, &TOvTreeList::hyperlinkClicked, this,
                             guarded([&ctrl](const QString &column, const QVariant &value) {
                                 ctrl.hyperlinkClicked(column, value);
                             }));
    m_connections << connect(
        tree, &TOvTreeList::checkBoxClicked, this,
        guarded([&ctrl](const QString &column, const QVariant &) { ctrl.checkBoxCellClicked(column); }));
    // The node menu only over a node; the header menu over the column headers.
    m_connections << connect(tree, &TOvTreeList::contextMenuRequested, this,
                             [this](const QPoint &pos, const TOvHitInfo &hit) {
                                 if (hit.area == TOvHitInfo::Record)
                                     popup(popupMenu(), pos);
                             });
    m_connections << connect(tree, &TOvTreeList::headerContextMenuRequested, this,
                             [this](const QPoint &pos, const QString &) { popup(headerMenu(), pos); });
    tree->setCellStyleHook([&ctrl](const TOvTreeSource::TRow &row, const TOvGridColumn &column,
                                   TOvCellStyle &style) { ctrl.customDrawTreeCell(row, column, style); });
    tree->setDisplayTextHook(
        [&ctrl](const TOvTreeSource::TRow &, const TOvGridColumn &column, const QVariant &value,
                const QString &text) { return ctrl.getDisplayText(column, value, text); });
}

QString TTreeViewCtrlHelper::treeName() const
{
    if (m_tree && !m_tree->objectName().isEmpty())
        return m_tree->objectName();
    return controller().sectionName() + QStringLiteral("_Tree");
}

void TTreeViewCtrlHelper::toggleAutoWidth()
{
    if (m_tree)
        m_tree->setColumnAutoWidth(!m_tree->columnAutoWidth());
}

void TTreeViewCtrlHelper::updateAutoWidth(TOvCommandState &state)
{
    state.enabled = m_tree != nullptr;
    state.checked = m_tree && m_tree->columnAutoWidth();
}

void TTreeViewCtrlHelper::togglePreview()
{
    if (m_tree && m_tree->hasPreview())
        m_tree->setPreviewVisible(!m_tree->isPreviewVisible());
}

void TTreeViewCtrlHelper::updatePreview(TOvCommandState &state)
{
    const bool has = m_tree && m_tree->hasPreview();
    state.enabled = has;
    state.visible = has;
    state.checked = has && m_tree->isPreviewVisible();
}

void TTreeViewCtrlHelper::expandAll()
{
    if (m_tree)
        m_tree->expandAll();
}

void TTreeViewCtrlHelper::updateExpandAll(TOvCommandState &state)
{
    state.enabled = m_tree != nullptr;
}

void TTreeViewCtrlHelper::toggleFooter()
{
    if (m_tree)
        m_tree->setFooterVisible(!m_tree->isFooterVisible());
}

void TTreeViewCtrlHelper::updateFooter(TOvCommandState &state)
{
    state.enabled = m_tree != nullptr;
    state.checked = m_tree && m_tree->isFooterVisible();
}

bool TTreeViewCtrlHelper::exportToExcel(const QString &fileName, QString *error)
{
    if (!m_tree)
        return TBaseViewCtrlHelper::exportToExcel(fileName, error);
    return m_tree->exportToXlsx(fileName, error);
}

bool TTreeViewCtrlHelper::exportToHTML(const QString &fileName, QString *error)
{
    if (!m_tree)
        return TBaseViewCtrlHelper::exportToHTML(fileName, error);
    return m_tree->exportToHtml(fileName, error);
}

bool TTreeViewCtrlHelper::isOverRecord() const
{
    if (m_pendingHit)
        return m_pendingHit->area == TOvHitInfo::Record;
    return m_tree && m_tree->isOverRecord();
}

bool TTreeViewCtrlHelper::isOverEmptyArea() const
{
    if (m_pendingHit)
        return m_pendingHit->area == TOvHitInfo::EmptyArea;
    return m_tree && m_tree->isOverEmptyArea();
}

void TTreeViewCtrlHelper::buildOrderBy()
{
    controller().queryData().setOrderBy(m_parentFieldName + QLatin1Char(',') + controller().keyFieldName());
}

void TTreeViewCtrlHelper::refresh()
{
    TOvQueryDataSet *dataSet = controller().dataSet();
    if (!m_tree || !dataSet)
        return;
    if (!m_source)
        m_source = std::make_unique<TOvQueryTreeSource>(dataSet->transaction());
    m_source->setSelectSQL(dataSet->selectSQL());
    m_source->setKeyFieldName(controller().keyFieldName());
    m_source->setParentFieldName(m_parentFieldName);
    m_source->setRootKey(m_rootValue);
    // An attached tree reads its nodes again when the source tells it has been re-read.
    m_source->open();
    if (m_tree->source() != m_source.get())
        m_tree->setSource(m_source.get());
    m_lastFocusedId = m_tree->focusedId();
}

QWidget *TTreeViewCtrlHelper::widget() const
{
    return m_tree;
}

qint64 TTreeViewCtrlHelper::focusedId() const
{
    return m_tree ? m_tree->focusedId() : -1;
}

QVariant TTreeViewCtrlHelper::focusedValue(const QString &fieldName) const
{
    return m_tree ? m_tree->focusedValue(fieldName) : QVariant();
}

QList<qint64> TTreeViewCtrlHelper::selectedIds() const
{
    return m_tree ? m_tree->selectedIds() : QList<qint64>();
}

int TTreeViewCtrlHelper::selectedCount() const
{
    return m_tree ? m_tree->selectedCount() : 0;
}

bool TTreeViewCtrlHelper::isSelected(qint64 id) const
{
    return m_tree && m_tree->isKeySelected(QVariant(id));
}

void TTreeViewCtrlHelper::selectIds(const QList<qint64> &ids)
{
    if (!m_tree)
        return;
    QVariantList keys;
    for (const qint64 id : ids)
        keys.append(QVariant(id));
    m_tree->selectKeys(keys);
}

void TTreeViewCtrlHelper::clearSelection()
{
    if (m_tree)
        m_tree->clearSelection();
}

bool TTreeViewCtrlHelper::locate(qint64 id, bool select)
{
    const bool found = m_tree && m_tree->locateKey(QVariant(id), select);
    if (m_tree)
        m_lastFocusedId = m_tree->focusedId();
    return found;
}

qint64 TTreeViewCtrlHelper::neighbourId(qint64 id, int offset) const
{
    if (!m_tree)
        return -1;
    bool ok = false;
    const qint64 result = m_tree->siblingKey(QVariant(id), offset).toLongLong(&ok);
    return ok ? result : -1;
}

void TTreeViewCtrlHelper::beginUpdate()
{
    if (m_tree)
        m_tree->beginUpdate();
}

void TTreeViewCtrlHelper::endUpdate()
{
    if (m_tree)
        m_tree->endUpdate();
}

void TTreeViewCtrlHelper::saveState()
{
    if (m_tree)
        m_state = m_tree->saveViewState();
}

void TTreeViewCtrlHelper::restoreState()
{
    if (m_tree)
        m_tree->restoreViewState(m_state);
}

void TTreeViewCtrlHelper::collapseAll()
{
    if (m_tree)
        m_tree->collapseAll();
}

void TTreeViewCtrlHelper::bestFit()
{
    if (m_tree)
        m_tree->bestFit();
}

void TTreeViewCtrlHelper::saveLayout(QSettings &file) const
{
    if (m_tree)
        m_tree->saveLayout(file, treeName());
}

void TTreeViewCtrlHelper::restoreLayout(QSettings &file)
{
    if (m_tree)
        m_tree->restoreLayout(file, treeName());
}

void TTreeViewCtrlHelper::print(QPrinter &printer)
{
    if (m_tree)
        m_tree->print(printer);
}
