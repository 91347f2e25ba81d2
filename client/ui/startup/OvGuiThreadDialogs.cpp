#include "ui/startup/OvGuiThreadDialogs.h"

#include <QCoreApplication>
#include <QThread>

#include <functional>

namespace {
// Runs the call on the application's thread and waits for it.
void onGuiThread(const std::function<void()> &call)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
}
} // namespace

void TOvGuiThreadDialogs::error(const QString &text)
{
    onGuiThread([&] { m_target.error(text); });
}

void TOvGuiThreadDialogs::information(const QString &text)
{
    onGuiThread([&] { m_target.information(text); });
}

bool TOvGuiThreadDialogs::confirm(const QString &question)
{
    bool answer = false;
    onGuiThread([&] { answer = m_target.confirm(question); });
    return answer;
}

TOvDialogs::TRetryAnswer TOvGuiThreadDialogs::retry(const QString &text)
{
    TRetryAnswer answer = TRetryAnswer::Abort;
    onGuiThread([&] { answer = m_target.retry(text); });
    return answer;
}

void TOvGuiThreadDialogs::showBusy(const QString &text)
{
    onGuiThread([&] { m_target.showBusy(text); });
}

void TOvGuiThreadDialogs::updateBusy(const QString &text)
{
    onGuiThread([&] { m_target.updateBusy(text); });
}

void TOvGuiThreadDialogs::hideBusy(bool force)
{
    onGuiThread([&] { m_target.hideBusy(force); });
}

QString TOvGuiThreadDialogs::saveFileName(const QString &title, const QString &proposedName,
                                          const QString &filter, const QString &defaultSuffix)
{
    QString name;
    onGuiThread([&] { name = m_target.saveFileName(title, proposedName, filter, defaultSuffix); });
    return name;
}

void TOvGuiThreadProgress::start(const QString &title, const QString &text, int maximum)
{
    onGuiThread([&] { m_target.start(title, text, maximum); });
}

void TOvGuiThreadProgress::step()
{
    onGuiThread([&] { m_target.step(); });
}

void TOvGuiThreadProgress::finish()
{
    onGuiThread([&] { m_target.finish(); });
}
