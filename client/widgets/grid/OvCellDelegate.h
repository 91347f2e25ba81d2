#pragma once

#include <QStyledItemDelegate>

class TOvViewCore;

// Draws data cells by their column's kind: text, check box, progress bar, picture, picture
// with text, hyperlink; with the colours and font of the controller's style hook.
class TOvCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TOvCellDelegate(TOvViewCore *core, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // Rows not read yet answer without reading them, so that laying out never reads rows.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The height of one line of cells.
    int lineHeight(const QWidget *widget) const;
    // The width a cell's content needs.
    int contentWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // On by default: text cells (with an icon or not) skip the style's item layout, which shapes
    // each text several times, and draw their text once. Off draws every cell through the style.
    void setDirectText(bool on) { m_directText = on; }
    bool directText() const { return m_directText; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void paintPanel(QPainter *painter, const QStyleOptionViewItem &option, const QStyle *style) const;
    bool paintPlainText(QPainter *painter, const QStyleOptionViewItem &option, const QStyle *style) const;

    TOvViewCore *m_core;
    bool m_directText = true;
};
