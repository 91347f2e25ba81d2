#include "tests/support/OvGTest.h"
#include "tests/ui/FrameworkTestSupport.h"
#include "ui/framework/BaseSimpleViewCtrl.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {
// Records how often the controller was told to refresh.
class TListeningCtrl : public TBaseSimpleViewCtrl
{
public:
    void invalidate() override
    {
        ++invalidated;
        if (failOnInvalidate)
            throw TOvError(QStringLiteral("refresh failed"));
        TBaseSimpleViewCtrl::invalidate();
    }
    int invalidated = 0;
    bool failOnInvalidate = false;
};

class FrameworkEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctrl.setDialogs(&dialogs);
        bus.attach(ctrl.listener());
    }
    TFrameworkDialogs dialogs;
    TOvEventManager bus;
    TListeningCtrl ctrl;
};
} // namespace

TEST_F(FrameworkEvents, EveryControllerHearsTheUserChange)
{
    EXPECT_TRUE(ctrl.isSubscribed(OvEventCode::UserChanged));
    bus.post(OvEventCode::UserChanged, 2);
    EXPECT_EQ(ctrl.invalidated, 1);
    bus.post(OvEventCode::TaskChanged, 5);
    EXPECT_EQ(ctrl.invalidated, 1) << "not subscribed";
    EXPECT_TRUE(ctrl.receivedCodes().contains(OvEventCode::TaskChanged)) << "recorded all the same";
}

TEST_F(FrameworkEvents, OneDeliveryInvalidatesOnce)
{
    ctrl.subscribe(OvEventCode::WorkflowChanged);
    {
        TOvEventBatch batch(bus);
        bus.post(OvEventCode::WorkflowChanged, 10);
        bus.post(OvEventCode::WorkflowChanged, 11);
        bus.post(OvEventCode::UserChanged, 2);
        EXPECT_EQ(ctrl.invalidated, 0);
    }
    EXPECT_EQ(ctrl.invalidated, 1);
    EXPECT_TRUE(ctrl.eventSeen());
    EXPECT_EQ(ctrl.receivedCodes(), (QSet<int>{OvEventCode::WorkflowChanged, OvEventCode::UserChanged}));
}

TEST_F(FrameworkEvents, TheFirstWantedEventOfADeliveryPicksTheTask)
{
    ctrl.setTaskDepended(true);
    ctrl.subscribe(OvEventCode::TaskFocusSettled);
    {
        TOvEventBatch batch(bus);
        bus.post(OvEventCode::TaskFocusSettled, 500);
        bus.post(OvEventCode::TaskFocusSettled, 600);
    }
    EXPECT_EQ(ctrl.taskID(), 500);

    ctrl.setTaskDepended(false);
    bus.post(OvEventCode::TaskFocusSettled, 700);
    EXPECT_EQ(ctrl.taskID(), 500) << "only a task-following controller switches task";
}

TEST_F(FrameworkEvents, CodeHandlersRunOncePerDeliveryWhetherSubscribedOrNot)
{
    int calls = 0;
    ctrl.onEventCode(OvEventCode::FilterApplied, [&calls](TBaseSimpleViewCtrl &) { ++calls; });
    {
        TOvEventBatch batch(bus);
        bus.post(OvEventCode::FilterApplied, -1);
        bus.post(OvEventCode::FilterApplied, -1);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ctrl.invalidated, 0);

    int replaced = 0;
    ctrl.onEventCode(OvEventCode::FilterApplied, [&replaced](TBaseSimpleViewCtrl &) { ++replaced; });
    bus.post(OvEventCode::FilterApplied, -1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(replaced, 1);
}

TEST_F(FrameworkEvents, AFailingControllerNeitherStopsTheOthersNorThePoster)
{
    TListeningCtrl other;
    other.setDialogs(&dialogs);
    bus.attach(other.listener());
    ctrl.failOnInvalidate = true;
    other.failOnInvalidate = true;
    EXPECT_NO_THROW(bus.post(OvEventCode::UserChanged, 2));
    EXPECT_EQ(ctrl.invalidated, 1);
    EXPECT_EQ(other.invalidated, 1);
    EXPECT_EQ(dialogs.errors,
              (QStringList{QStringLiteral("refresh failed"), QStringLiteral("refresh failed")}));
}

namespace {
class FrameworkCaption : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctrl.setQueryRead(&db.dm.query());
        ctrl.setCurrentUserId(2);
        ctrl.setCaptionControl(&label);
    }
    qint64 insertTask(const QString &name, int type)
    {
        const qint64 id = db.dm.nextId();
        db.execute(QStringLiteral(
                       "insert into tasks (id, id_parent, name, task_type, id_owner) values (:id, 101, :n, "
                       ":t, 2)"),
                   {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}, {QStringLiteral("t"), type}});
        return id;
    }
    TFrameworkDbFixture db;
    TListeningCtrl ctrl;
    QLabel label;
};
} // namespace

TEST_F(FrameworkCaption, NamesTheTaskOrTheGroupAndWhetherItIsEditable)
{
    const qint64 group = insertTask(QStringLiteral("Plans"), 1);
    const qint64 task = insertTask(QStringLiteral("Write it's report"), 2);
    const qint64 number = db.scalar(QStringLiteral("select task_number from tasks where id=:id"),
                                    {{QStringLiteral("id"), task}})
                              .toLongLong();

    ctrl.setTaskID(group);
    EXPECT_EQ(label.text(), QStringLiteral(" Task group: 'Plans'"));
    EXPECT_TRUE(ctrl.editable());
    ctrl.setTaskID(task);
    EXPECT_EQ(label.text(), QStringLiteral(" Task: #%1 - 'Write it's report'").arg(number));
    EXPECT_TRUE(ctrl.editable());
    ctrl.setTaskID(-1);
    EXPECT_EQ(label.text(), QString());
    EXPECT_FALSE(ctrl.editable());
    EXPECT_FALSE(ctrl.dirty());
}

TEST_F(FrameworkCaption, TheRootTaskCountsAsNone)
{
    ctrl.setTaskID(db.dm.rootTaskId());
    EXPECT_EQ(ctrl.taskID(), -1);
}

TEST_F(FrameworkCaption, AVanishedTaskLeavesNoStaleCaption)
{
    const qint64 task = insertTask(QStringLiteral("Soon gone"), 2);
    ctrl.setTaskID(task);
    ASSERT_FALSE(label.text().isEmpty());
    db.execute(QStringLiteral("delete from tasks where id=:id"), {{QStringLiteral("id"), task}});
    ctrl.invalidate();
    EXPECT_EQ(label.text(), QString());
    EXPECT_FALSE(ctrl.editable());
}
