#pragma once

#include <QDate>
#include <QDateTime>

// The one source of "now" for code whose result depends on the current date or time (date
// filters, reminders, recurrence). Tests install a clock of their own with setInstance().
class TOvClock
{
public:
    virtual ~TOvClock() = default;

    // Local wall-clock date and time.
    static QDateTime currentDateTime() { return instance().now(); }
    static QDate currentDate() { return currentDateTime().date(); }

    // Replaces the clock; nullptr restores the system clock. The caller keeps ownership and
    // resets it before the clock goes away.
    static void setInstance(const TOvClock *clock) { slot() = clock; }

protected:
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }

private:
    static const TOvClock *&slot()
    {
        static const TOvClock *installed = nullptr;
        return installed;
    }
    static const TOvClock &instance()
    {
        static const TOvClock system;
        const TOvClock *installed = slot();
        return installed ? *installed : system;
    }
};

// A clock that stands still at a set moment; installed for its lifetime.
class TOvFixedClock : public TOvClock
{
public:
    explicit TOvFixedClock(QDateTime moment) : m_moment(std::move(moment)) { setInstance(this); }
    ~TOvFixedClock() override { setInstance(nullptr); }
    TOvFixedClock(const TOvFixedClock &) = delete;
    TOvFixedClock &operator=(const TOvFixedClock &) = delete;

    void set(QDateTime moment) { m_moment = std::move(moment); }
    void advanceSecs(qint64 seconds) { m_moment = m_moment.addSecs(seconds); }

protected:
    QDateTime now() const override { return m_moment; }

private:
    QDateTime m_moment;
};
