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

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    TOvViewCore *m_core;
};
