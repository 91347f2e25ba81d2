#include "dbadmin/OvSystemdServiceControl.h"

#include "shared/OvError.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

namespace {

const char Service[] = "org.freedesktop.systemd1";
const char ManagerPath[] = "/org/freedesktop/systemd1";
const char ManagerInterface[] = "org.freedesktop.systemd1.Manager";

QDBusMessage managerCall(const char *method, const QVariantList &arguments)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(QLatin1String(Service), QLatin1String(ManagerPath),
                                       QLatin1String(ManagerInterface), QLatin1String(method));
    message.setArguments(arguments);
    // An administrator who is not root is asked by polkit.
    message.setInteractiveAuthorizationAllowed(true);
    return message;
}

} // namespace

TOvSystemdServiceControl::TOvSystemdServiceControl(QObject *parent) : QObject(parent)
{
}

void TOvSystemdServiceControl::restart()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    const QString unitName = QLatin1String(UnitName);

    // LoadUnit gives a path for unknown units too; their load state tells them apart.
    const QDBusReply<QDBusObjectPath> unit = bus.call(managerCall("LoadUnit", {unitName}));
    if (!unit.isValid())
        return;
    QDBusMessage getState = QDBusMessage::createMethodCall(QLatin1String(Service), unit.value().path(),
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
    getState.setArguments({QStringLiteral("org.freedesktop.systemd1.Unit"), QStringLiteral("LoadState")});
    const QDBusReply<QDBusVariant> loadState = bus.call(getState);
    if (!loadState.isValid() || loadState.value().variant().toString() != QLatin1String("loaded"))
        return;

    m_removedJobs.clear();
    bus.call(managerCall("Subscribe", {}));
    bus.connect(QLatin1String(Service), QLatin1String(ManagerPath), QLatin1String(ManagerInterface),
                QStringLiteral("JobRemoved"), this,
                SLOT(onJobRemoved(uint, QDBusObjectPath, QString, QString)));

    const QDBusReply<QDBusObjectPath> job = bus.call(
        managerCall("RestartUnit", {unitName, QStringLiteral("replace")}), QDBus::Block, JobTimeoutMs);
    if (!job.isValid()) {
        bus.disconnect(QLatin1String(Service), QLatin1String(ManagerPath), QLatin1String(ManagerInterface),
                       QStringLiteral("JobRemoved"), this,
                       SLOT(onJobRemoved(uint, QDBusObjectPath, QString, QString)));
        throw TOvError(QStringLiteral("The service '%1' could not be restarted: %2")
                           .arg(unitName, job.error().message()));
    }

    // The restart job is done once systemd removes it: the unit has stopped and started again.
    const QString jobPath = job.value().path();
    QEventLoop loop;
    connect(this, &TOvSystemdServiceControl::jobRemoved, &loop, [&] {
        if (m_removedJobs.contains(jobPath))
            loop.quit();
    });
    QTimer::singleShot(JobTimeoutMs, &loop, &QEventLoop::quit);
    if (!m_removedJobs.contains(jobPath))
        loop.exec();

    bus.disconnect(QLatin1String(Service), QLatin1String(ManagerPath), QLatin1String(ManagerInterface),
                   QStringLiteral("JobRemoved"), this,
                   SLOT(onJobRemoved(uint, QDBusObjectPath, QString, QString)));
    bus.call(managerCall("Unsubscribe", {}));
    if (!m_removedJobs.contains(jobPath))
        throw TOvError(QStringLiteral("The service '%1' did not restart in time.").arg(unitName));
    const QString result = m_removedJobs.value(jobPath);
    if (result != QLatin1String("done"))
        throw TOvError(QStringLiteral("The service '%1' could not be restarted (%2).").arg(unitName, result));
}

void TOvSystemdServiceControl::onJobRemoved(uint, const QDBusObjectPath &job, const QString &,
                                            const QString &result)
{
    m_removedJobs.insert(job.path(), result);
    emit jobRemoved();
}
