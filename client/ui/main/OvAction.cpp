#include "ui/main/OvAction.h"

#include <QShortcutEvent>

bool TOvAction::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && m_resolver) {
        auto *shortcut = static_cast<QShortcutEvent *>(event);
        if (shortcut->isAmbiguous()) {
            m_resolver(this);
            return true;
        }
    }
    return QAction::event(event);
}
