#include "widgets/busy/OvBusyWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TOvBusyWindow::TOvBusyWindow()
    : QFrame(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint),
      m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("BusyMessage"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_label);
}

QString TOvBusyWindow::text() const
{
    return m_label->text();
}

void TOvBusyWindow::setText(const QString &text)
{
    m_label->setText(text);
    // Three text heights high (more for texts of several lines) and as wide as the text plus
    // three text heights, centred on the screen.
    const QFontMetrics fm = m_label->fontMetrics();
    const int h = fm.height();
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    resize(width + 3 * h, 3 * h + (int(lines.size()) - 1) * fm.lineSpacing());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
