#include "ui/framework/ActionPropertiesHelper.h"

#include "ui/framework/BaseSimpleViewCtrl.h"

#include <QAction>
#include <QHash>

namespace {
// Which entry each bound action is routed to, across all controllers.
QHash<const QAction *, TActionPropertyItem *> &bindings()
{
    static QHash<const QAction *, TActionPropertyItem *> map;
    return map;
}
} // namespace

TActionPropertiesHelper::TActionPropertiesHelper(TBaseSimpleViewCtrl &controller) : m_controller(controller)
{
}

TActionPropertiesHelper::~TActionPropertiesHelper()
{
    unbindAll();
}

void TActionPropertiesHelper::registerCommand(int code, TUpdateHandler update, TExecuteHandler execute)
{
    auto &slot = m_items[code];
    if (!slot)
        slot = std::make_unique<TActionPropertyItem>(*this, code);
    slot->m_update = std::move(update);
    slot->m_execute = std::move(execute);
}

TActionPropertyItem *TActionPropertiesHelper::item(int code) const
{
    const auto it = m_items.find(code);
    return it == m_items.end() ? nullptr : it->second.get();
}

QList<int> TActionPropertiesHelper::codes() const
{
    QList<int> result;
    for (const auto &[code, item] : m_items)
        result.append(code);
    return result;
}

void TActionPropertiesHelper::release(TActionPropertyItem &item)
{
    QObject::disconnect(item.m_triggered);
    item.m_triggered = {};
    if (item.m_action && bindings().value(item.m_action) == &item)
        bindings().remove(item.m_action);
    item.m_action = nullptr;
}

void TActionPropertiesHelper::setAction(int code, QAction *action)
{
    TActionPropertyItem *entry = item(code);
    if (!entry)
        return;
    release(*entry);
    if (!action)
        return;
    // The action leaves whatever entry had it before.
    if (TActionPropertyItem *previous = bindings().value(action))
        previous->owner().release(*previous);
    entry->m_action = action;
    bindings().insert(action, entry);
    entry->m_triggered =
        QObject::connect(action, &QAction::triggered, &m_controller, [this, entry] { triggered(*entry); });
    // Once per action: a destroyed action leaves the map, whoever had it.
    static const char *const watched = "ovBindingWatched";
    if (!action->property(watched).toBool()) {
        action->setProperty(watched, true);
        QObject::connect(action, &QObject::destroyed, [action] { bindings().remove(action); });
    }
    apply(*entry);
}

QAction *TActionPropertiesHelper::getAction(int code) const
{
    const TActionPropertyItem *entry = item(code);
    return entry ? entry->m_action.data() : nullptr;
}

void TActionPropertiesHelper::unbindAll()
{
    for (auto &[code, entry] : m_items)
        release(*entry);
}

TOvCommandState TActionPropertiesHelper::commandState(int code) const
{
    TOvCommandState state;
    const TActionPropertyItem *entry = item(code);
    if (entry && entry->m_action) {
        state.checked = entry->m_action->isChecked();
        state.visible = entry->m_action->isVisible();
    }
    if (!entry || !m_controller.isActive()) {
        state.enabled = false;
        return state;
    }
    if (entry->m_update)
        entry->m_update(state);
    return state;
}

bool TActionPropertiesHelper::execute(int code)
{
    const TActionPropertyItem *entry = item(code);
    if (!entry || !entry->m_execute || !m_controller.isActive() || !commandState(code).enabled)
        return false;
    // A copy: the handler may register the command anew.
    const TExecuteHandler handler = entry->m_execute;
    handler();
    m_controller.scheduleActionUpdate();
    return true;
}

void TActionPropertiesHelper::apply(TActionPropertyItem &item)
{
    QAction *action = item.m_action;
    if (!action)
        return;
    TOvCommandState state;
    try {
        state = commandState(item.m_code);
    } catch (const std::exception &) {
        // An update that cannot decide leaves the command off rather than failing the idle loop.
        state.enabled = false;
        state.visible = action->isVisible();
    }
    action->setEnabled(state.enabled);
    if (action->isCheckable())
        action->setChecked(state.checked);
    action->setVisible(state.visible);
    if (state.text)
        action->setText(*state.text);
}

void TActionPropertiesHelper::updateAction(int code)
{
    if (TActionPropertyItem *entry = item(code))
        apply(*entry);
}

void TActionPropertiesHelper::updateActions()
{
    for (auto &[code, entry] : m_items)
        apply(*entry);
}

void TActionPropertiesHelper::triggered(TActionPropertyItem &item)
{
    try {
        execute(item.m_code);
    } catch (const std::exception &error) {
        m_controller.reportError(error);
    }
    updateAction(item.m_code);
}

TActionPropertyItem *TActionPropertiesHelper::bindingOf(const QAction *action)
{
    return bindings().value(action);
}
