#include "ui/startup/OvInputBlocker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TOvInputBlocker::TOvInputBlocker()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            m_windows.append(window);
    }
    qApp->installEventFilter(this);
}

TOvInputBlocker::~TOvInputBlocker()
{
    qApp->removeEventFilter(this);
}

bool TOvInputBlocker::isBlocked(const QWidget *window) const
{
    for (const QPointer<QWidget> &blocked : m_windows) {
        if (blocked == window)
            return true;
    }
    return false;
}

bool TOvInputBlocker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Close:
        break;
    default:
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    const QWidget *window = widget->window();
    // The busy window is no dialog of its own: ESC there counts too.
    const bool modalNewcomer = !isBlocked(window) && window->isModal();
    if (modalNewcomer)
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        m_cancel = true;
    if (!isBlocked(window) && event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    return true;
}
