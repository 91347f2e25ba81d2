#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class TFbDatabase;
class TFbEventListener;

// What other clients say through the database, heard at once: new notifications
// ("new_notify"), reminder rows written ("check_reminder"), and an upgrade of the schema that
// is about to start ("db_update"). The timers of the checks stay in place: an event that is
// lost (the server restarted, the event connection broke) is caught by the next timer check.
//
// Several postings that arrive together run their handler once.
class TOvDatabaseEvents : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *NewNotify = "new_notify";
    static constexpr const char *CheckReminder = "check_reminder";
    static constexpr const char *DbUpdate = "db_update";

    explicit TOvDatabaseEvents(QObject *parent = nullptr);
    ~TOvDatabaseEvents() override;

    void setOnNewNotify(std::function<void()> handler) { m_onNewNotify = std::move(handler); }
    void setOnCheckReminder(std::function<void()> handler) { m_onCheckReminder = std::move(handler); }
    // Called once, for the first db_update heard.
    void setOnDbUpdate(std::function<void()> handler) { m_onDbUpdate = std::move(handler); }

    // Listens on the attachment (and again after it reconnects). A server that refuses the
    // request leaves the timers to do the work; lastError() says why.
    void start(TFbDatabase &database);
    void stop();
    bool isListening() const;
    // Listening with the counts learnt: every posting from now on is heard.
    bool isReady() const;
    QString lastError() const;
    TFbEventListener &listener() const { return *m_listener; }

    // Runs the handler of an event as if it had been posted (the listener's signal ends here).
    void eventPosted(const QString &name);
    // How many postings were heard, of any name.
    int heardCount() const { return m_heard; }

private:
    std::unique_ptr<TFbEventListener> m_listener;
    std::function<void()> m_onNewNotify;
    std::function<void()> m_onCheckReminder;
    std::function<void()> m_onDbUpdate;
    QTimer m_notifyTimer;
    QTimer m_reminderTimer;
    bool m_updateHeard = false;
    int m_heard = 0;
};
