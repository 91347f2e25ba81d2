#include "data/OvServerDiscovery.h"

#include "shared/NetworkUtils.h"
#include "shared/ORPSrcConst.h"
#include "shared/OvDiscoveryProtocol.h"
#include "shared/OvError.h"
#include "shared/SrvProp.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

class TNoFeedback : public TOvDiscoveryFeedback
{
public:
    void showBusy(const QString &) override {}
    void closeBusy() override {}
    void processEvents() override {}
    bool cancelRequested() override { return false; }
};

TNoFeedback g_noFeedback;

// The host's address, IPv4 first, as the daemon listens on IPv4; null when it has none.
QHostAddress resolve(const QString &host)
{
    const QHostAddress literal(host);
    if (!literal.isNull())
        return literal;
    const QList<QHostAddress> addresses = QHostInfo::fromName(host).addresses();
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    return addresses.isEmpty() ? QHostAddress() : addresses.first();
}

bool isLoopback(const QHostAddress &address)
{
    bool isIPv4 = false;
    const QHostAddress plain(address.toIPv4Address(&isIPv4));
    return address.isLoopback() || (isIPv4 && plain.isLoopback());
}

// Only the asked host's daemon port may answer; other datagrams are strays.
bool isFromPeer(const QNetworkDatagram &datagram, const QHostAddress &peer, quint16 port)
{
    if (datagram.senderPort() != port)
        return false;
    const QHostAddress sender = datagram.senderAddress();
    if (isLoopback(peer))
        return isLoopback(sender);
    return sender.isEqual(peer, QHostAddress::TolerantConversion);
}

QString addressText(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ip = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ip).toString() : address.toString();
}

// Sends one request to the peer and waits up to timeoutMs for its answer; an empty datagram
// when none came.
QNetworkDatagram exchange(const QHostAddress &peer, quint16 port, const QByteArray &request, int timeoutMs)
{
    QUdpSocket socket;
    const bool v6 = peer.protocol() == QAbstractSocket::IPv6Protocol;
    if (!socket.bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0))
        throw TOvError(socket.errorString());
    if (socket.writeDatagram(request, peer, port) != request.size())
        throw TOvError(socket.errorString());

    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (!socket.hasPendingDatagrams() &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        while (socket.hasPendingDatagrams()) {
            QNetworkDatagram datagram = socket.receiveDatagram();
            if (datagram.isValid() && isFromPeer(datagram, peer, port))
                return datagram;
        }
    }
    return {};
}

} // namespace

TOvServerDiscovery::TOvServerDiscovery(TOvDiscoveryFeedback *feedback)
    : m_feedback(feedback ? feedback : &g_noFeedback), m_port(OvDiscoveryProtocol::DiscoveryPort)
{
}

TOvServerReply TOvServerDiscovery::askHost(const QString &host)
{
    m_feedback->showBusy(ORPSrcConst::formatText(ORPSrcConst::rsConnectingToHost, host));
    TOvServerReply reply = ask(host);
    m_feedback->closeBusy();
    return reply;
}

TOvServerReply TOvServerDiscovery::ask(const QString &host)
{
    try {
        const QHostAddress peer = resolve(host);
        if (peer.isNull())
            return {};
        const QNetworkDatagram answer =
            exchange(peer, m_port, OvDiscoveryProtocol::getDataRequest(), AskTimeoutMs);
        if (answer.data().isEmpty())
            return {};
        // An answer that is no record ("NONE", a truncated one) means no information server.
        TSrvProperties probe;
        probe.loadFromBytes(answer.data());
        return {addressText(answer.senderAddress()), answer.data()};
    } catch (const TOvError &) {
        return {};
    }
}

bool TOvServerDiscovery::registerDatabase(const QString &serverHost, const QString &name, const QString &host,
                                          const QString &path)
{
    const QHostAddress peer = resolve(serverHost);
    if (peer.isNull())
        throw TOvError(QStringLiteral("The host '%1' was not found.").arg(serverHost));
    const QNetworkDatagram answer =
        exchange(peer, m_port, OvDiscoveryProtocol::regDbRequest(name, host, path), RegisterTimeoutMs);
    return QString::fromLatin1(answer.data())
               .compare(QLatin1String(OvDiscoveryProtocol::RegDbOk), Qt::CaseInsensitive) == 0;
}

QStringList TOvServerDiscovery::candidateHosts(const QString &localHostName, const QStringList &neighbourhood)
{
    const QString localhost = QStringLiteral("localhost");
    QStringList candidates;
    auto add = [&](const QString &host) {
        if (!host.isEmpty() && host.compare(localhost, Qt::CaseInsensitive) != 0 &&
            !candidates.contains(host, Qt::CaseInsensitive))
            candidates.append(host);
    };
    add(localHostName.toUpper());
    for (const QString &host : neighbourhood)
        add(host);
    // Asked even when it is the machine above: the daemon may be reachable only on loopback.
    candidates.append(localhost);
    return candidates;
}

QStringList TOvServerDiscovery::candidateHosts()
{
    const QStringList neighbourhood = NetworkUtils::networkNeighbourhood(3000, [this] {
        m_feedback->processEvents();
        return m_feedback->cancelRequested();
    });
    return candidateHosts(NetworkUtils::localHostName(), neighbourhood);
}

QMap<QString, TOvServerReply> TOvServerDiscovery::search(const QStringList &candidates)
{
    QMap<QString, TOvServerReply> replies;
    for (const QString &host : candidates) {
        m_feedback->showBusy(ORPSrcConst::formatText(ORPSrcConst::rsProcessingHost, host));
        m_feedback->processEvents();
        if (m_feedback->cancelRequested())
            break;
        TOvServerReply reply = ask(host);
        if (reply.isFound())
            replies.insert(host, reply);
    }
    return replies;
}

QMap<QString, TOvServerReply> TOvServerDiscovery::searchNetwork()
{
    m_feedback->showBusy(ORPSrcConst::shownText(ORPSrcConst::rsSearchingServer));
    m_feedback->processEvents();
    QMap<QString, TOvServerReply> replies = search(candidateHosts());
    m_feedback->closeBusy();
    return replies;
}
