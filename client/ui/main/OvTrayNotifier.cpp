#include "ui/main/OvTrayNotifier.h"

#include "ui/main/Main.h"
#include "ui/main/OvNotifyPopup.h"
#include "ui/options/OvSoundPlayer.h"

#include <QSystemTrayIcon>

TOvTrayNotifier::TOvTrayNotifier(TFrmMain &window, QObject *parent)
    : QObject(parent), m_window(window), m_popup(std::make_unique<TOvNotifyPopup>()),
      m_player(new TOvSoundPlayer(this))
{
    m_window.setNotificationPopup(m_popup.get());
    connect(m_popup.get(), &TOvNotifyPopup::clicked, &m_window, &TFrmMain::showNotificationsPanel);
    if (QSystemTrayIcon *tray = m_window.trayIcon())
        connect(tray, &QSystemTrayIcon::messageClicked, &m_window, &TFrmMain::showNotificationsPanel);
}

TOvTrayNotifier::~TOvTrayNotifier()
{
    m_window.setNotificationPopup(nullptr);
}

TOvTrayNotifier::TChannel TOvTrayNotifier::channel() const
{
    if (m_channel)
        return *m_channel;
    const QSystemTrayIcon *tray = m_window.trayIcon();
    const bool balloon = tray && tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable() &&
                         QSystemTrayIcon::supportsMessages();
    return balloon ? TChannel::Balloon : TChannel::Popup;
}

TOvNewNotifications TOvTrayNotifier::merged(const TOvNewNotifications &earlier,
                                            const TOvNewNotifications &later)
{
    TOvNewNotifications result = later;
    result.count = earlier.count + later.count;
    result.text = TOvNotifyCheck::balloonText(result.count);
    for (const QString &title : earlier.titles) {
        if (result.titles.size() >= TOvNewNotifications::MaxTitles)
            break;
        result.titles.append(title);
    }
    result.playSound = earlier.playSound || later.playSound;
    if (result.soundFile.isEmpty())
        result.soundFile = earlier.soundFile;
    return result;
}

void TOvTrayNotifier::showNewNotifications(const TOvNewNotifications &news)
{
    if (news.count <= 0)
        return;
    if (m_suspended) {
        m_pending = m_pending ? merged(*m_pending, news) : news;
        return;
    }
    present(news);
}

void TOvTrayNotifier::suspend()
{
    m_suspended = true;
}

void TOvTrayNotifier::resume()
{
    m_suspended = false;
    if (m_pending) {
        const TOvNewNotifications news = *m_pending;
        m_pending.reset();
        present(news);
    }
}

void TOvTrayNotifier::present(const TOvNewNotifications &news)
{
    m_last = news;
    ++m_shown;
    if (channel() == TChannel::Balloon) {
        m_window.trayIcon()->showMessage(news.title, news.text, QSystemTrayIcon::Information, news.timeoutMs);
    } else {
        if (QSystemTrayIcon *tray = m_window.trayIcon())
            m_popup->setTrayGeometry(tray->geometry());
        m_popup->setShowTime(news.timeoutMs);
        m_popup->showNews(news);
    }
    if (news.playSound && !news.soundFile.isEmpty()) {
        m_lastSound = TOvSoundPlayer::withBuiltIn(news.soundFile, m_defaultSound, m_builtInSound);
        ++m_soundsStarted;
        // A file that is missing or no sound plays nothing; the options dialog says why.
        m_player->play(m_lastSound);
    }
}
