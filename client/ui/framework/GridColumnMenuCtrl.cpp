#include "ui/framework/GridColumnMenuCtrl.h"

#include "widgets/grid/OvGridView.h"

#include <QMenu>

TGridColumnMenuCtrl::TGridColumnMenuCtrl(TOvGridView *grid, QObject *parent) : QObject(parent), m_grid(grid)
{
}

void TGridColumnMenuCtrl::addMenu(QMenu *menu)
{
    if (!menu)
        return;
    m_menus.append(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fill(*menu); });
}

void TGridColumnMenuCtrl::fill(QMenu &menu)
{
    menu.clear();
    if (!m_grid)
        return;
    for (const QString &name : m_grid->columnNames()) {
        const TOvGridColumn column = m_grid->column(name);
        if (column.hiddenFromCustomization)
            continue;
        QAction *item = menu.addAction(column.caption.isEmpty() ? column.name : column.caption);
        item->setCheckable(true);
        item->setChecked(m_grid->isColumnVisible(name));
        QPointer<TOvGridView> grid = m_grid;
        connect(item, &QAction::triggered, this, [grid, name](bool checked) {
            if (!grid)
                return;
            grid->beginUpdate();
            grid->setColumnVisible(name, checked);
            grid->endUpdate();
        });
    }
}
