#include "OvEvents.h"
#include "Observer.h"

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
        listener.OnBegin = [this, &trace](TOvEventListener &) {
            trace.append(m_name + QStringLiteral(":begin"));
        };
        listener.OnEvent = [this, &trace](TOvEventListener &, const TOvEvent &event) {
            trace.append(QStringLiteral("%1:%2/%3").arg(m_name).arg(event.Code).arg(event.Value));
        };
        listener.OnEnd = [this, &trace](TOvEventListener &) {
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
    manager.Attach(a.listener);

    manager.Post(OvEventCode::TaskChanged, 5);
    EXPECT_EQ(trace, QStringList({"a:begin", "a:9/5", "a:end"}));
    EXPECT_TRUE(manager.Pending().isEmpty());
    EXPECT_FALSE(manager.Delivering());
}

TEST(OvEventManager, NestedBracketsGiveOneDeliveryWhenTheOutermostCloses)
{
    QStringList trace;
    TOvEventManager manager;
    TTraceListener a(QStringLiteral("a"), trace);
    manager.Attach(a.listener);

    manager.BeginUpdate();
    manager.Post(5, 1);
    manager.BeginUpdate();
    manager.Post(9, 1);
    manager.EndUpdate();
    EXPECT_TRUE(trace.isEmpty()) << "an inner bracket must not deliver";
    manager.Post(7, 2);
    EXPECT_EQ(manager.Pending().size(), 3);
    manager.EndUpdate();

    EXPECT_EQ(trace, QStringList({"a:begin", "a:5/1", "a:9/1", "a:7/2", "a:end"}));
    EXPECT_EQ(manager.LockCount(), 0);
}

