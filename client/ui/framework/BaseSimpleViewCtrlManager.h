#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QDockWidget;
class QSettings;
class TBaseSimpleViewCtrl;
class TOvDialogs;

// Every live view controller of the process, in creation order. Controllers add themselves when
// created and leave when destroyed; the registry owns none of them.
class TBaseSimpleViewCtrlManager : public QObject
{
    Q_OBJECT

public:
    static TBaseSimpleViewCtrlManager &instance();

    void add(TBaseSimpleViewCtrl *controller);
    void remove(TBaseSimpleViewCtrl *controller);
    int count() const { return int(m_items.size()); }
    TBaseSimpleViewCtrl *item(int index) const { return m_items.at(index); }
    int indexOf(const TBaseSimpleViewCtrl *controller) const;
    const QList<TBaseSimpleViewCtrl *> &items() const { return m_items; }
    // The first controller with that object name, or null.
    TBaseSimpleViewCtrl *find(const QString &objectName) const;

    // Tells every controller the main window's new current page, then updates the actions.
    void pageChanged(int index);
    // A dock panel was shown: its controllers refresh when out of date.
    void dockPanelShown(QDockWidget *panel);
    // Every controller saves / restores its layout in the placement file.
    void saveLayouts(QSettings &file);
    void restoreLayouts(QSettings &file);

    // After a lost connection: no dataset controller refreshes any more.
    void holdBackAll();
    // Releases the held back dataset controllers (but those named) and refreshes them.
    void releaseAll(const QStringList &except = {});

    // Brings the bound actions of every controller up to date now, or soon (once, however often
    // it is asked before the event loop runs).
    void updateActions();
    void scheduleActionUpdate();

    // Message boxes and busy message of controllers that have none of their own.
    TOvDialogs &dialogs();
    void setDialogs(TOvDialogs *dialogs) { m_dialogs = dialogs; }

private:
    TBaseSimpleViewCtrlManager();

    QList<TBaseSimpleViewCtrl *> m_items;
    TOvDialogs *m_dialogs = nullptr;
    QTimer m_updateTimer;
};
