#include "ui/startup/OvTerminationWatcher.h"

#include "shared/OvError.h"

#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {
sigset_t sessionSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}
} // namespace

void TOvTerminationWatcher::blockSignals()
{
    const sigset_t set = sessionSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TOvTerminationWatcher::TOvTerminationWatcher(QObject *parent) : QObject(parent)
{
    const sigset_t set = sessionSignals();
    m_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0)
        throw TOvError(QStringLiteral("Cannot watch the termination signals."));
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TOvTerminationWatcher::readSignal);
}

TOvTerminationWatcher::~TOvTerminationWatcher()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void TOvTerminationWatcher::readSignal()
{
    signalfd_siginfo info;
    bool any = false;
    while (::read(m_fd, &info, sizeof info) == ssize_t(sizeof info))
        any = true;
    if (any)
        emit terminate();
}
