#include "domain/notify/OvNotifyCheck.h"
#include "ui/main/Main.h"
#include "ui/main/OvNotifyPopup.h"
#include "ui/main/OvTrayNotifier.h"
#include "ui/options/OvSoundPlayer.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

namespace {

TOvNewNotifications news(int count, const QStringList &titles, const QString &sound = {})
{
    TOvNewNotifications n;
    n.count = count;
    n.title = TOvNotifyCheck::balloonTitle();
    n.text = TOvNotifyCheck::balloonText(count);
    n.titles = titles;
    n.playSound = !sound.isEmpty();
    n.soundFile = sound;
    return n;
}

// A short valid WAV file: 0.1 s of silence, 8 kHz mono 8 bit.
void writeWave(const QString &path)
{
    QByteArray data(800, char(0x80));
    QByteArray wav;
    auto le32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wav.append(char((v >> (8 * i)) & 0xff));
    };
    auto le16 = [&](quint16 v) {
        wav.append(char(v & 0xff));
        wav.append(char(v >> 8));
    };
    wav.append("RIFF");
    le32(36 + data.size());
    wav.append("WAVEfmt ");
    le32(16);
    le16(1);
    le16(1);
    le32(8000);
    le32(8000);
    le16(1);
    le16(8);
    wav.append("data");
    le32(data.size());
    wav.append(data);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wav);
}

// The main window's alerts with the popup as their channel (the offscreen platform has no tray).
class NotifyPopupUiTest : public ::testing::Test
{
protected:
    void SetUp() override { notifier.setChannel(TOvTrayNotifier::TChannel::Popup); }
    void TearDown() override { notifier.popup()->hide(); }
    TOvNotifyPopup &popup() { return *notifier.popup(); }

    TFrmMain window;
    TOvTrayNotifier notifier{window};
};

TEST_F(NotifyPopupUiTest, ThePopupTellsTheCountAndTheNewestTitles)
{
    notifier.showNewNotifications(
        news(5, {QStringLiteral("[ 12 ] Print the flyers"), QStringLiteral("[ 11 ] Book the hall"),
                 QStringLiteral("[ 7 ] Call the printer")}));
    ASSERT_TRUE(popup().isVisible());
    EXPECT_EQ(popup().headingLabel()->text(), QStringLiteral("New notification"));
    EXPECT_EQ(popup().textLabel()->text(), QStringLiteral("You have a new notification(5)"));
    EXPECT_EQ(popup().titlesLabel()->text(), QStringLiteral("[ 12 ] Print the flyers\n[ 11 ] Book the hall\n"
                                                            "[ 7 ] Call the printer\nand 2 more"));
    EXPECT_TRUE(popup().closingTimerActive());
    EXPECT_EQ(window.notificationPopup(), &popup());

    // A later check replaces the texts; all titles listed: no "more" line.
    notifier.showNewNotifications(news(1, {QStringLiteral("[ 13 ] Order paper")}));
    EXPECT_EQ(popup().textLabel()->text(), QStringLiteral("You have a new notification(1)"));
    EXPECT_EQ(popup().titlesLabel()->text(), QStringLiteral("[ 13 ] Order paper"));
    EXPECT_EQ(notifier.shownCount(), 2);
}

TEST_F(NotifyPopupUiTest, ALongTitleIsCutToThePopupsWidth)
{
    const QString longTitle = QStringLiteral("[ 1 ] ") + QString(300, QLatin1Char('w'));
    notifier.showNewNotifications(news(1, {longTitle}));
    const QString shown = popup().titlesLabel()->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(QFontMetrics(popup().titlesLabel()->font()).horizontalAdvance(shown),
              TOvNotifyPopup::TitleWidth);
}

