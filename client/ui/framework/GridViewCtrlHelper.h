#pragma once

#include "ui/framework/WidgetViewCtrlHelper.h"
#include "widgets/grid/OvGridView.h"

// Drives a grid view for a controller: focus, selection, sorting through the query model,
// footer and group footers, preview line, auto width, layout, export and print.
class TGridViewCtrlHelper : public TWidgetViewCtrlHelper<TOvGridView>
{
    Q_OBJECT

public:
    explicit TGridViewCtrlHelper(TOvBaseTGViewCtrl &controller);
    ~TGridViewCtrlHelper() override;

    TOvGridView *grid() const { return m_view; }
    // Routes the grid's events to the controller and sets its key field; null detaches.
    void setGrid(TOvGridView *grid);

    void updateExpandAll(TOvCommandState &state) override;
    void toggleGroupFooters();
    void updateGroupFooters(TOvCommandState &state);
    // ORDER BY from the sorted fields in sort order, each mapped through the query model's
    // field-name pairs, " desc" for descending ones; the designed order when nothing is sorted.
    void buildOrderBy() override;
    // The ORDER BY text for a sort.
    QString orderByFor(const QList<TOvSortField> &sort) const;

    qint64 neighbourId(qint64 id, int offset) const override;
    void focusTopRow() override;

    // The view name the layout sections are named after.
    QString viewName() const;

protected:
    QString layoutName() const override { return viewName(); }

private:
    QString m_designedOrderBy;
    bool m_designedOrderKnown = false;
};
