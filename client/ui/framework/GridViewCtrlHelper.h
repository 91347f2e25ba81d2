#pragma once

#include "ui/framework/BaseViewCtrlHelper.h"
#include "widgets/grid/OvGridView.h"

#include <QPointer>

#include <optional>

// Drives a grid view for a controller: focus, selection, sorting through the query model,
// footer and group footers, preview line, auto width, layout, export and print.
class TGridViewCtrlHelper : public TBaseViewCtrlHelper
{
    Q_OBJECT

public:
    explicit TGridViewCtrlHelper(TOvBaseTGViewCtrl &controller);
    ~TGridViewCtrlHelper() override;

    TOvGridView *grid() const { return m_grid; }
    // Routes the grid's events to the controller and sets its key field; null detaches.
    void setGrid(TOvGridView *grid);

    void toggleAutoWidth() override;
    void updateAutoWidth(TOvCommandState &state) override;
    void togglePreview() override;
    void updatePreview(TOvCommandState &state) override;
    void expandAll() override;
    void updateExpandAll(TOvCommandState &state) override;
    void toggleFooter() override;
    void updateFooter(TOvCommandState &state) override;
    void toggleGroupFooters();
    void updateGroupFooters(TOvCommandState &state);
    bool exportToExcel(const QString &fileName, QString *error = nullptr) override;
    bool exportToHTML(const QString &fileName, QString *error = nullptr) override;
    bool isOverRecord() const override;
    bool isOverEmptyArea() const override;
    // ORDER BY from the sorted fields in sort order, each mapped through the query model's
    // field-name pairs, " desc" for descending ones; the designed order when nothing is sorted.
    void buildOrderBy() override;
    // The ORDER BY text for a sort.
    QString orderByFor(const QList<TOvSortField> &sort) const;

    QWidget *widget() const override;
    qint64 focusedId() const override;
    QVariant focusedValue(const QString &fieldName) const override;
    QList<qint64> selectedIds() const override;
    int selectedCount() const override;
    bool isSelected(qint64 id) const override;
    void selectIds(const QList<qint64> &ids) override;
    void clearSelection() override;
    bool locate(qint64 id, bool select) override;
    qint64 neighbourId(qint64 id, int offset) const override;
    void beginUpdate() override;
    void endUpdate() override;
    void saveState() override;
    void restoreState() override;
    void focusTopRow() override;
    void collapseAll() override;
    void bestFit() override;
    void saveLayout(QSettings &file) const override;
    void restoreLayout(QSettings &file) override;
    void print(QPrinter &printer) override;

    // The view name the layout sections are named after.
    QString viewName() const;

private:
    QPointer<TOvGridView> m_grid;
    std::optional<TOvHitInfo> m_pendingHit;
    QList<QMetaObject::Connection> m_connections;
    TOvGridViewState m_state;
    QString m_designedOrderBy;
    bool m_designedOrderKnown = false;
};
