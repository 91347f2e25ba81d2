#pragma once

#include "ui/framework/ActionPropertyItem.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QPrinter;
class QSettings;
class QWidget;
class TOvBaseTGViewCtrl;

// What a view controller asks of the widget it drives (grid, tree list, scheduler). The base
// has no widget: it does nothing and answers false, -1 or none.
class TBaseViewCtrlHelper : public QObject
{
    Q_OBJECT

public:
    explicit TBaseViewCtrlHelper(TOvBaseTGViewCtrl &controller);
    ~TBaseViewCtrlHelper() override;

    TOvBaseTGViewCtrl &controller() const { return m_controller; }

    // Operations of every widget kind -------------------------------------------------------
    virtual void mouseDown() {}
    virtual void toggleAutoWidth() {}
    virtual void updateAutoWidth(TOvCommandState &state) { state.enabled = false; }
    virtual void togglePreview() {}
    virtual void updatePreview(TOvCommandState &state) { state.enabled = false; }
    virtual void expandAll() {}
    virtual void updateExpandAll(TOvCommandState &state) { state.enabled = false; }
    virtual void toggleFooter() {}
    virtual void updateFooter(TOvCommandState &state) { state.enabled = false; }
    // Writes every row to the file; false (with the reason) when it failed.
    virtual bool exportToExcel(const QString &fileName, QString *error = nullptr);
    virtual bool exportToHTML(const QString &fileName, QString *error = nullptr);
    // This adapter when it has a widget, else null.
    virtual TBaseViewCtrlHelper *dataController() { return hasWidget() ? this : nullptr; }
    virtual bool isOverRecord() const { return false; }
    virtual bool isOverEmptyArea() const { return false; }
    // Rebuilds the ORDER BY of the controller's query model from the widget's sorting.
    virtual void buildOrderBy() {}
    // Shows the controller's re-read data.
    virtual void refresh() {}

    // What the refresh cycle and the commands need ---------------------------------------
    virtual QWidget *widget() const { return nullptr; }
    bool hasWidget() const { return widget() != nullptr; }
    virtual qint64 focusedId() const { return -1; }
    virtual QVariant focusedValue(const QString &fieldName) const;
    virtual QList<qint64> selectedIds() const { return {}; }
    virtual int selectedCount() const { return 0; }
    virtual bool isSelected(qint64 id) const;
    virtual void selectIds(const QList<qint64> &ids) { Q_UNUSED(ids); }
    virtual void clearSelection() {}
    // Focuses the record; with select set it becomes the only selection. False when not found.
    virtual bool locate(qint64 id, bool select);
    // The id of the row offset rows away in the shown order (tree: the sibling); -1 when none.
    virtual qint64 neighbourId(qint64 id, int offset) const;
    virtual void beginUpdate() {}
    virtual void endUpdate() {}
    // Focus, selection and scroll position around a refresh.
    virtual void saveState() {}
    virtual void restoreState() {}
    // Focuses the top row when nothing is focused.
    virtual void focusTopRow() {}
    virtual void collapseAll() {}
    virtual void bestFit() {}
    virtual void saveLayout(QSettings &file) const { Q_UNUSED(file); }
    virtual void restoreLayout(QSettings &file) { Q_UNUSED(file); }
    virtual void print(QPrinter &printer) { Q_UNUSED(printer); }

    // The widget's context menus: over the rows, and over the column headers.
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    QMenu *popupMenu() const { return m_popupMenu; }
    void setHeaderMenu(QMenu *menu) { m_headerMenu = menu; }
    QMenu *headerMenu() const { return m_headerMenu; }

protected:
    void popup(QMenu *menu, const QPoint &globalPos);

private:
    TOvBaseTGViewCtrl &m_controller;
    QPointer<QMenu> m_popupMenu;
    QPointer<QMenu> m_headerMenu;
};
