#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

// In-place editors of the property grid's value column, chosen by the row's editor kind.
class TOvPropertyGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TOvPropertyGridDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The editor open at the moment, if any.
    QWidget *openEditor() const { return m_openEditor; }

signals:
    // Before an editor opens: the owner may still fill the row's items.
    void editorPreparing(const QString &name) const;
    // The dialog button of a row was pressed.
    void dialogRequested(const QString &name, QWidget *editor) const;

private:
    mutable QPointer<QWidget> m_openEditor;
};
