#pragma once

#include <QWidget>

class TOvViewCore;

// The footer under the rows: each column's summary text in a cell lined up with its header
// section, following column moves, widths and horizontal scrolling.
class TOvFooterBar : public QWidget
{
    Q_OBJECT
public:
    explicit TOvFooterBar(TOvViewCore *core, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // The column under a point of the bar; empty when none.
    QString columnAt(const QPoint &pos) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QRect cellRect(int logical) const;
    TOvViewCore *m_core;
};
