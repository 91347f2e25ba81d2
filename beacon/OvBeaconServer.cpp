#include "OvBeaconServer.h"

#include "OvError.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

// Answers go back to the sender; a sender that no host can have is a forged one.
bool IsAnswerable(const QNetworkDatagram &datagram)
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

void TOvBeaconServer::Start(const QHostAddress &address, quint16 port)
{
    if (IsActive())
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
    connect(m_socket, &QUdpSocket::readyRead, this, &TOvBeaconServer::ReadPendingDatagrams);
}

void TOvBeaconServer::Stop()
{
    if (!m_socket)
        return;
    m_socket->close();
    delete m_socket;
    m_socket = nullptr;
}

void TOvBeaconServer::Reload()
{
    try {
        m_properties.load();
    } catch (const TOvError &error) {
        qWarning().noquote() << "Kept the registered databases:" << error.message();
    }
}

bool TOvBeaconServer::IsActive() const
{
    return m_socket && m_socket->state() == QAbstractSocket::BoundState;
}

quint16 TOvBeaconServer::Port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void TOvBeaconServer::ReadPendingDatagrams()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (!datagram.isValid() || !IsAnswerable(datagram))
            continue;
        const std::optional<QByteArray> answer = m_handler.Handle(datagram.data());
        if (!answer)
            continue;
        if (m_socket->writeDatagram(*answer, datagram.senderAddress(),
                                    static_cast<quint16>(datagram.senderPort())) != answer->size())
            qWarning().noquote() << "Could not answer" << datagram.senderAddress().toString() << "-"
                                 << m_socket->errorString();
    }
}
