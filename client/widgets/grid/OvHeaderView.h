#pragma once

#include <QHeaderView>

class TOvViewCore;

// The column header: a sort arrow on every sorted column, a filter button on filterable
// columns (shown under the mouse and while the column is filtered), and dragging a column
// upwards out of the header hands it to the group box.
class TOvHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit TOvHeaderView(TOvViewCore *core, QWidget *parent = nullptr);

    static QString columnMimeType(); // "application/x-orvan-column"
    // Whether a column dragged out of the header starts a drag (the grid's group box).
    void setDragOutEnabled(bool on) { m_dragOut = on; }
    // The filter button of a section, in header coordinates; empty when it has none.
    QRect filterButtonRect(int logical) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    // A column dropped on the header from the group box: it goes back among the columns.
    void columnDroppedBack(const QString &columnName);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool hasFilterButton(int logical) const;
    QString nameOf(int logical) const;

    TOvViewCore *m_core;
    int m_hover = -1;
    int m_pressed = -1;
    QPoint m_pressPos;
    bool m_dragOut = false;
    bool m_filterPress = false;
};
