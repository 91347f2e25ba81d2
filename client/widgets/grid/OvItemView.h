#pragma once

#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QTreeView>

class TOvViewCore;

// The inner view of the grid and the tree list: draws group rows, group footers and the
// preview line itself, reports clicks on check box and hyperlink cells, keys, drags and drops
// to the core.
class TOvItemView : public QTreeView
{
    Q_OBJECT
public:
    explicit TOvItemView(TOvViewCore *core, QWidget *parent = nullptr);

    // The column where the tree (group indent, expand arrows) is drawn: the first shown one.
    void updateTreeColumn();
    int treeColumn() const;
    // Re-lays rows after a change of their heights (preview on or off, width changes).
    void relayoutRows();
    // Lays the rows out again with the heights known now (rows just read).
    void relayoutItems() { scheduleDelayedItemsLayout(); }
    // Whether a drop may land here.
    void setDropsAllowed(bool on)
    {
        m_dropsAllowed = on;
        setAcceptDrops(on);
    }

    using QTreeView::sizeHintForColumn;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void drawGroupRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void drawGroupFooter(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const;
    void drawGridLines(QPainter *painter, const QRect &rowRect) const;
    QList<int> gridLinePositions() const;
    int indentFor(const QModelIndex &index) const;
    QRect groupArrowRect(const QModelIndex &index, const QRect &rowRect) const;
    int columnsRight() const;

    TOvViewCore *m_core;
    QPersistentModelIndex m_pressed;
    bool m_dropsAllowed = false;
    int m_lastWidth = -1;
    // The grid lines' positions while a paint event runs.
    const QList<int> *m_gridLines = nullptr;
};
