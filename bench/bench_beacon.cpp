// Requests answered per second by the discovery daemon for GET_DATA with 100 registered
// databases, beside a UDP echo server on the same socket setup (a QUdpSocket bound to
// 127.0.0.1 on a listener thread), both asked one request at a time over loopback by a plain
// socket client.
#include "beacon/OvBeaconService.h"
#include "bench/OvBenchRatio.h"
#include "shared/SrvProp.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Sends every datagram back to its sender, as the daemon answers its requests.
class TEchoServer : public QObject
{
public:
    quint16 start()
    {
        m_socket = new QUdpSocket(this);
        m_socket->bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress);
        connect(m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket->hasPendingDatagrams()) {
                const QNetworkDatagram datagram = m_socket->receiveDatagram();
                m_socket->writeDatagram(datagram.data(), datagram.senderAddress(),
                                        static_cast<quint16>(datagram.senderPort()));
            }
        });
        return m_socket->localPort();
    }

private:
    QUdpSocket *m_socket = nullptr;
};

class TEchoThread
{
public:
    TEchoThread() : m_server(new TEchoServer)
    {
        m_server->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_server, [this] { m_port = m_server->start(); }, Qt::BlockingQueuedConnection);
    }
    ~TEchoThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    TEchoServer *m_server;
    quint16 m_port = 0;
};

// A plain socket client on 127.0.0.1: one request, one answer.
class TClient
{
public:
    explicit TClient(quint16 port) : m_fd(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        m_peer.sin_family = AF_INET;
        m_peer.sin_port = htons(port);
        m_peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(m_fd, reinterpret_cast<const sockaddr *>(&m_peer), sizeof m_peer);
    }
    ~TClient() { ::close(m_fd); }

    // The size of the answer; -1 when none came within a second.
    ssize_t ask(const QByteArray &request)
    {
        if (::send(m_fd, request.constData(), static_cast<size_t>(request.size()), 0) != request.size())
            return -1;
        pollfd fd = {m_fd, POLLIN, 0};
        if (::poll(&fd, 1, 1000) != 1)
            return -1;
        return ::recv(m_fd, m_buffer, sizeof m_buffer, 0);
    }

private:
    int m_fd;
    sockaddr_in m_peer = {};
    char m_buffer[70000];
};

QByteArray getDataRequest()
{
    char length[4];
    qToLittleEndian<qint32>(8, length);
    return QByteArray(length, 4) + QByteArray("GET_DATA");
}

void serve(benchmark::State &state, quint16 port, const QByteArray &request)
{
    TClient client(port);
    ssize_t answerSize = 0;
    for (auto _ : state) {
        answerSize = client.ask(request);
        if (answerSize < 0) {
            state.SkipWithError("no answer");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["answer_bytes"] = static_cast<double>(answerSize);
}

void BM_Daemon_GetData100(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("Orvan Beacon.ini"));
    TSrvProperties props(store);
    props.setUserName(QStringLiteral("SYSDBA"));
    props.setPassword(QStringLiteral("masterkey"));
    props.setDBPath(QStringLiteral("/var/lib/orvan/"));
    for (int i = 0; i < 100; ++i)
        props.addDatabase(QStringLiteral("Database %1").arg(i), QStringLiteral("server%1").arg(i),
                          QStringLiteral("/var/lib/orvan/database_%1.gdb").arg(i));
    props.save();

    TOvBeaconService service(store);
    service.start(QHostAddress::LocalHost, 0);
    serve(state, service.port(), getDataRequest());
}

void BM_Echo(benchmark::State &state)
{
    TEchoThread echo;
    serve(state, echo.port(), getDataRequest());
}

BENCHMARK(BM_Daemon_GetData100)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Echo)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TOvRatioReporter reporter({{"BM_Daemon_GetData100", "BM_Echo", "GET_DATA (100 databases) / UDP echo"}},
                              TOvRatioReporter::ItemsPerSecond);
    return OvRunBenchmarks(argc, argv, reporter);
}