// What keeps the keyboard where the user types: the window's kind and flags (the offscreen
// platform of the tests activates every window it shows, so the focus itself is looked at on X11).
TEST_F(NotifyPopupUiTest, ThePopupIsAWindowThatNeverTakesTheKeyboard)
{
    notifier.showNewNotifications(news(1, {QStringLiteral("[ 3 ] Something changed")}));
    EXPECT_TRUE(popup().isVisible());
    const Qt::WindowFlags flags = popup().windowFlags();
    EXPECT_EQ(popup().windowType(), Qt::ToolTip);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(popup().testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(popup().focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(popup().closeButton()->focusPolicy(), Qt::NoFocus);
}

TEST_F(NotifyPopupUiTest, ClickingThePopupShowsTheNotificationsPanel)
{
    TOvDockPanel *panel = window.dockPanel(QString::fromLatin1(TFrmMain::PanelNotifications));
    window.show();
    panel->hide();
    notifier.showNewNotifications(news(2, {QStringLiteral("[ 4 ] A"), QStringLiteral("[ 5 ] B")}));
    QTest::mouseClick(&popup(), Qt::LeftButton, {}, popup().rect().center());
    EXPECT_FALSE(popup().isVisible());
    EXPECT_TRUE(panel->isVisible());

    // The close button closes without asking for the panel.
    panel->hide();
    notifier.showNewNotifications(news(1, {QStringLiteral("[ 6 ] C")}));
    popup().closeButton()->click();
    EXPECT_FALSE(popup().isVisible());
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(NotifyPopupUiTest, ThePopupClosesByItself)
{
    notifier.showNewNotifications(news(1, {QStringLiteral("[ 8 ] D")}));
    popup().setShowTime(1);
    popup().showNews(news(1, {QStringLiteral("[ 8 ] D")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup().isVisible(); }, 20000));
}

TEST_F(NotifyPopupUiTest, AlertsWaitWhileThePageChangesAndComeTogether)
{
    window.setCreating(false);
    window.addPageChangeObserver(&notifier);
    // A check that runs during the page change (in the middle of its bracket).
    QObject::connect(&window, &TFrmMain::pageChanged, &window, [&] {
        if (notifier.isSuspended()) {
            notifier.showNewNotifications(news(1, {QStringLiteral("[ 1 ] First")}));
            notifier.showNewNotifications(
                news(2, {QStringLiteral("[ 3 ] Third"), QStringLiteral("[ 2 ] Second")}));
        }
    });
    window.setCurrentPage(TFrmMain::PageTaskTree);
    EXPECT_FALSE(notifier.isSuspended());
    EXPECT_EQ(notifier.shownCount(), 1);
    EXPECT_EQ(notifier.lastShown().count, 3);
    EXPECT_EQ(popup().textLabel()->text(), QStringLiteral("You have a new notification(3)"));
    EXPECT_EQ(notifier.lastShown().titles,
              (QStringList{QStringLiteral("[ 3 ] Third"), QStringLiteral("[ 2 ] Second"),
                           QStringLiteral("[ 1 ] First")}));
    window.removePageChangeObserver(&notifier);
}

TEST_F(NotifyPopupUiTest, WithABalloonThePopupStaysHidden)
{
    notifier.setChannel(TOvTrayNotifier::TChannel::Balloon);
    notifier.showNewNotifications(news(1, {QStringLiteral("[ 9 ] E")}));
    EXPECT_EQ(notifier.shownCount(), 1);
    EXPECT_FALSE(popup().isVisible());
    // Nothing new, nothing shown.
    notifier.showNewNotifications(news(0, {}));
    EXPECT_EQ(notifier.shownCount(), 1);
}

TEST_F(NotifyPopupUiTest, TheSoundOfTheSettingsPlaysAndAMissingDefaultFallsBackToTheBuiltInOne)
{
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("chime.wav"));
    writeWave(own);
    const QString missingDefault = dir.filePath(QStringLiteral("Sound/notification.wav"));
    notifier.setDefaultSound(missingDefault, TOvSoundPlayer::builtInNotificationSound());

    notifier.showNewNotifications(news(1, {QStringLiteral("[ 1 ] A")}, own));
    EXPECT_EQ(notifier.soundsStarted(), 1);
    EXPECT_EQ(notifier.lastSoundFile(), own);

    notifier.showNewNotifications(news(1, {QStringLiteral("[ 2 ] B")}, missingDefault));
    EXPECT_EQ(notifier.lastSoundFile(), TOvSoundPlayer::builtInNotificationSound());
    EXPECT_TRUE(notifier.player().lastError().isEmpty()) << notifier.player().lastError().toStdString();

    // A missing file the user chose plays nothing, silently.
    const QString gone = dir.filePath(QStringLiteral("gone.wav"));
    notifier.showNewNotifications(news(1, {QStringLiteral("[ 3 ] C")}, gone));
    EXPECT_EQ(notifier.lastSoundFile(), gone);
    EXPECT_EQ(notifier.player().lastError(), TOvSoundPlayer::missingFileText(gone));

    // No sound asked for: none started.
    notifier.showNewNotifications(news(1, {QStringLiteral("[ 4 ] D")}));
    EXPECT_EQ(notifier.soundsStarted(), 3);
}

TEST(NotifyPopupSounds, TheBuiltInSoundsAreWaveFiles)
{
    for (const QString &sound :
         {TOvSoundPlayer::builtInNotificationSound(), TOvSoundPlayer::builtInReminderSound()}) {
        QFile file(sound);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << sound.toStdString();
        const QByteArray head = file.read(12);
        EXPECT_TRUE(head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") << sound.toStdString();
    }
}

struct TPlaceCase
{
    const char *name;
    QRect tray;
    QPoint expected;
};

class NotifyPopupPlacement : public ::testing::TestWithParam<TPlaceCase>
{
};

// On a 1600 x 1000 screen whose top 30 pixels are a panel, a 300 x 100 popup goes into the
// corner nearest the tray icon.
TEST_P(NotifyPopupPlacement, ThePopupGoesIntoTheCornerOfTheTray)
{
    const QRect available(0, 30, 1600, 970);
    EXPECT_EQ(TOvNotifyPopup::placement(available, QSize(300, 100), GetParam().tray), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, NotifyPopupPlacement,
    ::testing::Values(TPlaceCase{"Unknown", QRect(), QPoint(1288, 888)},
                      TPlaceCase{"BottomRight", QRect(1570, 975, 22, 22), QPoint(1288, 888)},
                      TPlaceCase{"TopRight", QRect(1570, 4, 22, 22), QPoint(1288, 42)},
                      TPlaceCase{"TopLeft", QRect(10, 4, 22, 22), QPoint(12, 42)},
                      TPlaceCase{"OffScreen", QRect(5000, 5000, 22, 22), QPoint(1288, 888)}),
    [](const auto &info) { return std::string(info.param.name); });
} // namespace
