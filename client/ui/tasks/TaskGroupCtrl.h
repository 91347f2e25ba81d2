#pragma once

#include "ui/tasks/BaseTaskTreeViewCtrl.h"

#include "widgets/grid/OvGridView.h"

#include <QPointer>

class TOvFilterCondition_Array;
class TOvFilterManager;

// A task group panel: the tree of folders beside a task page, used to pick groups and to limit
// the page's view to some groups (the group condition "id_parent" of the page's filter set).
class TOvTaskGroupCtrl : public TOvBaseTaskTreeViewCtrl
{
    Q_OBJECT

public:
    static constexpr int SetFilterCode = 101;
    static constexpr int ResetFilterCode = 102;

    explicit TOvTaskGroupCtrl(QObject *parent = nullptr);

    // The filter set of the current task page (switched on every page change); none detaches.
    TOvFilterManager *filterSet() const { return m_filterSet; }
    void setFilterSet(TOvFilterManager *filters);
    // The group condition of the filter set, created when missing; null without a filter set.
    TOvFilterCondition_Array *groupCondition() const;
    bool isInCondition(qint64 groupId) const;

    // The task list grid of the panel's page: drops from it move tasks at once.
    void setLinkedGrid(TOvGridView *grid) { m_linkedGrid = grid; }
    TOvGridView *linkedGrid() const { return m_linkedGrid; }
    // Whether Ctrl is held (the desktop's unless replaced by tests).
    void setModifiersQuery(std::function<Qt::KeyboardModifiers()> query) { m_modifiers = std::move(query); }

    // The focused group and every group below it.
    QList<qint64> groupWithDescendants(qint64 groupId);

    virtual void actionSetFilterExecute();
    virtual void actionSetFilterUpdate(TOvCommandState &state);
    virtual void actionResetFilterExecute();
    virtual void actionResetFilterUpdate(TOvCommandState &state);

    void widgetAttached() override;
    void customDrawTreeCell(const QVariantList &row, const TOvGridColumn &column,
                            TOvCellStyle &style) override;
    void keyDown(QKeyEvent *event) override;
    void doubleClick() override;
    void dragOver(QDragMoveEvent *event, const TOvHitInfo &hit) override;
    void dragDrop(QDropEvent *event, const TOvHitInfo &hit) override;
    int editorItemType() override { return OvTaskType::Group; }
    int childItemType() const override { return OvTaskType::Group; }
    void endRefresh() override;

private:
    bool fromLinkedGrid(const QDropEvent *event) const;
    void applyFilterChange();

    TOvFilterManager *m_filterSet = nullptr;
    QPointer<TOvGridView> m_linkedGrid;
    std::function<Qt::KeyboardModifiers()> m_modifiers;
    bool m_rootExpanded = false;
};
