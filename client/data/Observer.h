#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

// Ordered name=value parameters of a broadcast. Setting a name again replaces its value.
class TBroadcastParams
{
public:
    void SetValue(const QString &name, const QString &value);
    // Empty when the name is not set.
    QString Value(const QString &name) const;
    bool Contains(const QString &name) const;
    void Clear() { m_pairs.clear(); }
    int Count() const { return int(m_pairs.size()); }
    const QList<std::pair<QString, QString>> &Pairs() const { return m_pairs; }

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

    void SetHandler(THandler handler) { m_handler = std::move(handler); }
    TBroadcaster *Broadcaster() const { return m_broadcaster; }
    void Detach();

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

    TBroadcastParams &Params() { return m_params; }
    const TBroadcastParams &Params() const { return m_params; }

    // Adds the listener unless it is already here; it leaves its previous broadcaster.
    void Attach(TListener &listener);
    void Detach(TListener &listener);
    int ListenerCount() const { return int(m_listeners.size()); }

    // Calls every listener's handler, the last attached first.
    void Broadcast();

private:
    TBroadcastParams m_params;
    QList<TListener *> m_listeners;
};
