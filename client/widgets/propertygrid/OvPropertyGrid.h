#pragma once

#include "widgets/propertygrid/OvPropertyGridModel.h"

#include <QTreeView>

#include <functional>

class QSettings;
class TOvPropertyGridDelegate;

// A vertical property grid: categories that fold, a caption column whose width the user drags,
// one in-place editor per row. Holds no data of its own beyond its model.
class TOvPropertyGrid : public QTreeView
{
    Q_OBJECT
public:
    // Opens the dialog of a Dialog row; returns whether the row's value was changed.
    using TDialogHandler = std::function<bool(const QString &name, QWidget *anchor)>;

    explicit TOvPropertyGrid(QWidget *parent = nullptr);

    TOvPropertyGridModel *gridModel() const { return m_model; }

    int rowHeaderWidth() const;
    void setRowHeaderWidth(int width);

    void setDialogHandler(TDialogHandler handler) { m_dialogHandler = std::move(handler); }
    // Opens the dialog of the named row as its button does.
    bool openDialog(const QString &name, QWidget *anchor = nullptr);
    // Writes the open in-place editor's value into the model.
    void postEditor();
    QWidget *openEditor() const;
    // Closes the open in-place editor without writing its value.
    void closeOpenEditor();
    // Opens the in-place editor of the named row.
    bool editRow(const QString &name);
    QString currentRowName() const;

    // One section named after the grid (its objectName): one boolean per category row (key = the
    // row's name, value = expanded) and "RowHeaderWidth".
    void saveLayout(QSettings &settings) const;
    // Missing keys keep the current state.
    void restoreLayout(QSettings &settings);
    bool saveLayoutToFile(const QString &iniPath) const;
    void restoreLayoutFromFile(const QString &iniPath);

signals:
    // Before a row's in-place editor opens (the owner may fill its items).
    void editorPreparing(const QString &name);

protected:
    // Tab past the last row (Shift+Tab before the first) leaves the grid for the next control of
    // the window instead of going round the rows again.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;

private:
    void syncRows(const QModelIndex &parent = {});
    bool nearColumnEdge(int x) const;

    TOvPropertyGridModel *m_model;
    TOvPropertyGridDelegate *m_delegate;
    TDialogHandler m_dialogHandler;
    bool m_dragging = false;
    bool m_syncing = false;
};
