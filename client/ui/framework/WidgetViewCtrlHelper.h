#pragma once

#include "ui/framework/BaseTGViewCtrl.h"
#include "ui/framework/BaseViewCtrlHelper.h"

#include <QKeyEvent>
#include <QPointer>

#include <exception>
#include <optional>
#include <utility>

// What the grid and the tree list helpers do alike: the commands, focus and selection, update
// brackets, view state, layout, export and print go straight to the widget, and the widget's
// common events go to the controller. TView is TOvGridView or TOvTreeList.
template <typename TView> class TWidgetViewCtrlHelper : public TBaseViewCtrlHelper
{
public:
    using TViewState = decltype(std::declval<const TView &>().saveViewState());

    explicit TWidgetViewCtrlHelper(TOvBaseTGViewCtrl &controller) : TBaseViewCtrlHelper(controller) {}

    void toggleAutoWidth() override
    {
        if (m_view)
            m_view->setColumnAutoWidth(!m_view->columnAutoWidth());
    }
    void updateAutoWidth(TOvCommandState &state) override
    {
        state.enabled = m_view != nullptr;
        state.checked = m_view && m_view->columnAutoWidth();
    }
    void togglePreview() override
    {
        if (m_view && m_view->hasPreview())
            m_view->setPreviewVisible(!m_view->isPreviewVisible());
    }
    void updatePreview(TOvCommandState &state) override
    {
        const bool has = m_view && m_view->hasPreview();
        state.enabled = has;
        state.visible = has;
        state.checked = has && m_view->isPreviewVisible();
    }
    void expandAll() override
    {
        if (m_view)
            m_view->expandAll();
    }
    void toggleFooter() override
    {
        if (m_view)
            m_view->setFooterVisible(!m_view->isFooterVisible());
    }
    void updateFooter(TOvCommandState &state) override
    {
        state.enabled = m_view != nullptr;
        state.checked = m_view && m_view->isFooterVisible();
    }
    bool exportToExcel(const QString &fileName, QString *error = nullptr) override
    {
        if (!m_view)
            return TBaseViewCtrlHelper::exportToExcel(fileName, error);
        return m_view->exportToXlsx(fileName, error);
    }
    bool exportToHTML(const QString &fileName, QString *error = nullptr) override
    {
        if (!m_view)
            return TBaseViewCtrlHelper::exportToHTML(fileName, error);
        return m_view->exportToHtml(fileName, error);
    }
    // Inside a double click the clicked place counts, not where the mouse is by then.
    bool isOverRecord() const override
    {
        if (m_pendingHit)
            return m_pendingHit->area == TOvHitInfo::Record;
        return m_view && m_view->isOverRecord();
    }
    bool isOverEmptyArea() const override
    {
        if (m_pendingHit)
            return m_pendingHit->area == TOvHitInfo::EmptyArea;
        return m_view && m_view->isOverEmptyArea();
    }

    QWidget *widget() const override { return m_view; }
    qint64 focusedId() const override { return m_view ? m_view->focusedId() : -1; }
    QVariant focusedValue(const QString &fieldName) const override
    {
        return m_view ? m_view->focusedValue(fieldName) : QVariant();
    }
    QList<qint64> selectedIds() const override { return m_view ? m_view->selectedIds() : QList<qint64>(); }
    int selectedCount() const override { return m_view ? m_view->selectedCount() : 0; }
    bool isSelected(qint64 id) const override { return m_view && m_view->isKeySelected(QVariant(id)); }
    void selectIds(const QList<qint64> &ids) override
    {
        if (!m_view)
            return;
        QVariantList keys;
        for (const qint64 id : ids)
            keys.append(QVariant(id));
        m_view->selectKeys(keys);
    }
    void clearSelection() override
    {
        if (m_view)
            m_view->clearSelection();
    }
    bool locate(qint64 id, bool select) override { return m_view && m_view->locateKey(QVariant(id), select); }
    void beginUpdate() override
    {
        if (m_view)
            m_view->beginUpdate();
    }
    void endUpdate() override
    {
        if (m_view)
            m_view->endUpdate();
    }
    void saveState() override
    {
        if (m_view)
            m_state = m_view->saveViewState();
    }
    void restoreState() override
    {
        if (m_view)
            m_view->restoreViewState(m_state);
    }
    void collapseAll() override
    {
        if (m_view)
            m_view->collapseAll();
    }
    void bestFit() override
    {
        if (m_view)
            m_view->bestFit();
    }
    void saveLayout(QSettings &file) const override
    {
        if (m_view)
            m_view->saveLayout(file, layoutName());
    }
    void restoreLayout(QSettings &file) override
    {
        if (m_view)
            m_view->restoreLayout(file, layoutName());
    }
    void print(QPrinter &printer) override
    {
        if (m_view)
            m_view->print(printer);
    }

protected:
    // The section the widget's layout is saved under.
    virtual QString layoutName() const = 0;

    // Drops the connections to the widget attached so far and the hooks it calls.
    void detachView()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
        m_connections.clear();
        if (m_view) {
            m_view->setCellStyleHook({});
            m_view->setDisplayTextHook({});
        }
    }

    // Wraps a slot so that an error it throws is reported by the controller, not lost in Qt.
    template <typename THandler> auto guarded(THandler handler)
    {
        TOvBaseTGViewCtrl &ctrl = controller();
        return [&ctrl, handler](auto &&...args) {
            try {
                handler(args...);
            } catch (const std::exception &error) {
                ctrl.reportError(error);
            }
        };
    }

    // Routes the events both widgets have to the controller. The focus change and the node
    // menu differ and are connected by the caller.
    void connectCommonSignals(TView *view)
    {
        TOvBaseTGViewCtrl &ctrl = controller();
        m_connections << QObject::connect(view, &TView::doubleClicked, this,
                                          guarded([this, &ctrl](const TOvHitInfo &hit) {
                                              m_pendingHit = hit;
                                              struct TReset
                                              {
                                                  std::optional<TOvHitInfo> &hit;
                                                  ~TReset() { hit.reset(); }
                                              } reset{m_pendingHit};
                                              ctrl.doubleClick();
                                          }));
        m_connections << QObject::connect(view, &TView::keyPressed, this,
                                          guarded([&ctrl](QKeyEvent *event) { ctrl.keyDown(event); }));
        m_connections << QObject::connect(
            view, &TView::mousePressed, this,
            guarded([&ctrl](QMouseEvent *event, const TOvHitInfo &hit) { ctrl.mouseDown(event, hit); }));
        m_connections << QObject::connect(view, &TView::selectionChanged, this,
                                          [&ctrl] { ctrl.scheduleActionUpdate(); });
        m_connections << QObject::connect(view, &TView::columnsChanged, this,
                                          guarded([&ctrl] { ctrl.viewColumnsChanged(); }));
        m_connections << QObject::connect(view, &TView::sortChanged, this,
                                          guarded([&ctrl] { ctrl.viewColumnsChanged(); }));
        m_connections << QObject::connect(view, &TView::dragStarting, this,
                                          guarded([&ctrl](QMimeData *mime) { ctrl.startDrag(mime); }));
        m_connections << QObject::connect(
            view, &TView::dragMoving, this,
            guarded([&ctrl](QDragMoveEvent *event, const TOvHitInfo &hit) { ctrl.dragOver(event, hit); }));
        m_connections << QObject::connect(
            view, &TView::dropped, this,
            guarded([&ctrl](QDropEvent *event, const TOvHitInfo &hit) { ctrl.dragDrop(event, hit); }));
        m_connections << QObject::connect(view, &TView::hyperlinkClicked, this,
                                          guarded([&ctrl](const QString &column, const QVariant &value) {
                                              ctrl.hyperlinkClicked(column, value);
                                          }));
        m_connections << QObject::connect(
            view, &TView::checkBoxClicked, this,
            guarded([&ctrl](const QString &column, const QVariant &) { ctrl.checkBoxCellClicked(column); }));
        m_connections << QObject::connect(
            view, &TView::headerContextMenuRequested, this,
            [this](const QPoint &pos, const QString &) { popup(headerMenu(), pos); });
    }

    QPointer<TView> m_view;
    std::optional<TOvHitInfo> m_pendingHit;
    QList<QMetaObject::Connection> m_connections;
    TViewState m_state;
};
