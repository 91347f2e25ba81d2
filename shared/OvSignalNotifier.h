#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGHUP, SIGTERM and SIGINT into Qt signals of the main thread: the handler only writes
// the signal's number into a socket pair, which the event loop reads.
class TOvSignalNotifier : public QObject
{
    Q_OBJECT

public:
    // One instance at a time.
    explicit TOvSignalNotifier(QObject *parent = nullptr);
    ~TOvSignalNotifier() override;

signals:
    void hangup();
    void terminate();

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
