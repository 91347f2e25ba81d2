#include "ui/OvProgressWindow.h"

#include <QApplication>
#include <QProgressDialog>

TOvProgressWindow::TOvProgressWindow(QWidget *parent) : m_parent(parent)
{
}

TOvProgressWindow::~TOvProgressWindow() = default;

void TOvProgressWindow::start(const QString &title, const QString &text, int maximum)
{
    m_dialog = std::make_unique<QProgressDialog>(text, QString(), 0, maximum, m_parent);
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setValue(0);
    QApplication::processEvents();
}

void TOvProgressWindow::step()
{
    if (!m_dialog)
        return;
    m_dialog->setValue(m_dialog->value() + 1);
    QApplication::processEvents();
}

void TOvProgressWindow::finish()
{
    m_dialog.reset();
}
