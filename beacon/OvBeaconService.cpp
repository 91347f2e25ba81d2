#include "OvBeaconService.h"

#include "OvBeaconServer.h"
#include "OvError.h"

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
    Stop();
    m_thread.quit();
    m_thread.wait();
}

void TOvBeaconService::Start(const QHostAddress &address, quint16 port)
{
    std::optional<TOvError> failure;
    QMetaObject::invokeMethod(
        m_server,
        [&] {
            try {
                m_server->Start(address, port);
            } catch (const TOvError &error) {
                failure = error;
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        throw *failure;
}

void TOvBeaconService::Stop()
{
    QMetaObject::invokeMethod(
        m_server, [this] { m_server->Stop(); }, Qt::BlockingQueuedConnection);
}

void TOvBeaconService::Reload()
{
    std::optional<TOvError> failure;
    QMetaObject::invokeMethod(
        m_server,
        [&] {
            try {
                m_server->Reload();
            } catch (const TOvError &error) {
                failure = error;
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        throw *failure;
}

bool TOvBeaconService::IsActive() const
{
    bool active = false;
    QMetaObject::invokeMethod(
        m_server, [&] { active = m_server->IsActive(); }, Qt::BlockingQueuedConnection);
    return active;
}

quint16 TOvBeaconService::Port() const
{
    quint16 port = 0;
    QMetaObject::invokeMethod(
        m_server, [&] { port = m_server->Port(); }, Qt::BlockingQueuedConnection);
    return port;
}
