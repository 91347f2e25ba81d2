#include "data/OvEvents.h"

TOvEventListener::~TOvEventListener()
{
    detach();
}

void TOvEventListener::detach()
{
    if (m_manager)
        m_manager->detach(*this);
}

TOvEventManager::~TOvEventManager()
{
    for (TOvEventListener *listener : std::as_const(m_listeners))
        listener->m_manager = nullptr;
}

void TOvEventManager::post(quint8 code, qint64 value)
{
    (m_delivering ? m_deferred : m_pending).append(TOvEvent{code, value});
    flush();
}

void TOvEventManager::beginUpdate()
{
    ++m_lockCount;
}

void TOvEventManager::endUpdate()
{
    if (m_lockCount > 0)
        --m_lockCount;
    flush();
}

void TOvEventManager::attach(TOvEventListener &listener)
{
    if (listener.m_manager != this) {
        listener.detach();
        m_listeners.append(&listener);
        listener.m_manager = this;
    }
    if (listener.onAttach)
        listener.onAttach(listener);
}

void TOvEventManager::detach(TOvEventListener &listener)
{
    if (listener.m_manager != this)
        return;
    m_listeners.removeOne(&listener);
    listener.m_manager = nullptr;
}

bool TOvEventManager::isAttached(const TOvEventListener &listener) const
{
    return listener.m_manager == this;
}

void TOvEventManager::flush()
{
    while (!m_delivering && m_lockCount == 0 && !m_pending.isEmpty()) {
        deliver();
        if (m_deferred.isEmpty())
            break;
        m_pending = std::move(m_deferred);
        m_deferred.clear();
    }
}

void TOvEventManager::deliver()
{
    // A handler may attach or drop (even destroy) listeners: walk a copy, and skip whoever left
    // meanwhile, looked up by address so that a destroyed one is never touched.
    const QList<TOvEventListener *> listeners = m_listeners;
    const QList<TOvEvent> events = m_pending;
    struct TDeliveryEnd
    {
        TOvEventManager &manager;
        ~TDeliveryEnd()
        {
            manager.m_pending.clear();
            manager.m_delivering = false;
        }
    } end{*this};
    m_delivering = true;

    for (TOvEventListener *listener : listeners) {
        if (m_listeners.contains(listener) && listener->onBegin)
            listener->onBegin(*listener);
    }
    for (const TOvEvent &event : events) {
        for (TOvEventListener *listener : listeners) {
            if (m_listeners.contains(listener) && listener->onEvent)
                listener->onEvent(*listener, event);
        }
    }
    for (TOvEventListener *listener : listeners) {
        if (m_listeners.contains(listener) && listener->onEnd)
            listener->onEnd(*listener);
    }
}
