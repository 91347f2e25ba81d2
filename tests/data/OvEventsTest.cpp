#include "data/OvEvents.h"
#include "data/Observer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A listener that writes what it hears into a shared trace: "name:begin", "name:9/5", "name:end".
class TTraceListener
{
public:
    TTraceListener(QString name, QStringList &trace) : m_name(std::move(name))
    {
        listener.onBegin = [this, &trace](TOvEventListener &) {
            trace.append(m_name + QStringLiteral(":begin"));
        };
        listener.onEvent = [this, &trace](TOvEventListener &, const TOvEvent &event) {
            trace.append(QStringLiteral("%1:%2/%3").arg(m_name).arg(event.code).arg(event.value));
        };
        listener.onEnd = [this, &trace](TOvEventListener &) {
            trace.append(m_name + QStringLiteral(":end"));
        };
    }

    TOvEventListener listener;

private:
    QString m_name;
};

} // namespace

TEST(OvEventManager, PostOutsideABracketIsDeliveredAtOnce)
{
    QStringList trace;
    TOvEventManager manager;
    TTraceListener a(QStringLiteral("a"), trace);
    manager.attach(a.listener);

    manager.post(OvEventCode::TaskChanged, 5);
    EXPECT_EQ(trace, QStringList({"a:begin", "a:9/5", "a:end"}));
    EXPECT_TRUE(manager.pending().isEmpty());
    EXPECT_FALSE(manager.delivering());
}

TEST(OvEventManager, NestedBracketsGiveOneDeliveryWhenTheOutermostCloses)
{
    QStringList trace;
    TOvEventManager manager;
    TTraceListener a(QStringLiteral("a"), trace);
    manager.attach(a.listener);

    manager.beginUpdate();
    manager.post(5, 1);
    manager.beginUpdate();
    manager.post(9, 1);
    manager.endUpdate();
    EXPECT_TRUE(trace.isEmpty()) << "an inner bracket must not deliver";
    manager.post(7, 2);
    EXPECT_EQ(manager.pending().size(), 3);
    manager.endUpdate();

    EXPECT_EQ(trace, QStringList({"a:begin", "a:5/1", "a:9/1", "a:7/2", "a:end"}));
    EXPECT_EQ(manager.lockCount(), 0);
}

TEST(OvEventManager, EveryListenerHearsEachPhaseBeforeTheNextBegins)
{
    QStringList trace;
    TOvEventManager manager;
    TTraceListener a(QStringLiteral("a"), trace);
    TTraceListener b(QStringLiteral("b"), trace);
    manager.attach(a.listener);
    manager.attach(b.listener);

    {
        TOvEventBatch batch(manager);
        manager.post(1, 10);
        manager.post(2, 20);
    }
    // The order of listeners is not fixed; the phases are.
    ASSERT_EQ(trace.size(), 8);
    const QStringList begins = trace.mid(0, 2);
    EXPECT_TRUE(begins.contains("a:begin") && begins.contains("b:begin"));
    const QStringList first = trace.mid(2, 2);
    EXPECT_TRUE(first.contains("a:1/10") && first.contains("b:1/10"));
    const QStringList second = trace.mid(4, 2);
    EXPECT_TRUE(second.contains("a:2/20") && second.contains("b:2/20"));
    const QStringList ends = trace.mid(6, 2);
    EXPECT_TRUE(ends.contains("a:end") && ends.contains("b:end"));
}

