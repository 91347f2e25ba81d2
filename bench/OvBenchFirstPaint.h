#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Notes when the first paint event of a widget has been processed, timed from construction.
class TOvBenchFirstPaint : public QObject
{
public:
    explicit TOvBenchFirstPaint(QWidget *widget) : m_widget(widget)
    {
        m_timer.start();
        widget->installEventFilter(this);
    }
    ~TOvBenchFirstPaint() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    bool done() const { return m_ns >= 0; }
    double seconds() const { return double(m_ns) / 1e9; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget || event->type() != QEvent::Paint || done())
            return false;
        // Delivered here, inside the paint the widget was given, so that the time is taken
        // when its paintEvent has returned.
        m_widget->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        m_ns = m_timer.nsecsElapsed();
        return true;
    }

private:
    QPointer<QWidget> m_widget;
    QElapsedTimer m_timer;
    qint64 m_ns = -1;
};

// Runs the event loop until the watched widget's first paint has been processed (at most
// timeoutMs); the seconds from the watch's construction to that paint.
inline double OvBenchWaitForFirstPaint(const TOvBenchFirstPaint &watch, int timeoutMs = 30000)
{
    QElapsedTimer limit;
    limit.start();
    while (!watch.done() && limit.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return watch.seconds();
}
