#include "ui/main/OvNotifyPopup.h"

#include "domain/notify/OvNotifyCheck.h"

#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

TOvNotifyPopup::TOvNotifyPopup(QWidget *parent)
    // A tool tip's kind of window: above the others and outside the window manager's focus
    // handling, so that showing it never activates it.
    : QFrame(parent,
             Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("NotifyPopup"));
    // Shown while the user types elsewhere: the keyboard stays where it is.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click to show the notifications"));

    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("imgNotifyPopup"));
    QIcon icon = QIcon::fromTheme(QStringLiteral("mail-unread-new"));
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("dialog-information"));
    m_icon->setPixmap(icon.pixmap(32, 32));
    m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_heading = new QLabel;
    m_heading->setObjectName(QStringLiteral("lblNotifyPopupTitle"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    m_heading->setFont(bold);

    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("lblNotifyPopupText"));
    m_titles = new QLabel;
    m_titles->setObjectName(QStringLiteral("lblNotifyPopupTitles"));
    m_titles->setTextFormat(Qt::PlainText);
    m_titles->setForegroundRole(QPalette::ToolTipText);

    m_close = new QToolButton;
    m_close->setObjectName(QStringLiteral("btnNotifyPopupClose"));
    m_close->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setCursor(Qt::ArrowCursor);
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(10, 8, 6, 10);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(3);
    layout->addWidget(m_icon, 0, 0, 3, 1);
    layout->addWidget(m_heading, 0, 1);
    layout->addWidget(m_close, 0, 2, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(m_text, 1, 1, 1, 2);
    layout->addWidget(m_titles, 2, 1, 1, 2);
    layout->setColumnStretch(1, 1);

    m_timer.setSingleShot(true);
    m_timer.setInterval(ShowMs);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
}

QString TOvNotifyPopup::moreText(int hidden)
{
    return QStringLiteral("and %1 more").arg(hidden);
}

void TOvNotifyPopup::showNews(const TOvNewNotifications &news)
{
    m_heading->setText(news.title);
    m_text->setText(news.text);
    const QFontMetrics metrics(m_titles->font());
    QStringList lines;
    for (const QString &title : news.titles)
        lines.append(metrics.elidedText(title, Qt::ElideRight, TitleWidth));
    if (news.count > news.titles.size() && !news.titles.isEmpty())
        lines.append(moreText(int(news.count - news.titles.size())));
    m_titles->setText(lines.join(QLatin1Char('\n')));
    m_titles->setVisible(!lines.isEmpty());
    adjustSize();

    QScreen *screen = QGuiApplication::screenAt(m_trayGeometry.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(placement(screen->availableGeometry(), sizeHint().expandedTo(size()), m_trayGeometry));
    show();
    raise();
    m_timer.start();
}

QPoint TOvNotifyPopup::placement(const QRect &available, const QSize &size, const QRect &trayIcon)
{
    // The tray usually sits in a panel outside the available area: only its side counts.
    const QPoint center = trayIcon.isValid() ? trayIcon.center() : available.bottomRight();
    const bool right = center.x() >= available.center().x();
    const bool bottom = center.y() >= available.center().y();
    const int x = right ? available.right() - Margin - size.width() + 1 : available.left() + Margin;
    const int y = bottom ? available.bottom() - Margin - size.height() + 1 : available.top() + Margin;
    return {x, y};
}

void TOvNotifyPopup::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        hide();
        emit clicked();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void TOvNotifyPopup::enterEvent(QEnterEvent *event)
{
    // Not gone while the user reads it.
    m_timer.stop();
    QFrame::enterEvent(event);
}

void TOvNotifyPopup::leaveEvent(QEvent *event)
{
    if (isVisible())
        m_timer.start();
    QFrame::leaveEvent(event);
}
