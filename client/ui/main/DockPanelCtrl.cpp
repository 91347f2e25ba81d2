#include "ui/main/DockPanelCtrl.h"

#include "ui/main/OvDockPanel.h"

#include <QMainWindow>
#include <QMenu>

TDockPanelCtrl::TDockPanelCtrl(QMenu *menu, QList<TOvDockPanel *> panels, QObject *parent)
    : QObject(parent), m_menu(menu), m_panels(std::move(panels))
{
    connect(m_menu, &QMenu::aboutToShow, this, &TDockPanelCtrl::fill);
    fill();
}

void TDockPanelCtrl::fill()
{
    m_menu->clear();
    for (TOvDockPanel *panel : std::as_const(m_panels)) {
        if (panel->tag() < 0)
            continue;
        QAction *item = m_menu->addAction(panel->windowIcon(), panel->windowTitle());
        item->setObjectName(QStringLiteral("mnuPanel_") + panel->objectName());
        item->setCheckable(true);
        item->setChecked(!panel->isHidden() && !panel->isFloating());
        item->setEnabled(panel->tag() == 0);
        item->setVisible(panel->tag() == 0);
        QPointer<TOvDockPanel> target(panel);
        connect(item, &QAction::triggered, panel, [target](bool checked) {
            if (target)
                setPanelVisible(target, checked);
        });
    }
}

void TDockPanelCtrl::setPanelVisible(TOvDockPanel *panel, bool visible)
{
    if (!visible) {
        panel->hide();
        return;
    }
    if (panel->isFloating())
        panel->move(100, 100);
    panel->show();
    // A panel in a tab container comes to the front of it.
    panel->raise();
    panel->activateWindow();
}
