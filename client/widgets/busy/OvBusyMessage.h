#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;
class TOvBusyWindow;

// The busy message window: a small borderless panel centred on the screen that tells what the
// program is doing while it cannot answer, with the wait cursor. Messages stack: showing one
// while another is shown pushes the older text, and hiding brings it back.
class TOvBusyMessage : public QObject
{
    Q_OBJECT
public:
    explicit TOvBusyMessage(QObject *parent = nullptr);
    ~TOvBusyMessage() override; // closes the window and restores the cursor

    // Opens the window with the text, or pushes the shown text and shows this one.
    void showBusy(const QString &text);
    // Replaces the shown text; nothing when no window is open.
    void updateBusy(const QString &text);
    // Brings back the previous text, or closes the window when there is none or force is set.
    void hideBusy(bool force = false);

    bool isShown() const;
    QString text() const;
    // How many messages are open (0 = none).
    int depth() const;
    // The window while it is shown (tests, screenshots).
    QWidget *window() const;

    // Whether Esc was pressed since the window opened (long work that may be cancelled polls it).
    bool escapePressed() const { return m_escape; }

    // One shared instance for code that has no dialogs object at hand.
    static TOvBusyMessage &instance();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showText(const QString &text);

    QPointer<TOvBusyWindow> m_window;
    QStringList m_stack;
    bool m_escape = false;
};

// Shows a busy message for the life of a scope.
class TOvBusyScope
{
public:
    TOvBusyScope(TOvBusyMessage &busy, const QString &text) : m_busy(busy) { m_busy.showBusy(text); }
    ~TOvBusyScope() { m_busy.hideBusy(); }
    TOvBusyScope(const TOvBusyScope &) = delete;
    TOvBusyScope &operator=(const TOvBusyScope &) = delete;
    void update(const QString &text) { m_busy.updateBusy(text); }

private:
    TOvBusyMessage &m_busy;
};