TEST(OvEventManager, PostsFromAHandlerWaitForTheNextDeliveryInPostingOrder)
{
    TOvEventManager manager;
    TOvEventListener listener;
    int depth = 0;
    int deepest = 0;
    QList<TOvEvent> heard;
    int deliveries = 0;
    listener.onBegin = [&](TOvEventListener &) { ++deliveries; };
    listener.onEvent = [&](TOvEventListener &, const TOvEvent &event) {
        ++depth;
        deepest = std::max(deepest, depth);
        heard.append(event);
        if (event.code == 1) {
            manager.post(2, 1);
            manager.post(3, 1);
            EXPECT_EQ(manager.deferred().size(), 2);
        }
        if (event.code == 2)
            manager.post(4, 1);
        --depth;
    };
    manager.attach(listener);

    manager.beginUpdate();
    manager.post(1, 1);
    manager.post(5, 1);
    manager.endUpdate();

    EXPECT_EQ(deepest, 1) << "a handler was called from inside itself";
    EXPECT_EQ(heard, QList<TOvEvent>({{1, 1}, {5, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(deliveries, 3);
    EXPECT_TRUE(manager.deferred().isEmpty());
}

TEST(OvEventManager, AttachKeepsEachListenerOnceAndCallsOnAttach)
{
    TOvEventManager first;
    TOvEventManager second;
    TOvEventListener listener;
    int attached = 0;
    int events = 0;
    listener.onAttach = [&](TOvEventListener &) { ++attached; };
    listener.onEvent = [&](TOvEventListener &, const TOvEvent &) { ++events; };

    first.attach(listener);
    first.attach(listener);
    EXPECT_EQ(first.listenerCount(), 1);
    EXPECT_EQ(attached, 2);
    first.post(9, 1);
    EXPECT_EQ(events, 1);

    second.attach(listener);
    EXPECT_EQ(first.listenerCount(), 0);
    EXPECT_EQ(listener.manager(), &second);
    first.post(9, 1);
    EXPECT_EQ(events, 1);
    second.post(9, 1);
    EXPECT_EQ(events, 2);
}

TEST(OvEventManager, ListenersAndManagersMayGoAwayInEitherOrder)
{
    auto manager = std::make_unique<TOvEventManager>();
    {
        TOvEventListener shortLived;
        manager->attach(shortLived);
        EXPECT_EQ(manager->listenerCount(), 1);
    }
    EXPECT_EQ(manager->listenerCount(), 0);

    TOvEventListener outliving;
    manager->attach(outliving);
    manager.reset();
    EXPECT_EQ(outliving.manager(), nullptr);
    outliving.detach(); // nothing left to leave
}

TEST(OvEventManager, AListenerDestroyedDuringADeliveryHearsNoMore)
{
    QStringList trace;
    TOvEventManager manager;
    auto victim = std::make_unique<TTraceListener>(QStringLiteral("victim"), trace);
    TOvEventListener killer;
    // Whichever comes first, the victim is gone after the killer's first event.
    killer.onEvent = [&](TOvEventListener &, const TOvEvent &) { victim.reset(); };
    manager.attach(killer);
    manager.attach(victim->listener);

    {
        TOvEventBatch batch(manager);
        manager.post(1, 1);
        manager.post(2, 2);
    }
    EXPECT_FALSE(trace.contains("victim:2/2"));
    EXPECT_FALSE(trace.contains("victim:end"));
    EXPECT_EQ(manager.listenerCount(), 1);
}

TEST(OvEventManager, AFailingHandlerLeavesTheBusWorking)
{
    TOvEventManager manager;
    TOvEventListener listener;
    bool fail = true;
    int heard = 0;
    listener.onEvent = [&](TOvEventListener &, const TOvEvent &) {
        ++heard;
        if (fail)
            throw std::runtime_error("refresh failed");
    };
    manager.attach(listener);

    EXPECT_THROW(manager.post(9, 1), std::runtime_error);
    EXPECT_FALSE(manager.delivering());
    EXPECT_TRUE(manager.pending().isEmpty());

    // A bracket left by an exception is closed all the same.
    EXPECT_THROW(
        {
            TOvEventBatch batch(manager);
            manager.post(9, 2);
            throw std::logic_error("save failed");
        },
        std::logic_error);
    EXPECT_EQ(manager.lockCount(), 0);

    fail = false;
    heard = 0;
    manager.post(9, 3);
    EXPECT_EQ(heard, 1);
}

TEST(OvEventManager, AnUnmatchedEndUpdateDoesNotOpenTheBusForever)
{
    TOvEventManager manager;
    TOvEventListener listener;
    int heard = 0;
    listener.onEvent = [&](TOvEventListener &, const TOvEvent &) { ++heard; };
    manager.attach(listener);
    manager.endUpdate();
    EXPECT_EQ(manager.lockCount(), 0);
    manager.beginUpdate();
    manager.post(9, 1);
    EXPECT_EQ(heard, 0);
    manager.endUpdate();
    EXPECT_EQ(heard, 1);
}

TEST(Observer, BroadcastReachesTheLastAttachedFirstWithTheParameters)
{
    TBroadcaster broadcaster;
    QStringList heard;
    TListener first([&](const TBroadcastParams &params) { heard.append("first " + params.value("id")); });
    TListener second([&](const TBroadcastParams &params) { heard.append("second " + params.value("id")); });
    broadcaster.attach(first);
    broadcaster.attach(second);
    broadcaster.attach(first); // no duplicate
    EXPECT_EQ(broadcaster.listenerCount(), 2);

    broadcaster.params().setValue(QStringLiteral("id"), QStringLiteral("17"));
    broadcaster.params().setValue(QStringLiteral("id"), QStringLiteral("42"));
    EXPECT_EQ(broadcaster.params().count(), 1);
    broadcaster.broadcast();
    EXPECT_EQ(heard, QStringList({"second 42", "first 42"}));
}

TEST(Observer, AListenerHearsOnlyItsLatestBroadcaster)
{
    auto one = std::make_unique<TBroadcaster>();
    TBroadcaster two;
    int heard = 0;
    TListener listener([&](const TBroadcastParams &) { ++heard; });
    one->attach(listener);
    two.attach(listener);
    EXPECT_EQ(one->listenerCount(), 0);
    one->broadcast();
    EXPECT_EQ(heard, 0);
    two.broadcast();
    EXPECT_EQ(heard, 1);

    one->attach(listener);
    one.reset();
    EXPECT_EQ(listener.broadcaster(), nullptr);
    EXPECT_EQ(two.listenerCount(), 0);
}

TEST(Observer, AHandlerMayDetachAnotherListenerDuringABroadcast)
{
    TBroadcaster broadcaster;
    int laterHeard = 0;
    auto later = std::make_unique<TListener>([&](const TBroadcastParams &) { ++laterHeard; });
    broadcaster.attach(*later);
    TListener first([&](const TBroadcastParams &) { later.reset(); });
    broadcaster.attach(first); // heard first
    broadcaster.broadcast();
    EXPECT_EQ(laterHeard, 0);
    EXPECT_EQ(broadcaster.listenerCount(), 1);
}
