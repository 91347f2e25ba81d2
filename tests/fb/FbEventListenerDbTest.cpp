#include "fb/FbDatabase.h"
#include "fb/FbEventListener.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvError.h"
#include "tests/fb/FbEventTestSupport.h"
#include "tests/support/OvTestDatabase.h"

#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
using namespace FbEventTest;

class FbEventListenerDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The listener gets an attachment of its own that it may lose and regain.
        database.detach();
        listening.attach(database.path(), QString::fromLatin1(TOvTestDatabase::User),
                         QString::fromLatin1(TOvTestDatabase::Password));
        poster = std::make_unique<TPoster>(database.path(), QString::fromLatin1(TOvTestDatabase::User),
                                           QString::fromLatin1(TOvTestDatabase::Password));
    }

    void flushWith(TReceived &received)
    {
        ASSERT_TRUE(FbEventTest::flushWith(*poster, received)) << received.failures.join(u'|').toStdString();
    }

    TOvTestDatabase database;
    TFbDatabase listening;
    std::unique_ptr<TPoster> poster;
};

class FbEventListenerPostDbTest : public FbEventListenerDbTest,
                                  public ::testing::WithParamInterface<TPostCase>
{
};

// Each of the three events reaches the listener once per commit: one report for each of two
// commits, and one for a transaction that posted it twice (with the count of its postings).
TEST_P(FbEventListenerPostDbTest, EachCommitReachesTheListenerOnce)
{
    const TPostCase &c = GetParam();
    const QString name = QLatin1String(c.event);
    TFbEventListener listener(AllEvents);
    TReceived received(listener);
    ASSERT_TRUE(listenReady(listener, listening));
    ASSERT_TRUE(listener.isQueued()) << listener.lastError().toStdString();

    poster->run(c.statements);
    ASSERT_TRUE(waitFor([&] { return received.signals_.value(name) == 1; }));
    poster->run(c.statements);
    ASSERT_TRUE(waitFor([&] { return received.signals_.value(name) == 2; }));
    poster->run(c.statements + c.statements);
    ASSERT_TRUE(waitFor([&] { return received.signals_.value(name) == 3; }));
    if (name != QLatin1String("db_update"))
        flushWith(received);
    EXPECT_EQ(received.signals_.value(name), 3);
    EXPECT_EQ(received.counts.value(name), 4);
    // Only the event that was posted (and the marker) arrived.
    for (const QString &other : AllEvents) {
        if (other != name && other != QLatin1String("db_update")) {
            EXPECT_EQ(received.counts.value(other), 0) << other.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Events, FbEventListenerPostDbTest,
                         ::testing::Values(TPostCase{"new_notify", {insertNotification()}},
                                           TPostCase{"check_reminder", {insertReminder()}},
                                           TPostCase{"db_update", {PostUpdate}}),
                         [](const auto &info) { return std::string(info.param.event); });

TEST_F(FbEventListenerDbTest, NothingArrivesForARolledBackTransaction)
{
    TFbEventListener listener(AllEvents);
    TReceived received(listener);
    ASSERT_TRUE(listenReady(listener, listening));
    poster->run({insertNotification(), insertReminder()}, false);
    flushWith(received);
    EXPECT_EQ(received.counts.value(QStringLiteral("new_notify")), 0);
    EXPECT_EQ(received.counts.value(QStringLiteral("check_reminder")), 0);
}

TEST_F(FbEventListenerDbTest, PostingsBeforeListeningAreNotReported)
{
    poster->run({insertNotification()});
    poster->run({insertNotification()});
    TFbEventListener listener(AllEvents);
    TReceived received(listener);
    ASSERT_TRUE(listenReady(listener, listening));
    flushWith(received);
    EXPECT_EQ(received.counts.value(QStringLiteral("new_notify")), 0);
    // The first posting after that counts once.
    poster->run({insertNotification()});
    ASSERT_TRUE(waitFor([&] { return received.counts.value(QStringLiteral("new_notify")) == 1; }));
}

TEST_F(FbEventListenerDbTest, OnlyTheNamesAskedForAreReported)
{
    TFbEventListener listener({QStringLiteral("db_update")});
    TReceived received(listener);
    ASSERT_TRUE(listenReady(listener, listening));
    poster->run({insertNotification()});
    flushWith(received);
    EXPECT_FALSE(received.counts.contains(QStringLiteral("new_notify")));
}

TEST_F(FbEventListenerDbTest, StoppingWhileDeliveriesArePendingReportsNothingAndDoesNotCrash)
{
    for (int round = 0; round < 5; ++round) {
        auto listener = std::make_unique<TFbEventListener>(AllEvents);
        TReceived received(*listener);
        listener->listen(listening);
        // Postings whose deliveries are on their way when the listener goes.
        poster->run({insertNotification()});
        poster->run({insertReminder()});
        if (round % 2 == 0) {
            listener->stop();
            EXPECT_FALSE(listener->isQueued());
            QCoreApplication::processEvents();
            EXPECT_TRUE(received.counts.isEmpty());
        }
        listener.reset();
        QCoreApplication::processEvents();
    }
    // A listener after all that still hears what is posted.
    TFbEventListener listener(AllEvents);
    TReceived received(listener);
    ASSERT_TRUE(listenReady(listener, listening));
    flushWith(received);
}

TEST_F(FbEventListenerDbTest, DetachCancelsAndAttachQueuesAgain)
{
    TFbEventListener listener(AllEvents);
    TReceived received(listener);
    ASSERT_TRUE(listenReady(listener, listening));
    ASSERT_EQ(received.queued, 1);
    listening.detach();
    EXPECT_FALSE(listener.isQueued());
    // Posted while detached: caught by the program's next poll, not by the listener.
    poster->run({insertNotification()});
    listening.attach(database.path(), QString::fromLatin1(TOvTestDatabase::User),
                     QString::fromLatin1(TOvTestDatabase::Password));
    EXPECT_TRUE(listener.isQueued());
    EXPECT_EQ(received.queued, 2);
    ASSERT_TRUE(waitFor([&] { return listener.isReady(); }));
    flushWith(received);
    EXPECT_EQ(received.counts.value(QStringLiteral("new_notify")), 0);
    poster->run({insertNotification()});
    ASSERT_TRUE(waitFor([&] { return received.counts.value(QStringLiteral("new_notify")) == 1; }));
}

TEST_F(FbEventListenerDbTest, AListenerOutlivesItsAttachmentObject)
{
    TFbEventListener listener(AllEvents);
    {
        TFbDatabase shortLived;
        shortLived.attach(database.path(), QString::fromLatin1(TOvTestDatabase::User),
                          QString::fromLatin1(TOvTestDatabase::Password));
        listener.listen(shortLived);
        EXPECT_TRUE(listener.isQueued());
        poster->run({insertNotification()});
    }
    EXPECT_FALSE(listener.isQueued());
    EXPECT_EQ(listener.database(), nullptr);
    QCoreApplication::processEvents();
    listener.stop();
}

TEST_F(FbEventListenerDbTest, InvalidNameListsAreRefused)
{
    QStringList tooMany;
    for (int i = 0; i <= TFbEventListener::MaxEvents; ++i)
        tooMany.append(QStringLiteral("event_%1").arg(i));
    for (const QStringList &names : {QStringList{}, tooMany, QStringList{QString()}}) {
        TFbEventListener listener(names);
        EXPECT_THROW(listener.listen(listening), TOvError);
        EXPECT_FALSE(listener.isQueued());
    }
}

TEST_F(FbEventListenerDbTest, ListeningBeforeTheAttachmentOpensQueuesWhenItDoes)
{
    TFbDatabase later;
    TFbEventListener listener(AllEvents);
    TReceived received(listener);
    listener.listen(later);
    EXPECT_FALSE(listener.isQueued());
    EXPECT_TRUE(listener.lastError().isEmpty());
    later.attach(database.path(), QString::fromLatin1(TOvTestDatabase::User),
                 QString::fromLatin1(TOvTestDatabase::Password));
    EXPECT_TRUE(listener.isQueued());
    ASSERT_TRUE(waitFor([&] { return listener.isReady(); }));
    poster->run({insertReminder()});
    ASSERT_TRUE(waitFor([&] { return received.counts.value(QStringLiteral("check_reminder")) == 1; }));
}

// The library delivers at once after queueing; a detach or stop meeting that delivery must not
// crash (a cancel of the request with the library does).
TEST_F(FbEventListenerDbTest, DetachingOrStoppingRightAfterQueueingDoesNotCrash)
{
    for (int round = 0; round < 60; ++round) {
        TFbEventListener listener(AllEvents);
        listener.listen(listening);
        if (round % 3 == 0)
            poster->run({insertNotification()});
        if (round % 2 == 0) {
            listening.detach();
            listening.attach(database.path(), QString::fromLatin1(TOvTestDatabase::User),
                             QString::fromLatin1(TOvTestDatabase::Password));
        } else {
            listener.stop();
        }
    }
}
} // namespace
