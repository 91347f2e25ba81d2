#pragma once

// Helpers of the daemon's tests: a UDP client written on plain sockets (so that the daemon is
// checked against the bytes themselves, not against the project's own reader), hand-built
// records, and a scripted responder. Everything here talks to 127.0.0.1 only.

#include <QByteArray>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace beacontest {

inline QByteArray int32Bytes(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

inline QByteArray str(const QByteArray &bytes)
{
    return int32Bytes(static_cast<qint32>(bytes.size())) + bytes;
}

inline sockaddr_in loopback(quint16 port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A UDP socket on 127.0.0.1 that sends to one loopback port.
class TPlainUdpClient
{
public:
    explicit TPlainUdpClient(quint16 port) : m_port(port), m_fd(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        const sockaddr_in local = loopback(0);
        ::bind(m_fd, reinterpret_cast<const sockaddr *>(&local), sizeof local);
        int size = 4 * 1024 * 1024;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    ~TPlainUdpClient() { ::close(m_fd); }
    TPlainUdpClient(const TPlainUdpClient &) = delete;
    TPlainUdpClient &operator=(const TPlainUdpClient &) = delete;

    bool send(const QByteArray &datagram) const
    {
        const sockaddr_in peer = loopback(m_port);
        return ::sendto(m_fd, datagram.constData(), static_cast<size_t>(datagram.size()), 0,
                        reinterpret_cast<const sockaddr *>(&peer), sizeof peer) == datagram.size();
    }

    // The next datagram, or nothing within the wait.
    std::optional<QByteArray> receive(int waitMs = 5000) const
    {
        pollfd fd = {m_fd, POLLIN, 0};
        if (::poll(&fd, 1, waitMs) != 1)
            return std::nullopt;
        QByteArray buffer(70000, Qt::Uninitialized);
        const ssize_t size = ::recv(m_fd, buffer.data(), static_cast<size_t>(buffer.size()), 0);
        if (size < 0)
            return std::nullopt;
        buffer.truncate(size);
        return buffer;
    }

    std::optional<QByteArray> ask(const QByteArray &request, int waitMs = 5000) const
    {
        if (!send(request))
            return std::nullopt;
        return receive(waitMs);
    }

    // Reads every datagram already waiting.
    void drain() const
    {
        while (receive(0)) {
        }
    }

private:
    quint16 m_port;
    int m_fd;
};

// Answers every datagram it gets on a free loopback port with fixed bytes, or not at all.
class TScriptedResponder
{
public:
    explicit TScriptedResponder(std::optional<QByteArray> answer)
        : m_answer(std::move(answer)), m_fd(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in local = loopback(0);
        ::bind(m_fd, reinterpret_cast<const sockaddr *>(&local), sizeof local);
        socklen_t length = sizeof local;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&local), &length);
        m_port = ntohs(local.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~TScriptedResponder()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    TScriptedResponder(const TScriptedResponder &) = delete;
    TScriptedResponder &operator=(const TScriptedResponder &) = delete;

    quint16 port() const { return m_port; }
    int requests() const { return m_requests; }
    QByteArray lastRequest() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastRequest;
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd fd = {m_fd, POLLIN, 0};
            if (::poll(&fd, 1, 20) != 1)
                continue;
            QByteArray buffer(70000, Qt::Uninitialized);
            sockaddr_in sender = {};
            socklen_t length = sizeof sender;
            const ssize_t size = ::recvfrom(m_fd, buffer.data(), static_cast<size_t>(buffer.size()), 0,
                                            reinterpret_cast<sockaddr *>(&sender), &length);
            if (size < 0)
                continue;
            buffer.truncate(size);
            {
                std::lock_guard lock(m_mutex);
                m_lastRequest = buffer;
            }
            ++m_requests;
            if (m_answer && sender.sin_addr.s_addr == htonl(INADDR_LOOPBACK))
                ::sendto(m_fd, m_answer->constData(), static_cast<size_t>(m_answer->size()), 0,
                         reinterpret_cast<const sockaddr *>(&sender), length);
        }
    }

    std::optional<QByteArray> m_answer;
    int m_fd;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    mutable std::mutex m_mutex;
    QByteArray m_lastRequest;
    std::thread m_thread;
};

} // namespace beacontest
