#include "ui/main/OvViewCtrlPageTarget.h"

#include "ui/framework/BaseSimpleViewCtrl.h"

TOvViewCtrlPageTarget::TOvViewCtrlPageTarget(TBaseSimpleViewCtrl &controller, TViewKind kind, bool isTaskView)
    : m_controller(controller), m_kind(kind), m_taskView(isTaskView)
{
}

void TOvViewCtrlPageTarget::setAction(int code, QAction *action)
{
    m_controller.setAction(code, action);
}

void TOvViewCtrlPageTarget::announceFocusedTask()
{
    if (m_announce)
        m_announce();
}

long long TOvViewCtrlPageTarget::focusedId() const
{
    return m_focusedId ? m_focusedId() : -1;
}
