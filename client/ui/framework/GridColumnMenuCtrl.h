#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMenu;
class TOvGridView;

// Fills a menu (a sub-menu and/or a popup menu) with one check item per column of a grid
// each time it opens: captioned with the column's caption, checked when the column is
// visible; choosing one shows or hides that column. Columns hidden from customisation are
// left out.
class TGridColumnMenuCtrl : public QObject
{
    Q_OBJECT

public:
    explicit TGridColumnMenuCtrl(TOvGridView *grid, QObject *parent = nullptr);

    TOvGridView *grid() const { return m_grid; }
    void setGrid(TOvGridView *grid) { m_grid = grid; }
    // The menus rebuilt on opening; not owned.
    void addMenu(QMenu *menu);
    // Rebuilds the menu now (opening does it).
    void fill(QMenu &menu);

private:
    QPointer<TOvGridView> m_grid;
    QList<QPointer<QMenu>> m_menus;
};
