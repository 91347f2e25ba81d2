#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class TFbDatabase;

// Listens to named database events (POST_EVENT) on one attachment and reports each posting on the
// Qt thread that owns the listener.
//
// The client library calls back on a thread of its own; the callback only copies the counts and
// hands over through a queued call. The counts are compared and the request queued again there,
// so nothing but the copy runs on the library's thread. The first delivery after queueing only
// tells the current counts and is not reported.
//
// The listener follows its attachment: its request is let go before the attachment detaches and
// queued again when it attaches anew. A request that is let go is never cancelled with the
// library (a cancel racing the library's own delivery crashes it): its one delivery at most is
// dropped, and the detach ends it. A request that the library ends by itself (the server went away,
// the event connection broke) is queued again after a pause while the attachment stays connected.
class TFbEventListener : public QObject
{
    Q_OBJECT

public:
    // The client library takes at most this many names in one request.
    static constexpr int MaxEvents = 15;
    static constexpr int DefaultRetryMs = 30000;

    explicit TFbEventListener(QStringList eventNames, QObject *parent = nullptr);
    ~TFbEventListener() override;
    TFbEventListener(const TFbEventListener &) = delete;
    TFbEventListener &operator=(const TFbEventListener &) = delete;

    const QStringList &eventNames() const { return m_names; }

    // Starts listening on the attachment (which may still be unattached: the request is queued
    // when it attaches). Throws TOvError when the names are not valid. A request the server
    // refuses is not fatal: lastError() says why and the listener tries again later.
    void listen(TFbDatabase &database);
    // Stops listening and lets the attachment go. Safe at any time, also while a delivery is on
    // its way: nothing is reported after it returns.
    void stop() noexcept;

    TFbDatabase *database() const { return m_database; }
    // A request is queued with the server.
    bool isQueued() const;
    // The current counts are learnt: every posting from now on is reported. (Postings between
    // a delivery and the next request are lost when nobody else listens to them then; the
    // program's timers catch those.)
    bool isReady() const { return isQueued() && !m_learning; }
    // Why the last request could not be queued, or why the library ended it; empty when none.
    const QString &lastError() const { return m_lastError; }
    // The pause before a request that failed or was ended is queued again.
    void setRetryInterval(int milliseconds) { m_retry.setInterval(qMax(1, milliseconds)); }

    // Called by the attachment: before it detaches, and after it attached.
    void attachmentClosing() noexcept;
    void attachmentOpened();
    void attachmentDestroyed() noexcept;

signals:
    // An event was posted count times (count > 0) since the last report; one signal per name.
    void eventPosted(const QString &name, int count);
    // The request was queued (also again, after a reconnect); deliveries before it may be lost.
    void queued();
    // A request could not be queued or the library ended it; the listener tries again later.
    void queueFailed(const QString &message);

private slots:
    // On this thread, called through the queue from the library's callback.
    void deliver(quint64 key);
    void lost(quint64 key);

private:
    // Queues a request with the current counts; a fresh one (after a start, a reconnect or a
    // lost request) first learns the counts.
    void queue(bool fresh);
    void queueOrRetry(bool fresh);
    void cancelRequest() noexcept;
    void resetCounts() noexcept;
    void freeBuffers() noexcept;

    QStringList m_names;
    TFbDatabase *m_database = nullptr;
    // The client library's two event parameter buffers and their length.
    char *m_eventBuffer = nullptr;
    char *m_resultBuffer = nullptr;
    int m_length = 0;
    // The queued request: its id with the library and the key its callback finds it by (0: none).
    int m_eventId = 0;
    quint64 m_key = 0;
    bool m_learning = false;
    QString m_lastError;
    QTimer m_retry;
};
