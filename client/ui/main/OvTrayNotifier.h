#pragma once

#include "domain/notify/OvNotifyCheck.h"
#include "ui/main/OvPageCommandTarget.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class TFrmMain;
class TOvNotifyPopup;
class TOvSoundPlayer;

// Tells the user of new notifications: one alert per check, the desktop's balloon at the tray
// icon where the desktop can show one, else the program's popup window; and the sound of the
// settings. A click on either shows the notifications panel. While the main window changes its
// page the alerts wait and come together afterwards.
class TOvTrayNotifier : public QObject, public TOvNotifyPresenter, public TOvPageChangeObserver
{
    Q_OBJECT

public:
    enum class TChannel
    {
        Balloon,
        Popup
    };

    explicit TOvTrayNotifier(TFrmMain &window, QObject *parent = nullptr);
    ~TOvTrayNotifier() override;

    void showNewNotifications(const TOvNewNotifications &news) override;

    // Held back while the page changes; what came meanwhile is shown on resume.
    void suspend() override;
    void resume() override;
    bool isSuspended() const { return m_suspended; }

    // The balloon where the tray can show messages, else the popup; tests fix the channel.
    TChannel channel() const;
    void setChannel(std::optional<TChannel> channel) { m_channel = channel; }

    // The default sound file of the settings: when it is missing the sound built into the
    // program plays instead.
    void setDefaultSound(const QString &defaultFile, const QString &builtIn)
    {
        m_defaultSound = defaultFile;
        m_builtInSound = builtIn;
    }

    TOvNotifyPopup *popup() const { return m_popup.get(); }
    TOvSoundPlayer &player() const { return *m_player; }
    // What was shown last, and how often (balloons and popups together).
    const TOvNewNotifications &lastShown() const { return m_last; }
    int shownCount() const { return m_shown; }
    // How often a sound was started, and the file of the last one.
    int soundsStarted() const { return m_soundsStarted; }
    const QString &lastSoundFile() const { return m_lastSound; }

    // Merges news of two checks that came while held back: the counts add up, the titles of
    // the later come first.
    static TOvNewNotifications merged(const TOvNewNotifications &earlier, const TOvNewNotifications &later);

private:
    void present(const TOvNewNotifications &news);

    TFrmMain &m_window;
    std::unique_ptr<TOvNotifyPopup> m_popup;
    TOvSoundPlayer *m_player;
    std::optional<TChannel> m_channel;
    std::optional<TOvNewNotifications> m_pending;
    TOvNewNotifications m_last;
    QString m_defaultSound;
    QString m_builtInSound;
    QString m_lastSound;
    bool m_suspended = false;
    int m_shown = 0;
    int m_soundsStarted = 0;
};
