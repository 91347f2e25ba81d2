#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

// Four months, two by two (fewer in less room), to pick days with: a click picks a day, a drag or Shift a
// range, Ctrl adds days one by one. The arrows beside the first row's titles (or Page Up and Page Down)
// scroll by a month; the arrow keys move the picked day.
class TOvDateNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit TOvDateNavigator(QWidget *parent = nullptr);

    // The first of the month shown top left.
    QDate firstMonth() const { return m_firstMonth; }
    void setFirstMonth(QDate date);

    // The picked days, in order.
    QList<QDate> selection() const { return m_selection; }
    // Picks the days from first to last without reporting it; scrolls them into view.
    void setSelection(QDate first, QDate last);

    // The day under a point, invalid when none.
    QDate dateAt(const QPoint &pos) const;
    // Where a day is drawn, empty when it is not shown.
    QRect dayRect(QDate date) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Only for the user's picks.
    void selectionChanged(const QList<QDate> &dates);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QSize cellSize() const;
    int titleHeight() const;
    QSize monthSize() const;
    // The months that fit: two by two at the full size, fewer when squeezed.
    int columns() const;
    int rows() const;
    int monthCount() const;
    QRect monthRect(int index) const;
    QDate gridStart(int index) const;
    QRect previousArrow() const;
    QRect nextArrow() const;
    void pickRange(QDate from, QDate to);
    void report();

    QDate m_firstMonth;
    QList<QDate> m_selection;
    QDate m_anchor;
    QDate m_focus;
    bool m_dragging = false;
    QList<QDate> m_pressSelection;
};
