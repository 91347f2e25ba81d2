#include "data/Observer.h"

void TBroadcastParams::setValue(const QString &name, const QString &value)
{
    for (auto &pair : m_pairs) {
        if (pair.first == name) {
            pair.second = value;
            return;
        }
    }
    m_pairs.append({name, value});
}

QString TBroadcastParams::value(const QString &name) const
{
    for (const auto &pair : m_pairs) {
        if (pair.first == name)
            return pair.second;
    }
    return {};
}

bool TBroadcastParams::contains(const QString &name) const
{
    for (const auto &pair : m_pairs) {
        if (pair.first == name)
            return true;
    }
    return false;
}

TListener::~TListener()
{
    detach();
}

void TListener::detach()
{
    if (m_broadcaster)
        m_broadcaster->detach(*this);
}

TBroadcaster::~TBroadcaster()
{
    for (TListener *listener : std::as_const(m_listeners))
        listener->m_broadcaster = nullptr;
}

void TBroadcaster::attach(TListener &listener)
{
    if (listener.m_broadcaster == this)
        return;
    listener.detach();
    m_listeners.append(&listener);
    listener.m_broadcaster = this;
}

void TBroadcaster::detach(TListener &listener)
{
    if (listener.m_broadcaster != this)
        return;
    m_listeners.removeOne(&listener);
    listener.m_broadcaster = nullptr;
}

void TBroadcaster::broadcast()
{
    // A handler may detach listeners; walk a copy and skip those that left (by address only).
    const QList<TListener *> listeners = m_listeners;
    const TBroadcastParams params = m_params;
    for (auto it = listeners.crbegin(); it != listeners.crend(); ++it) {
        TListener *listener = *it;
        if (m_listeners.contains(listener) && listener->m_handler)
            listener->m_handler(params);
    }
}
