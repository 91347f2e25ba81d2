// Two calendars attached through the server to one database, as two users' clients are: each
// sees what the other moved, resized or deleted once it refreshes.
#include "domain/calendar/OvCalendarResourceIds.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "domain/notify/OvNotifyLogSource.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"
#include "tests/ui/CalendarTestSupport.h"
#include "ui/framework/OvQueryDataSet.h"
#include "widgets/scheduler/OvSchedulerView.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using calendartest::rowOfTask;

const QDate Monday(2026, 3, 2);

QDateTime at(int dayOffset, int hour, int minute = 0)
{
    return QDateTime(Monday.addDays(dayOffset), QTime(hour, minute));
}

// One user's calendar on a connection through the server.
class TCalendarClient
{
public:
    explicit TCalendarClient(const QString &connection)
    {
        db.dm.disconnect();
        db.dm.connect(connection, TOvTestServer::user(), TOvTestServer::password());
        dataSet = std::make_unique<TOvQueryDataSet>(db.dm.tr_r());
        resources = std::make_unique<TOvQueryDataSet>(db.dm.tr_r());
        bindTaskView(ctrl, db, *dataSet, TTaskDbFixture::Admin);
        ctrl.setResourceDataSet(resources.get());
        ctrl.setChangeLog(&log);
        ctrl.attachScheduler(&view);
        view.resize(1200, 800);
        view.setDate(Monday);
    }

    // The event of the item as this client shows it; nullptr when it shows none.
    const TOvSchedulerEvent *shown(qint64 task) const
    {
        const int row = rowOfTask(ctrl, task);
        return row < 0 ? nullptr : &ctrl.schedulerModel().event(row);
    }

    TTaskDbFixture db;
    TOvNotifyLogDbSource logSource{db.dm, db.session};
    TNotifyLogCtrl log{logSource};
    std::unique_ptr<TOvQueryDataSet> dataSet;
    std::unique_ptr<TOvQueryDataSet> resources;
    TOvSchedulerView view;
    TOvCalendarViewCtrl ctrl;
};

class CalendarServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TOvTestServer::available()) << "scripts/test.sh starts the server these tests need";
        const QString file = TOvTestServer::sharedTemplateCopy(dir.path());
        first = std::make_unique<TCalendarClient>(TOvTestServer::connection(file));
        second = std::make_unique<TCalendarClient>(TOvTestServer::connection(file));
        alice = first->db.addUser(QStringLiteral("Alice"));
        bob = first->db.addUser(QStringLiteral("Bob"));
        task =
            calendartest::addEvent(first->db, QStringLiteral("Shared review"), at(0, 10), at(0, 11), {alice});
        first->ctrl.refresh();
        second->ctrl.refresh();
    }

    QTemporaryDir dir;
    std::unique_ptr<TCalendarClient> first;
    std::unique_ptr<TCalendarClient> second;
    qint64 alice = 0;
    qint64 bob = 0;
    qint64 task = 0;
};

TEST_F(CalendarServer, EachClientSeesTheOthersMovesAndResizesAfterItsRefresh)
{
    ASSERT_NE(second->shown(task), nullptr);
    EXPECT_EQ(second->shown(task)->start, at(0, 10));

    // The first client drags the event to Thursday afternoon, into Bob's column.
    ASSERT_TRUE(first->ctrl.writeBack(calendartest::drag(first->ctrl, task, at(3, 13), at(3, 14), {bob})));
    // Nothing reaches the second client before it refreshes.
    EXPECT_EQ(second->shown(task)->start, at(0, 10));
    second->ctrl.refresh();
    ASSERT_NE(second->shown(task), nullptr);
    EXPECT_EQ(second->shown(task)->start, at(3, 13));
    EXPECT_EQ(second->shown(task)->finish, at(3, 14));
    EXPECT_EQ(second->shown(task)->resourceIds, QList<qint64>{bob});

    // The second client stretches it by an hour; the first sees the new finish and keeps Bob.
    ASSERT_TRUE(
        second->ctrl.writeBack(calendartest::drag(second->ctrl, task, at(3, 13), at(3, 15), {bob}, true)));
    first->ctrl.refresh();
    ASSERT_NE(first->shown(task), nullptr);
    EXPECT_EQ(first->shown(task)->start, at(3, 13));
    EXPECT_EQ(first->shown(task)->finish, at(3, 15));
    EXPECT_EQ(first->shown(task)->resourceIds, QList<qint64>{bob});
    EXPECT_EQ(first->db.column(task, "end_date").toDateTime(), at(3, 15));
    EXPECT_TRUE(first->db.dialogs.infos.isEmpty());
    EXPECT_TRUE(second->db.dialogs.infos.isEmpty());
}

TEST_F(CalendarServer, AnEventDeletedByTheOtherClientGoesAwayWithoutAnError)
{
    second->db.execute(QStringLiteral("update tasks set is_delete=1 where id=:id"),
                       {{QStringLiteral("id"), task}});
    ASSERT_NE(first->shown(task), nullptr);

    // The first client still shows it and moves it; its refresh then drops it, silently.
    first->ctrl.writeBack(calendartest::drag(first->ctrl, task, at(1, 9), at(1, 10), {alice}));
    first->ctrl.refresh();
    EXPECT_EQ(first->shown(task), nullptr);
    EXPECT_TRUE(first->db.dialogs.infos.isEmpty());
    EXPECT_TRUE(first->db.dialogs.errors.isEmpty());
}

} // namespace
