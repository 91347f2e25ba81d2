#include "dbadmin/OvBusyMessage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

TOvBusyMessage::TOvBusyMessage(const QString &text, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("OvBusyMessage"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(m_label);
    setStyleSheet(QStringLiteral("TOvBusyMessage { border: 1px solid palette(mid); }"));
    setText(text);
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
}

TOvBusyMessage::~TOvBusyMessage()
{
    QApplication::restoreOverrideCursor();
}

void TOvBusyMessage::setText(const QString &text)
{
    m_label->setText(text);
    adjustSize();
    QApplication::processEvents();
}

QString TOvBusyMessage::text() const
{
    return m_label->text();
}
