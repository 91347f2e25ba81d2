#include "beacon/OvBeaconService.h"

#include "beacon/OvBeaconServer.h"
#include "shared/OvError.h"

#include <optional>

TOvBeaconService::TOvBeaconService(const QString &storePath) : m_server(new TOvBeaconServer(storePath))
{
    m_thread.setObjectName(QStringLiteral("beacon-listener"));
    m_server->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    m_thread.start();
}

TOvBeaconService::~TOvBeaconService()
{
    stop();
    m_thread.quit();
    m_thread.wait();
}

void TOvBeaconService::start(const QHostAddress &address, quint16 port)
{
    std::optional<TOvError> failure;
    QMetaObject::invokeMethod(
        m_server,
        [&] {
            try {
                m_server->start(address, port);
            } catch (const TOvError &error) {
                failure = error;
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        throw *failure;
}

void TOvBeaconService::stop()
{
    QMetaObject::invokeMethod(
        m_server, [this] { m_server->stop(); }, Qt::BlockingQueuedConnection);
}

void TOvBeaconService::reload()
{
    QMetaObject::invokeMethod(
        m_server, [this] { m_server->reload(); }, Qt::BlockingQueuedConnection);
}

bool TOvBeaconService::isActive() const
{
    bool active = false;
    QMetaObject::invokeMethod(
        m_server, [&] { active = m_server->isActive(); }, Qt::BlockingQueuedConnection);
    return active;
}

quint16 TOvBeaconService::port() const
{
    quint16 port = 0;
    QMetaObject::invokeMethod(
        m_server, [&] { port = m_server->port(); }, Qt::BlockingQueuedConnection);
    return port;
}
