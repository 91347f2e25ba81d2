#include "ui/OvUiDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

TOvUiDialogs::~TOvUiDialogs()
{
    hideBusy(true);
}

void TOvUiDialogs::error(const QString &text)
{
    qWarning("%s", qUtf8Printable(text));
    QMessageBox::critical(m_parent, QApplication::applicationDisplayName(), text);
}

void TOvUiDialogs::information(const QString &text)
{
    QMessageBox::information(m_parent, QApplication::applicationDisplayName(), text);
}

bool TOvUiDialogs::confirm(const QString &question)
{
    return QMessageBox::question(m_parent, QApplication::applicationDisplayName(), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

TOvDialogs::TRetryAnswer TOvUiDialogs::retry(const QString &text)
{
    return QMessageBox::critical(m_parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Abort | QMessageBox::Retry) == QMessageBox::Retry
               ? TRetryAnswer::Retry
               : TRetryAnswer::Abort;
}

void TOvUiDialogs::showBusy(const QString &text)
{
    m_busy.showBusy(text);
}

void TOvUiDialogs::updateBusy(const QString &text)
{
    m_busy.updateBusy(text);
}

void TOvUiDialogs::hideBusy(bool force)
{
    m_busy.hideBusy(force);
}

QString TOvUiDialogs::saveFileName(const QString &title, const QString &proposedName, const QString &filter,
                                   const QString &defaultSuffix)
{
    QFileDialog dialog(m_parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
