#include "domain/notify/OvDatabaseEvents.h"

#include "fb/FbEventListener.h"
#include "shared/OvError.h"

TOvDatabaseEvents::TOvDatabaseEvents(QObject *parent)
    : QObject(parent), m_listener(std::make_unique<TFbEventListener>(QStringList{
                           QLatin1String(CheckReminder), QLatin1String(DbUpdate), QLatin1String(NewNotify)}))
{
    // Deliveries of one moment (several commits, several events) make one check each.
    for (QTimer *timer : {&m_notifyTimer, &m_reminderTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(0);
    }
    connect(&m_notifyTimer, &QTimer::timeout, this, [this] {
        if (m_onNewNotify)
            m_onNewNotify();
    });
    connect(&m_reminderTimer, &QTimer::timeout, this, [this] {
        if (m_onCheckReminder)
            m_onCheckReminder();
    });
    connect(m_listener.get(), &TFbEventListener::eventPosted, this,
            [this](const QString &name, int) { eventPosted(name); });
}

TOvDatabaseEvents::~TOvDatabaseEvents()
{
    stop();
}

void TOvDatabaseEvents::start(TFbDatabase &database)
{
    m_listener->listen(database);
}

void TOvDatabaseEvents::stop()
{
    m_notifyTimer.stop();
    m_reminderTimer.stop();
    m_listener->stop();
}

bool TOvDatabaseEvents::isListening() const
{
    return m_listener->isQueued();
}

bool TOvDatabaseEvents::isReady() const
{
    return m_listener->isReady();
}

QString TOvDatabaseEvents::lastError() const
{
    return m_listener->lastError();
}

void TOvDatabaseEvents::eventPosted(const QString &name)
{
    ++m_heard;
    if (name == QLatin1String(NewNotify)) {
        m_notifyTimer.start();
    } else if (name == QLatin1String(CheckReminder)) {
        m_reminderTimer.start();
    } else if (name == QLatin1String(DbUpdate) && !m_updateHeard) {
        m_updateHeard = true;
        if (m_onDbUpdate)
            m_onDbUpdate();
    }
}
