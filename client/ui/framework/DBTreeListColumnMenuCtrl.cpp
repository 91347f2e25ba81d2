#include "ui/framework/DBTreeListColumnMenuCtrl.h"

#include "widgets/tree/OvTreeList.h"

#include <QMenu>

TDBTreeListColumnMenuCtrl::TDBTreeListColumnMenuCtrl(TOvTreeList *tree, QObject *parent)
    : QObject(parent), m_tree(tree)
{
}

void TDBTreeListColumnMenuCtrl::addMenu(QMenu *menu)
{
    if (!menu)
        return;
    m_menus.append(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fill(*menu); });
}

void TDBTreeListColumnMenuCtrl::fill(QMenu &menu)
{
    menu.clear();
    if (!m_tree)
        return;
    for (const QString &name : m_tree->columnNames()) {
        const TOvGridColumn column = m_tree->column(name);
        if (column.hiddenFromCustomization)
            continue;
        QAction *item = menu.addAction(column.caption.isEmpty() ? column.name : column.caption);
        item->setCheckable(true);
        item->setChecked(m_tree->isColumnVisible(name));
        QPointer<TOvTreeList> tree = m_tree;
        connect(item, &QAction::triggered, this, [tree, name](bool checked) {
            if (!tree)
                return;
            tree->beginUpdate();
            tree->setColumnVisible(name, checked);
            tree->endUpdate();
        });
    }
}
