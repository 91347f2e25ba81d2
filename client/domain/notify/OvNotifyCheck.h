#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class Tdm_db;
class TOvAppPropertiesMng;
class TOvEventManager;
struct TOvSession;

// What one check found, for the desktop to announce: a balloon at the tray icon and, when set,
// a sound.
struct TOvNewNotifications
{
    static constexpr int BalloonMs = 10000;
    // The popup names at most this many of the new notifications, newest first.
    static constexpr int MaxTitles = 3;

    int count = 0;
    QString title; // "New notification"
    QString text;  // "You have a new notification(n)"
    // The titles ("[ 12 ] Task name") of the newest of them, at most MaxTitles.
    QStringList titles;
    int timeoutMs = BalloonMs;
    bool playSound = false;
    QString soundFile;
};

// Implemented by the user interface (tray icon balloon with the information icon, sound).
class TOvNotifyPresenter
{
public:
    virtual ~TOvNotifyPresenter() = default;
    virtual void showNewNotifications(const TOvNewNotifications &news) = 0;
};

// The notification sound settings at the moment of a check.
struct TOvNotifySound
{
    bool enabled = false;
    QString file;

    static TOvNotifySound fromSettings(const TOvAppPropertiesMng &settings);
};

// Polls the database for notifications addressed to the signed-in resource that were not yet
// announced: on every tick of its timer (off until started) and on demand. When there are any,
// it posts "new notifications" (26, -1) on the bus so that the panel refreshes, hands the
// balloon and sound to the presenter, and marks them as announced.
class TOvNotifyCheck : public QObject
{
    Q_OBJECT

public:
    using TSoundProvider = std::function<TOvNotifySound()>;

    static constexpr int DefaultPeriodMs = 60000;

    TOvNotifyCheck(Tdm_db &db, const TOvSession &session, TOvEventManager &events,
                   TOvNotifyPresenter &presenter, TSoundProvider sound, QObject *parent = nullptr);

    void startChecking(bool on);
    bool isChecking() const { return m_timer.isActive(); }
    // A new period restarts a running timer; periods below 1 ms are taken as 1 ms.
    void setCheckPeriod(int milliseconds);
    int checkPeriod() const { return m_timer.interval(); }

    // Runs one check and gives the number of new notifications (0 also while disconnected).
    // Database errors propagate (the database module has logged them).
    int checkNow();

    static QString balloonTitle();
    static QString balloonText(int count);

private:
    void onTimer();

    Tdm_db &m_db;
    const TOvSession &m_session;
    TOvEventManager &m_events;
    TOvNotifyPresenter &m_presenter;
    TSoundProvider m_sound;
    QTimer m_timer;
    bool m_running = false;
};
