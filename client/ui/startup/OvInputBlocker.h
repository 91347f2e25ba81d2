#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <atomic>

class QWidget;

// Keeps the user's clicks and keys away from the windows that are open while background work
// runs, so that nothing starts twice and no dialog closes under the work. Windows that open
// meanwhile (a message box of the work) get their input as usual. ESC pressed in a blocked
// window asks the work to stop.
class TOvInputBlocker : public QObject
{
public:
    TOvInputBlocker();
    ~TOvInputBlocker() override;
    TOvInputBlocker(const TOvInputBlocker &) = delete;
    TOvInputBlocker &operator=(const TOvInputBlocker &) = delete;

    // Readable from the work's thread.
    bool cancelRequested() const { return m_cancel.load(); }
    const std::atomic<bool> &cancelFlag() const { return m_cancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isBlocked(const QWidget *window) const;

    QList<QPointer<QWidget>> m_windows;
    std::atomic<bool> m_cancel{false};
};
