#pragma once

#include "beacon/OvBeaconHandler.h"
#include "shared/SrvProp.h"

#include <QHostAddress>
#include <QObject>

class QUdpSocket;

// The discovery daemon's UDP server: answers each datagram on its socket, one after the other,
// in the thread the object lives in.
class TOvBeaconServer : public QObject
{
    Q_OBJECT

public:
    // Reads the installation defaults of the registration store at the path (the machine-wide
    // store when empty).
    explicit TOvBeaconServer(const QString &storePath = {}, QObject *parent = nullptr);
    ~TOvBeaconServer() override;

    // Re-reads the registration store and listens on the address and port (0: any free port).
    // Raises TOvError when the store cannot be read or the port cannot be bound.
    void start(const QHostAddress &address, quint16 port);
    void stop();
    // Re-reads the registration store while listening; a store that cannot be read leaves the
    // values held.
    void reload();

    bool isActive() const;
    // The port listened on.
    quint16 port() const;

    TSrvProperties &properties() { return m_properties; }

private:
    void readPendingDatagrams();

    TSrvProperties m_properties;
    TOvBeaconHandler m_handler;
    QUdpSocket *m_socket = nullptr;
};
