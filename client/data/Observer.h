#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

// Ordered name=value parameters of a broadcast. Setting a name again replaces its value.
class TBroadcastParams
{
public:
    void setValue(const QString &name, const QString &value);
    // Empty when the name is not set.
    QString value(const QString &name) const;
    bool contains(const QString &name) const;
    void clear() { m_pairs.clear(); }
    int count() const { return int(m_pairs.size()); }
    const QList<std::pair<QString, QString>> &pairs() const { return m_pairs; }

private:
    QList<std::pair<QString, QString>> m_pairs;
};

class TBroadcaster;

// Hears one broadcaster at a time: attaching to another one leaves the previous one.
class TListener
{
public:
    using THandler = std::function<void(const TBroadcastParams &params)>;

    explicit TListener(THandler handler = {}) : m_handler(std::move(handler)) {}
    ~TListener();
    TListener(const TListener &) = delete;
    TListener &operator=(const TListener &) = delete;

    void setHandler(THandler handler) { m_handler = std::move(handler); }
    TBroadcaster *broadcaster() const { return m_broadcaster; }
    void detach();

private:
    friend class TBroadcaster;
    THandler m_handler;
    TBroadcaster *m_broadcaster = nullptr;
};

// Tells its listeners about a change, with parameters (view controllers broadcast "id", the
// focused record, on every focus change).
class TBroadcaster
{
public:
    TBroadcaster() = default;
    ~TBroadcaster();
    TBroadcaster(const TBroadcaster &) = delete;
    TBroadcaster &operator=(const TBroadcaster &) = delete;

    TBroadcastParams &params() { return m_params; }
    const TBroadcastParams &params() const { return m_params; }

    // Adds the listener unless it is already here; it leaves its previous broadcaster.
    void attach(TListener &listener);
    void detach(TListener &listener);
    int listenerCount() const { return int(m_listeners.size()); }

    // Calls every listener's handler, the last attached first.
    void broadcast();

private:
    TBroadcastParams m_params;
    QList<TListener *> m_listeners;
};
