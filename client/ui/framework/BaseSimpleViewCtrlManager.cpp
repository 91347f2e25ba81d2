#include "ui/framework/BaseSimpleViewCtrlManager.h"

#include "ui/OvUiDialogs.h"
#include "ui/framework/BaseSimpleViewCtrl.h"
#include "ui/framework/BaseViewCtrl.h"

#include <QDockWidget>
#include <QSettings>

TBaseSimpleViewCtrlManager &TBaseSimpleViewCtrlManager::instance()
{
    static TBaseSimpleViewCtrlManager manager;
    return manager;
}

TBaseSimpleViewCtrlManager::TBaseSimpleViewCtrlManager()
{
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(0);
    connect(&m_updateTimer, &QTimer::timeout, this, &TBaseSimpleViewCtrlManager::updateActions);
}

void TBaseSimpleViewCtrlManager::add(TBaseSimpleViewCtrl *controller)
{
    if (controller && !m_items.contains(controller))
        m_items.append(controller);
}

void TBaseSimpleViewCtrlManager::remove(TBaseSimpleViewCtrl *controller)
{
    m_items.removeOne(controller);
}

int TBaseSimpleViewCtrlManager::indexOf(const TBaseSimpleViewCtrl *controller) const
{
    return int(m_items.indexOf(const_cast<TBaseSimpleViewCtrl *>(controller)));
}

TBaseSimpleViewCtrl *TBaseSimpleViewCtrlManager::find(const QString &objectName) const
{
    for (TBaseSimpleViewCtrl *controller : m_items) {
        if (controller->objectName() == objectName)
            return controller;
    }
    return nullptr;
}

void TBaseSimpleViewCtrlManager::pageChanged(int index)
{
    // A controller may go away while another one refreshes: walk a copy and skip the gone.
    const QList<TBaseSimpleViewCtrl *> controllers = m_items;
    for (TBaseSimpleViewCtrl *controller : controllers) {
        if (!m_items.contains(controller))
            continue;
        try {
            controller->pageChanged(index);
        } catch (const std::exception &error) {
            controller->reportError(error);
        }
    }
    updateActions();
}

void TBaseSimpleViewCtrlManager::dockPanelShown(QDockWidget *panel)
{
    const QList<TBaseSimpleViewCtrl *> controllers = m_items;
    for (TBaseSimpleViewCtrl *controller : controllers) {
        if (!m_items.contains(controller) || controller->dockPanel() != panel)
            continue;
        try {
            controller->dockPanelActivated();
        } catch (const std::exception &error) {
            controller->reportError(error);
        }
    }
    scheduleActionUpdate();
}

void TBaseSimpleViewCtrlManager::saveLayouts(QSettings &file)
{
    for (TBaseSimpleViewCtrl *controller : std::as_const(m_items))
        controller->saveLayout(file);
}

void TBaseSimpleViewCtrlManager::restoreLayouts(QSettings &file)
{
    for (TBaseSimpleViewCtrl *controller : std::as_const(m_items))
        controller->restoreLayout(file);
}

void TBaseSimpleViewCtrlManager::holdBackAll()
{
    for (TBaseSimpleViewCtrl *controller : std::as_const(m_items)) {
        if (auto *dataSetCtrl = qobject_cast<TOvBaseViewCtrl *>(controller))
            dataSetCtrl->setSuspended(true);
    }
}

void TBaseSimpleViewCtrlManager::releaseAll(const QStringList &except)
{
    const QList<TBaseSimpleViewCtrl *> controllers = m_items;
    for (TBaseSimpleViewCtrl *controller : controllers) {
        auto *dataSetCtrl = qobject_cast<TOvBaseViewCtrl *>(controller);
        if (!dataSetCtrl || !m_items.contains(controller) || except.contains(controller->objectName()) ||
            except.contains(QString::fromLatin1(controller->metaObject()->className())) ||
            !dataSetCtrl->suspended())
            continue;
        dataSetCtrl->setSuspended(false);
        try {
            dataSetCtrl->refresh();
        } catch (const std::exception &error) {
            controller->reportError(error);
        }
    }
    scheduleActionUpdate();
}

void TBaseSimpleViewCtrlManager::updateActions()
{
    m_updateTimer.stop();
    const QList<TBaseSimpleViewCtrl *> controllers = m_items;
    for (TBaseSimpleViewCtrl *controller : controllers) {
        if (m_items.contains(controller))
            controller->commands().updateActions();
    }
}

void TBaseSimpleViewCtrlManager::scheduleActionUpdate()
{
    if (!m_updateTimer.isActive())
        m_updateTimer.start();
}

TOvDialogs &TBaseSimpleViewCtrlManager::dialogs()
{
    if (m_dialogs)
        return *m_dialogs;
    static TOvUiDialogs uiDialogs;
    return uiDialogs;
}
