#pragma once

#include <QList>
#include <QWidget>

// The box above the grid's header that lists the grouped columns. A column header dragged
// here groups by it; a click on a column toggles its group order; its close mark, or
// dragging it back onto the header, ends grouping by it.
class TOvGroupByBox : public QWidget
{
    Q_OBJECT
public:
    struct TChip
    {
        QString name;
        QString caption;
        Qt::SortOrder order = Qt::AscendingOrder;
    };

    explicit TOvGroupByBox(QWidget *parent = nullptr);
    void setChips(const QList<TChip> &chips);
    const QList<TChip> &chips() const { return m_chips; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where chip i is drawn, and its close mark.
    QRect chipRect(int i) const;
    QRect closeRect(int i) const;

Q_SIGNALS:
    void columnDropped(const QString &name, int level);
    void orderToggled(const QString &name);
    void ungroupRequested(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int chipAt(const QPoint &pos) const;
    int levelAt(const QPoint &pos) const;

    QList<TChip> m_chips;
    int m_pressed = -1;
    QPoint m_pressPos;
};
