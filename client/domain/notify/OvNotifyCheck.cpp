#include "domain/notify/OvNotifyCheck.h"

#include "data/OvEvents.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvError.h"

#include <QScopedValueRollback>

TOvNotifySound TOvNotifySound::fromSettings(const TOvAppPropertiesMng &settings)
{
    return TOvNotifySound{settings.notificationSoundEnable(), settings.notificationSoundFile()};
}

TOvNotifyCheck::TOvNotifyCheck(Tdm_db &db, const TOvSession &session, TOvEventManager &events,
                               TOvNotifyPresenter &presenter, TSoundProvider sound, QObject *parent)
    : QObject(parent), m_db(db), m_session(session), m_events(events), m_presenter(presenter),
      m_sound(std::move(sound))
{
    m_timer.setInterval(DefaultPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &TOvNotifyCheck::onTimer);
}

void TOvNotifyCheck::startChecking(bool on)
{
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void TOvNotifyCheck::setCheckPeriod(int milliseconds)
{
    milliseconds = std::max(milliseconds, 1);
    if (milliseconds == m_timer.interval())
        return;
    // setInterval restarts a running timer.
    m_timer.setInterval(milliseconds);
}

QString TOvNotifyCheck::balloonTitle()
{
    return QStringLiteral("New notification");
}

QString TOvNotifyCheck::balloonText(int count)
{
    return QStringLiteral("You have a new notification(%1)").arg(count);
}

int TOvNotifyCheck::checkNow()
{
    // A message shown while the panel refreshes runs the event loop, where the timer or a
    // database event may ask again: one check at a time.
    if (!m_db.isConnected() || m_running)
        return 0;
    const QScopedValueRollback running(m_running, true);
    const qint64 userId = m_session.currentUserId;
    // One snapshot for counting and marking: a delivery that arrives in between is neither
    // counted nor marked, so the next check announces it. A transaction of its own, so that a
    // write the user has in progress is not committed here.
    TFbTransaction transaction(
        m_db.database(), {QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("concurrency")});
    transaction.start();
    const int count =
        TFbQuery::scalar(transaction,
                         QStringLiteral("select count(*) from events_resources where id_resource = "
                                        ":idr and is_new=1 and is_reading=0"),
                         {{QStringLiteral("idr"), userId}})
            .toInt();
    if (count == 0)
        return 0;

    {
        TOvEventBatch batch(m_events);
        m_events.post(OvEventCode::NewNotifications, -1);
    }

    TOvNewNotifications news;
    news.count = count;
    {
        TFbQuery titles(transaction);
        titles.execute(QStringLiteral("select first %1 e.name from events_resources r join events e on "
                                      "e.id = r.id_event where r.id_resource = :idr and r.is_new=1 and "
                                      "r.is_reading=0 order by e.create_stamp desc, e.id desc")
                           .arg(TOvNewNotifications::MaxTitles),
                       {{QStringLiteral("idr"), userId}});
        while (titles.next())
            news.titles.append(titles.value(0).toString().trimmed());
    }
    news.title = balloonTitle();
    news.text = balloonText(count);
    if (m_sound) {
        const TOvNotifySound sound = m_sound();
        news.playSound = sound.enabled && !sound.file.isEmpty();
        if (news.playSound)
            news.soundFile = sound.file;
    }
    m_presenter.showNewNotifications(news);

    TFbQuery query(transaction);
    query.execute(QStringLiteral("update events_resources set is_new=0 where is_new=1 and id_resource = %1")
                      .arg(userId));
    query.close();
    transaction.commit();
    return count;
}

void TOvNotifyCheck::onTimer()
{
    // Nothing may leave a timer slot; the database module has logged the error already, and the
    // next tick tries again.
    try {
        checkNow();
    } catch (const TOvError &) {
    }
}
