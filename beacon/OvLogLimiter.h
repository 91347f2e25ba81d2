#pragma once

#include <QtGlobal>

#include <functional>

// Limits how often one kind of log message is written: at most `burst` of them in each window
// of `windowMs` milliseconds. Messages held back are counted and told with the next one written,
// so that a flood from the network cannot fill the journal.
class TOvLogLimiter
{
public:
    using TClock = std::function<qint64()>; // milliseconds, never going back

    TOvLogLimiter(int burst, qint64 windowMs, TClock clock = {});

    // True when a message may be written now; then *held is the number held back since the last
    // one written (and is reset).
    bool allow(int *held);

    void setClock(TClock clock);

private:
    int m_burst;
    qint64 m_windowMs;
    TClock m_clock;
    qint64 m_windowStart = 0;
    int m_written = 0;
    int m_held = 0;
    bool m_started = false;
};
