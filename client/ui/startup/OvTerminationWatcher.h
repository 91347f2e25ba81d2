#pragma once

#include <QObject>

class QSocketNotifier;

// The end of the session (SIGTERM, SIGINT, SIGHUP) as a signal of the main thread.
//
// The database client library installs handlers of its own for these signals and shuts its
// embedded engine down from them, racing the program's own orderly end (a detach that then never
// returns, holding the engine's lock files that every other local client waits for). So the
// signals are blocked in every thread, from the start of main() on, and read from a signal file
// descriptor here: no handler of anybody runs.
class TOvTerminationWatcher : public QObject
{
    Q_OBJECT

public:
    // Blocks the signals in the calling thread and in every thread it starts later. Call first in
    // main(), before the application object starts its threads.
    static void blockSignals();

    // Reads the blocked signals; throws TOvError when it cannot.
    explicit TOvTerminationWatcher(QObject *parent = nullptr);
    ~TOvTerminationWatcher() override;

signals:
    void terminate();

private:
    void readSignal();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
