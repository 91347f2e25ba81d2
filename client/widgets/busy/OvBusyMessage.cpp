#include "widgets/busy/OvBusyMessage.h"

#include "widgets/busy/OvBusyWindow.h"

#include <QApplication>
#include <QKeyEvent>

TOvBusyMessage::TOvBusyMessage(QObject *parent) : QObject(parent)
{
}

TOvBusyMessage::~TOvBusyMessage()
{
    if (m_window) {
        m_stack.clear();
        delete m_window.data();
        QApplication::restoreOverrideCursor();
    }
}

TOvBusyMessage &TOvBusyMessage::instance()
{
    // Owned by the application, so that its window goes before the application does.
    static QPointer<TOvBusyMessage> busy;
    if (!busy)
        busy = new TOvBusyMessage(QCoreApplication::instance());
    return *busy;
}

void TOvBusyMessage::showText(const QString &text)
{
    // A "\r" in the program's texts is a line break.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_window->setText(shown);
    m_window->show();
    m_window->raise();
    m_window->repaint();
    QApplication::processEvents();
}

void TOvBusyMessage::showBusy(const QString &text)
{
    if (m_window) {
        m_stack.append(m_window->text());
        showText(text);
        return;
    }
    m_window = new TOvBusyWindow;
    m_escape = false;
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showText(text);
}

void TOvBusyMessage::updateBusy(const QString &text)
{
    if (m_window)
        showText(text);
}

void TOvBusyMessage::hideBusy(bool force)
{
    if (!m_window)
        return;
    if (!force && !m_stack.isEmpty()) {
        showText(m_stack.takeLast());
        return;
    }
    m_stack.clear();
    delete m_window.data();
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    QApplication::processEvents();
}

bool TOvBusyMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        m_escape = true;
    return QObject::eventFilter(watched, event);
}

bool TOvBusyMessage::isShown() const
{
    return m_window != nullptr;
}

QString TOvBusyMessage::text() const
{
    return m_window ? m_window->text() : QString();
}

int TOvBusyMessage::depth() const
{
    return m_window ? int(m_stack.size()) + 1 : 0;
}

QWidget *TOvBusyMessage::window() const
{
    return m_window;
}