TEST(OvEventManager, EveryListenerHearsEachPhaseBeforeTheNextBegins)
{
    QStringList trace;
    TOvEventManager manager;
    TTraceListener a(QStringLiteral("a"), trace);
    TTraceListener b(QStringLiteral("b"), trace);
    manager.Attach(a.listener);
    manager.Attach(b.listener);

    {
        TOvEventBatch batch(manager);
        manager.Post(1, 10);
        manager.Post(2, 20);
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
    listener.OnBegin = [&](TOvEventListener &) { ++deliveries; };
    listener.OnEvent = [&](TOvEventListener &, const TOvEvent &event) {
        ++depth;
        deepest = std::max(deepest, depth);
        heard.append(event);
        if (event.Code == 1) {
            manager.Post(2, 1);
            manager.Post(3, 1);
            EXPECT_EQ(manager.Deferred().size(), 2);
        }
        if (event.Code == 2)
            manager.Post(4, 1);
        --depth;
    };
    manager.Attach(listener);

    manager.BeginUpdate();
    manager.Post(1, 1);
    manager.Post(5, 1);
    manager.EndUpdate();

    EXPECT_EQ(deepest, 1) << "a handler was called from inside itself";
    EXPECT_EQ(heard, QList<TOvEvent>({{1, 1}, {5, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(deliveries, 3);
    EXPECT_TRUE(manager.Deferred().isEmpty());
}

TEST(OvEventManager, AttachKeepsEachListenerOnceAndCallsOnAttach)
{
    TOvEventManager first;
    TOvEventManager second;
    TOvEventListener listener;
    int attached = 0;
    int events = 0;
    listener.OnAttach = [&](TOvEventListener &) { ++attached; };
    listener.OnEvent = [&](TOvEventListener &, const TOvEvent &) { ++events; };

    first.Attach(listener);
    first.Attach(listener);
    EXPECT_EQ(first.ListenerCount(), 1);
    EXPECT_EQ(attached, 2);
    first.Post(9, 1);
    EXPECT_EQ(events, 1);

    second.Attach(listener);
    EXPECT_EQ(first.ListenerCount(), 0);
    EXPECT_EQ(listener.Manager(), &second);
    first.Post(9, 1);
    EXPECT_EQ(events, 1);
    second.Post(9, 1);
    EXPECT_EQ(events, 2);
}

TEST(OvEventManager, ListenersAndManagersMayGoAwayInEitherOrder)
{
    auto manager = std::make_unique<TOvEventManager>();
    {
        TOvEventListener shortLived;
        manager->Attach(shortLived);
        EXPECT_EQ(manager->ListenerCount(), 1);
    }
    EXPECT_EQ(manager->ListenerCount(), 0);

    TOvEventListener outliving;
    manager->Attach(outliving);
    manager.reset();
    EXPECT_EQ(outliving.Manager(), nullptr);
    outliving.Detach(); // nothing left to leave
}

TEST(OvEventManager, AListenerDestroyedDuringADeliveryHearsNoMore)
{
    QStringList trace;
    TOvEventManager manager;
    auto victim = std::make_unique<TTraceListener>(QStringLiteral("victim"), trace);
    TOvEventListener killer;
    // Whichever comes first, the victim is gone after the killer's first event.
    killer.OnEvent = [&](TOvEventListener &, const TOvEvent &) { victim.reset(); };
    manager.Attach(killer);
    manager.Attach(victim->listener);

    {
        TOvEventBatch batch(manager);
        manager.Post(1, 1);
        manager.Post(2, 2);
    }
    EXPECT_FALSE(trace.contains("victim:2/2"));
    EXPECT_FALSE(trace.contains("victim:end"));
    EXPECT_EQ(manager.ListenerCount(), 1);
}

TEST(OvEventManager, AFailingHandlerLeavesTheBusWorking)
{
    TOvEventManager manager;
    TOvEventListener listener;
    bool fail = true;
    int heard = 0;
    listener.OnEvent = [&](TOvEventListener &, const TOvEvent &) {
        ++heard;
        if (fail)
            throw std::runtime_error("refresh failed");
    };
    manager.Attach(listener);

    EXPECT_THROW(manager.Post(9, 1), std::runtime_error);
    EXPECT_FALSE(manager.Delivering());
    EXPECT_TRUE(manager.Pending().isEmpty());

    // A bracket left by an exception is closed all the same.
    EXPECT_THROW(
        {
            TOvEventBatch batch(manager);
            manager.Post(9, 2);
            throw std::logic_error("save failed");
        },
        std::logic_error);
    EXPECT_EQ(manager.LockCount(), 0);

    fail = false;
    heard = 0;
    manager.Post(9, 3);
    EXPECT_EQ(heard, 1);
}

TEST(OvEventManager, AnUnmatchedEndUpdateDoesNotOpenTheBusForever)
{
    TOvEventManager manager;
    TOvEventListener listener;
    int heard = 0;
    listener.OnEvent = [&](TOvEventListener &, const TOvEvent &) { ++heard; };
    manager.Attach(listener);
    manager.EndUpdate();
    EXPECT_EQ(manager.LockCount(), 0);
    manager.BeginUpdate();
    manager.Post(9, 1);
    EXPECT_EQ(heard, 0);
    manager.EndUpdate();
    EXPECT_EQ(heard, 1);
}

TEST(Observer, BroadcastReachesTheLastAttachedFirstWithTheParameters)
{
    TBroadcaster broadcaster;
    QStringList heard;
    TListener first([&](const TBroadcastParams &params) { heard.append("first " + params.Value("id")); });
    TListener second([&](const TBroadcastParams &params) { heard.append("second " + params.Value("id")); });
    broadcaster.Attach(first);
    broadcaster.Attach(second);
    broadcaster.Attach(first); // no duplicate
    EXPECT_EQ(broadcaster.ListenerCount(), 2);

    broadcaster.Params().SetValue(QStringLiteral("id"), QStringLiteral("17"));
    broadcaster.Params().SetValue(QStringLiteral("id"), QStringLiteral("42"));
    EXPECT_EQ(broadcaster.Params().Count(), 1);
    broadcaster.Broadcast();
    EXPECT_EQ(heard, QStringList({"second 42", "first 42"}));
}

TEST(Observer, AListenerHearsOnlyItsLatestBroadcaster)
{
    auto one = std::make_unique<TBroadcaster>();
    TBroadcaster two;
    int heard = 0;
    TListener listener([&](const TBroadcastParams &) { ++heard; });
    one->Attach(listener);
    two.Attach(listener);
    EXPECT_EQ(one->ListenerCount(), 0);
    one->Broadcast();
    EXPECT_EQ(heard, 0);
    two.Broadcast();
    EXPECT_EQ(heard, 1);

    one->Attach(listener);
    one.reset();
    EXPECT_EQ(listener.Broadcaster(), nullptr);
    EXPECT_EQ(two.ListenerCount(), 0);
}

TEST(Observer, AHandlerMayDetachAnotherListenerDuringABroadcast)
{
    TBroadcaster broadcaster;
    int laterHeard = 0;
    auto later = std::make_unique<TListener>([&](const TBroadcastParams &) { ++laterHeard; });
    broadcaster.Attach(*later);
    TListener first([&](const TBroadcastParams &) { later.reset(); });
    broadcaster.Attach(first); // heard first
    broadcaster.Broadcast();
    EXPECT_EQ(laterHeard, 0);
    EXPECT_EQ(broadcaster.ListenerCount(), 1);
}
