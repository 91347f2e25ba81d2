#pragma once

#include "dbadmin/OvServiceControl.h"

#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QString>

// Restarts the daemon's systemd unit through the system bus. Without a system bus, or without
// the unit, there is nothing to restart.
class TOvSystemdServiceControl : public QObject, public TOvServiceControl
{
    Q_OBJECT

public:
    static constexpr char UnitName[] = "orvanbeacon.service";
    static constexpr int JobTimeoutMs = 60000;

    explicit TOvSystemdServiceControl(QObject *parent = nullptr);

    void restart() override;

private slots:
    void onJobRemoved(uint id, const QDBusObjectPath &job, const QString &unit, const QString &result);

signals:
    void jobRemoved();

private:
    QHash<QString, QString> m_removedJobs; // job path -> result
};
