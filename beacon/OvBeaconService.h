#pragma once

#include <QHostAddress>
#include <QString>
#include <QThread>

class TOvBeaconServer;

// Runs a TOvBeaconServer on a listener thread of its own, so that datagrams are answered while
// the caller's thread blocks or handles signals. Start, Stop and Reload wait until the listener
// thread has carried them out.
class TOvBeaconService
{
public:
    explicit TOvBeaconService(const QString &storePath = {});
    ~TOvBeaconService();
    TOvBeaconService(const TOvBeaconService &) = delete;
    TOvBeaconService &operator=(const TOvBeaconService &) = delete;

    // Raises TOvError when the server could not start.
    void start(const QHostAddress &address, quint16 port);
    void stop();
    void reload();

    bool isActive() const;
    quint16 port() const;

private:
    QThread m_thread;
    TOvBeaconServer *m_server; // lives in m_thread, deleted there
};
