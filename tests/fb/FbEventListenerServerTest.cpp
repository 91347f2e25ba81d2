#include "fb/FbDatabase.h"
#include "fb/FbEventListener.h"
#include "tests/fb/FbEventTestSupport.h"
#include "tests/support/OvTestDatabase.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
using namespace FbEventTest;

// A listener and a poster attached through the test server to one copy of the template.
class FbEventListenerServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TOvTestServer::available()) << "scripts/test.sh starts the server these tests need";
        const QString file = TOvTestServer::sharedTemplateCopy(dir.path());
        connection = TOvTestServer::connection(file);
        listening.attach(connection, TOvTestServer::user(), TOvTestServer::password());
        poster = std::make_unique<TPoster>(connection, TOvTestServer::user(), TOvTestServer::password());
    }

    // Runs statements in isql-fb, another process attached through the server; the account
    // goes through its environment.
    bool runInOtherProcess(const QByteArray &statements)
    {
        QProcess isql;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ISC_USER"), TOvTestServer::user());
        environment.insert(QStringLiteral("ISC_PASSWORD"), TOvTestServer::password());
        isql.setProcessEnvironment(environment);
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), connection});
        if (!isql.waitForStarted(10000))
            return false;
        isql.write(statements + "\nquit;\n");
        isql.closeWriteChannel();
        return isql.waitForFinished(30000) && isql.exitCode() == 0;
    }

    QTemporaryDir dir;
    QString connection;
    TFbDatabase listening;
    std::unique_ptr<TPoster> poster;
};

TEST_F(FbEventListenerServerTest, EveryEventOfAnotherAttachmentArrivesOncePerCommit)
{
    TFbEventListener listener(AllEvents);
    TReceived received(listener);
    ASSERT_TRUE(listenReady(listener, listening));
    ASSERT_TRUE(listener.isQueued()) << listener.lastError().toStdString();
    const QList<TPostCase> cases = {{"new_notify", {insertNotification()}},
                                    {"check_reminder", {insertReminder()}},
                                    {"db_update", {PostUpdate}}};
    for (const TPostCase &c : cases) {
        const QString name = QLatin1String(c.event);
        poster->run(c.statements);
        ASSERT_TRUE(waitFor([&] { return received.signals_.value(name) == 1; })) << c.event;
        poster->run(c.statements + c.statements);
        ASSERT_TRUE(waitFor([&] { return received.signals_.value(name) == 2; })) << c.event;
    }
    ASSERT_TRUE(flushWith(*poster, received));
    EXPECT_EQ(received.counts.value(QStringLiteral("new_notify")), 3);
    EXPECT_EQ(received.counts.value(QStringLiteral("check_reminder")), 3);
    EXPECT_EQ(received.signals_.value(QStringLiteral("new_notify")), 2);
}

TEST_F(FbEventListenerServerTest, ARolledBackTransactionPostsNothing)
{
    TFbEventListener listener(AllEvents);
    TReceived received(listener);
    ASSERT_TRUE(listenReady(listener, listening));
    poster->run({insertNotification(), insertReminder(), PostUpdate}, false);
    ASSERT_TRUE(flushWith(*poster, received));
    EXPECT_EQ(received.counts.value(QStringLiteral("new_notify")), 0);
    EXPECT_EQ(received.counts.value(QStringLiteral("check_reminder")), 0);
    EXPECT_EQ(received.counts.value(QStringLiteral("db_update")), 1);
}

TEST_F(FbEventListenerServerTest, AnotherProcessReachesTheListener)
{
    TFbEventListener listener(AllEvents);
    TReceived received(listener);
    ASSERT_TRUE(listenReady(listener, listening));
    ASSERT_TRUE(runInOtherProcess((insertNotification() + QStringLiteral(";\ncommit;\n")).toUtf8()));
    ASSERT_TRUE(waitFor([&] { return received.counts.value(QStringLiteral("new_notify")) == 1; }));
    // Rolled back in the other process: nothing.
    ASSERT_TRUE(runInOtherProcess((insertReminder() + QStringLiteral(";\nrollback;\n")).toUtf8()));
    ASSERT_TRUE(flushWith(*poster, received));
    EXPECT_EQ(received.counts.value(QStringLiteral("check_reminder")), 0);
}

TEST_F(FbEventListenerServerTest, StoppingWhileDeliveriesArePendingDoesNotCrash)
{
    for (int round = 0; round < 5; ++round) {
        auto listener = std::make_unique<TFbEventListener>(AllEvents);
        TReceived received(*listener);
        listener->listen(listening);
        poster->run({insertNotification()});
        poster->run({PostUpdate});
        if (round % 2 == 1)
            QCoreApplication::processEvents();
        listener->stop();
        QCoreApplication::processEvents();
        listener.reset();
    }
    // Detaching with a request queued cancels it first.
    {
        TFbEventListener listener(AllEvents);
        ASSERT_TRUE(listenReady(listener, listening));
        poster->run({insertNotification()});
        listening.detach();
        EXPECT_FALSE(listener.isQueued());
        QCoreApplication::processEvents();
    }
    listening.attach(connection, TOvTestServer::user(), TOvTestServer::password());
    TFbEventListener listener(AllEvents);
    TReceived received(listener);
    ASSERT_TRUE(listenReady(listener, listening));
    ASSERT_TRUE(flushWith(*poster, received));
}
} // namespace
