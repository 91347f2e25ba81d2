#include "ui/OvUiDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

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

void TOvUiDialogs::showText(const QString &text)
{
    m_busyLabel->setText(text);
    const int h = m_busyLabel->fontMetrics().height();
    m_busyWindow->resize(m_busyLabel->fontMetrics().horizontalAdvance(text) + 3 * h, 3 * h);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_busyWindow->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_busyWindow->move(frame.topLeft());
    }
    QApplication::processEvents();
}

void TOvUiDialogs::showBusy(const QString &text)
{
    if (m_busyWindow) {
        m_busyStack.append(m_busyLabel->text());
        showText(text);
        return;
    }
    m_busyWindow = new QFrame(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    m_busyWindow->setAttribute(Qt::WA_DeleteOnClose);
    auto *panel = static_cast<QFrame *>(m_busyWindow.data());
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    auto *layout = new QVBoxLayout(panel);
    m_busyLabel = new QLabel(panel);
    m_busyLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_busyLabel);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busyWindow->show();
    showText(text);
}

void TOvUiDialogs::updateBusy(const QString &text)
{
    if (m_busyWindow)
        showText(text);
}

void TOvUiDialogs::hideBusy(bool force)
{
    if (!m_busyWindow)
        return;
    if (!force && !m_busyStack.isEmpty()) {
        showText(m_busyStack.takeLast());
        return;
    }
    m_busyStack.clear();
    m_busyWindow->close();
    m_busyWindow = nullptr;
    m_busyLabel = nullptr;
    QApplication::restoreOverrideCursor();
    QApplication::processEvents();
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
