#include "beacon/OvLogLimiter.h"

#include <QElapsedTimer>

namespace {
qint64 monotonicMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}
} // namespace

TOvLogLimiter::TOvLogLimiter(int burst, qint64 windowMs, TClock clock)
    : m_burst(burst), m_windowMs(windowMs), m_clock(clock ? std::move(clock) : TClock(monotonicMs))
{
}

void TOvLogLimiter::setClock(TClock clock)
{
    m_clock = clock ? std::move(clock) : TClock(monotonicMs);
    m_started = false;
}

bool TOvLogLimiter::allow(int *held)
{
    const qint64 now = m_clock();
    if (!m_started || now - m_windowStart >= m_windowMs) {
        m_started = true;
        m_windowStart = now;
        m_written = 0;
    }
    if (m_written >= m_burst) {
        ++m_held;
        return false;
    }
    ++m_written;
    if (held)
        *held = m_held;
    m_held = 0;
    return true;
}
