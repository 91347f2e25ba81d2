#pragma once

// What the start-up, wizard and login tests share: dialogs that record what they show and
// answer as told, a discovery daemon on 127.0.0.1, and waiting for modal dialogs.

#include "beacon/OvBeaconService.h"
#include "data/OvDialogs.h"
#include "shared/SrvProp.h"
#include "tests/support/OvGTest.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace startuptest {

// Records every message and busy text; answers Yes/No questions from a queue (No when empty).
class TRecordingDialogs : public TOvDialogs
{
public:
    void error(const QString &text) override
    {
        errors << text;
        shown << text;
        if (onMessage)
            onMessage(text);
    }
    void information(const QString &text) override
    {
        infos << text;
        shown << text;
        if (onMessage)
            onMessage(text);
    }
    bool confirm(const QString &question) override
    {
        questions << question;
        shown << question;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    TRetryAnswer retry(const QString &text) override
    {
        errors << text;
        return TRetryAnswer::Abort;
    }
    void showBusy(const QString &text) override
    {
        busy << text;
        ++busyDepth;
    }
    void updateBusy(const QString &text) override { busy << text; }
    void hideBusy(bool force) override { busyDepth = force ? 0 : std::max(0, busyDepth - 1); }

    QStringList errors;
    QStringList infos;
    QStringList questions;
    QStringList shown; // messages and questions in the order they came
    QStringList busy;
    int busyDepth = 0;
    QList<bool> answers;
    std::function<void(const QString &)> onMessage;
};

// Processes events until the condition holds or the wait is over; the condition's last value.
inline bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the action on the first modal dialog of the class once it shows (it may open later, from
// inside a call that blocks). Gives up after a while, so a dialog that never comes fails the test
// instead of hanging it.
template <typename TDialog> void WhenModalShows(std::function<void(TDialog &)> action)
{
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, attempts, poll] {
        if (auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget())) {
            if (dialog->isVisible()) {
                action(*dialog);
                return;
            }
        }
        if (++*attempts < 2000)
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// A discovery daemon on 127.0.0.1 and a free port, answering with the given properties.
class TTestBeacon
{
public:
    // Fills the store through the callback, then starts the daemon.
    explicit TTestBeacon(const std::function<void(TSrvProperties &)> &fill)
    {
        EXPECT_TRUE(m_dir.isValid());
        TSrvProperties props(storePath());
        fill(props);
        props.save();
        m_service = std::make_unique<TOvBeaconService>(storePath());
        m_service->start(QHostAddress::LocalHost, 0);
        m_port = m_service->port();
    }

    quint16 port() const { return m_port; }
    // Stops answering, and answers again on the same port.
    void stop() { m_service->stop(); }
    void restart() { m_service->start(QHostAddress::LocalHost, m_port); }
    QString storePath() const { return m_dir.filePath(QStringLiteral("Orvan Beacon.ini")); }
    // What the daemon holds now (registrations included).
    std::unique_ptr<TSrvProperties> stored() const
    {
        auto props = std::make_unique<TSrvProperties>(storePath());
        props->load();
        return props;
    }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TOvBeaconService> m_service;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 where nothing listens (UDP and TCP), found by binding and closing.
inline quint16 UnusedPort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer tcp;
        if (!tcp.listen(QHostAddress::LocalHost, 0))
            continue;
        const quint16 port = tcp.serverPort();
        QUdpSocket udp;
        if (udp.bind(QHostAddress::LocalHost, port))
            return port;
    }
    ADD_FAILURE() << "no free port";
    return 9;
}

} // namespace startuptest
