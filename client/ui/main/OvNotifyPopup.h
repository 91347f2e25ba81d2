#pragma once

#include <QFrame>
#include <QStringList>
#include <QTimer>

class QLabel;
class QToolButton;
struct TOvNewNotifications;

// The popup notification window: a small frameless window that stays on top near the tray area
// and tells of new notifications (the count and the titles of the newest). It closes by itself
// after a while (not while the pointer rests on it), never takes the keyboard from the window
// the user types in, and a click on it asks for the notifications panel.
class TOvNotifyPopup : public QFrame
{
    Q_OBJECT

public:
    static constexpr int ShowMs = 10000;
    static constexpr int Margin = 12;
    // Titles longer than this many pixels are cut with an ellipsis.
    static constexpr int TitleWidth = 320;

    explicit TOvNotifyPopup(QWidget *parent = nullptr);

    // Shows the news (again, with the new texts, when it is up already) and restarts the time.
    void showNews(const TOvNewNotifications &news);
    // Where the window goes: in the corner of the available screen area nearest the tray icon
    // (the bottom right one when its place is not known).
    static QPoint placement(const QRect &available, const QSize &size, const QRect &trayIcon = {});
    // The tray icon's place on the screen, when the desktop tells it.
    void setTrayGeometry(const QRect &geometry) { m_trayGeometry = geometry; }
    void setShowTime(int milliseconds) { m_timer.setInterval(milliseconds); }
    bool closingTimerActive() const { return m_timer.isActive(); }

    // "and %1 more" under the titles when not all of them are listed.
    static QString moreText(int hidden);

    QLabel *headingLabel() const { return m_heading; }
    QLabel *textLabel() const { return m_text; }
    QLabel *titlesLabel() const { return m_titles; }
    QToolButton *closeButton() const { return m_close; }

signals:
    // The user clicked the window (not its close button): show the notifications.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLabel *m_icon;
    QLabel *m_heading;
    QLabel *m_text;
    QLabel *m_titles;
    QToolButton *m_close;
    QTimer m_timer;
    QRect m_trayGeometry;
};
