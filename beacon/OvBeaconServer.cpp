#include "beacon/OvBeaconServer.h"

#include "shared/OvError.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

// Answers go back to the sender; a sender that no host can have is a forged one.
bool isAnswerable(const QNetworkDatagram &datagram)
{
    const QHostAddress sender = datagram.senderAddress();
    if (sender.isNull() || datagram.senderPort() <= 0 || sender.isMulticast() || sender.isBroadcast())
        return false;
    return sender != QHostAddress::AnyIPv4 && sender != QHostAddress::AnyIPv6;
}

} // namespace

TOvBeaconServer::TOvBeaconServer(const QString &storePath, QObject *parent)
    : QObject(parent), m_properties(storePath), m_handler(m_properties)
{
    m_properties.loadDefaults();
}

TOvBeaconServer::~TOvBeaconServer() = default;

void TOvBeaconServer::start(const QHostAddress &address, quint16 port)
{
    if (isActive())
        return;
    m_properties.load();

    auto socket = std::make_unique<QUdpSocket>();
    // Not shared: a second daemon on the same port must fail instead of splitting the requests.
    // Qt enables broadcasting on every UDP socket.
    if (!socket->bind(address, port, QAbstractSocket::DontShareAddress))
        throw TOvError(QStringLiteral("Cannot listen on %1:%2: %3")
                           .arg(address.toString())
                           .arg(port)
                           .arg(socket->errorString()));
    m_socket = socket.release();
    m_socket->setParent(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &TOvBeaconServer::readPendingDatagrams);
}

void TOvBeaconServer::stop()
{
    if (!m_socket)
        return;
    m_socket->close();
    delete m_socket;
    m_socket = nullptr;
}

void TOvBeaconServer::reload()
{
    try {
        m_properties.load();
    } catch (const TOvError &error) {
        qWarning().noquote() << "Kept the registered databases:" << error.message();
    }
}

bool TOvBeaconServer::isActive() const
{
    return m_socket && m_socket->state() == QAbstractSocket::BoundState;
}

quint16 TOvBeaconServer::port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void TOvBeaconServer::readPendingDatagrams()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (!datagram.isValid() || !isAnswerable(datagram))
            continue;
        const std::optional<QByteArray> answer = m_handler.handle(datagram.data());
        if (!answer)
            continue;
        if (m_socket->writeDatagram(*answer, datagram.senderAddress(),
                                    static_cast<quint16>(datagram.senderPort())) != answer->size())
            qWarning().noquote() << "Could not answer" << datagram.senderAddress().toString() << "-"
                                 << m_socket->errorString();
    }
}
