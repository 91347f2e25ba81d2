#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMenu;
class TOvDockPanel;

// Fills the "Panels" menu each time it opens: one check item per dock panel that is listed
// (tag not negative), checked while the panel is shown and docked; a panel whose tag is not 0
// is unavailable and its item hidden. Choosing an item shows or hides the panel.
class TDockPanelCtrl : public QObject
{
    Q_OBJECT

public:
    TDockPanelCtrl(QMenu *menu, QList<TOvDockPanel *> panels, QObject *parent = nullptr);

    // Refills the menu (also done when it is about to show).
    void fill();
    // Shows or hides a panel as its menu item asks.
    static void setPanelVisible(TOvDockPanel *panel, bool visible);

private:
    QMenu *m_menu;
    QList<TOvDockPanel *> m_panels;
};
