#include "ui/framework/TreeViewCtrlHelper.h"

#include "ui/framework/BaseTGViewCtrl.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/framework/OvQueryTreeSource.h"

TTreeViewCtrlHelper::TTreeViewCtrlHelper(TOvBaseTGViewCtrl &controller) : TWidgetViewCtrlHelper(controller)
{
}

TTreeViewCtrlHelper::~TTreeViewCtrlHelper()
{
    setTree(nullptr);
}

void TTreeViewCtrlHelper::setTree(TOvTreeList *tree)
{
    detachView();
    if (m_view) {
        m_view->setCompareHook({});
        if (m_source && m_view->source() == m_source.get())
            m_view->setSource(nullptr);
    }
    m_view = tree;
    if (!tree)
        return;
    TOvBaseTGViewCtrl &ctrl = controller();
    m_lastFocusedId = tree->focusedId();
    connectCommonSignals(tree);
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
    // The node menu only over a node.
    m_connections << connect(tree, &TOvTreeList::contextMenuRequested, this,
                             [this](const QPoint &pos, const TOvHitInfo &hit) {
                                 if (hit.area == TOvHitInfo::Record)
                                     popup(popupMenu(), pos);
                             });
    tree->setCellStyleHook([&ctrl](const TOvTreeSource::TRow &row, const TOvGridColumn &column,
                                   TOvCellStyle &style) { ctrl.customDrawTreeCell(row, column, style); });
    tree->setDisplayTextHook(
        [&ctrl](const TOvTreeSource::TRow &, const TOvGridColumn &column, const QVariant &value,
                const QString &text) { return ctrl.getDisplayText(column, value, text); });
}

QString TTreeViewCtrlHelper::treeName() const
{
    if (m_view && !m_view->objectName().isEmpty())
        return m_view->objectName();
    return controller().sectionName() + QStringLiteral("_Tree");
}

void TTreeViewCtrlHelper::updateExpandAll(TOvCommandState &state)
{
    state.enabled = m_view != nullptr;
}

void TTreeViewCtrlHelper::buildOrderBy()
{
    controller().queryData().setOrderBy(m_parentFieldName + QLatin1Char(',') + controller().keyFieldName());
}

void TTreeViewCtrlHelper::refresh()
{
    TOvQueryDataSet *dataSet = controller().dataSet();
    if (!m_view || !dataSet)
        return;
    if (!m_source)
        m_source = std::make_unique<TOvQueryTreeSource>(dataSet->transaction());
    m_source->setSelectSQL(dataSet->selectSQL());
    m_source->setKeyFieldName(controller().keyFieldName());
    m_source->setParentFieldName(m_parentFieldName);
    m_source->setRootKey(m_rootValue);
    m_source->setChildFlagFieldName(m_childFlagFieldName);
    // An attached tree reads its nodes again when the source tells it has been re-read.
    m_source->open();
    if (m_view->source() != m_source.get())
        m_view->setSource(m_source.get());
    m_lastFocusedId = m_view->focusedId();
}

bool TTreeViewCtrlHelper::locate(qint64 id, bool select)
{
    const bool found = TWidgetViewCtrlHelper::locate(id, select);
    if (m_view)
        m_lastFocusedId = m_view->focusedId();
    return found;
}

qint64 TTreeViewCtrlHelper::neighbourId(qint64 id, int offset) const
{
    if (!m_view)
        return -1;
    bool ok = false;
    const qint64 result = m_view->siblingKey(QVariant(id), offset).toLongLong(&ok);
    return ok ? result : -1;
}
