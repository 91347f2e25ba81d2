#include "domain/notify/OvNotifyEventsRows.h"
#include "data/OvEvents.h"
#include "domain/calendar/OvCalendarResourceIds.h"
#include "shared/OvError.h"

#include <gtest/gtest.h>

TEST(OvNotifyEventsRows, RowsOfTheUserFromOthersUnreadOrLinkedToTheFocusedTask)
{
    TOvNotifyEventsRows rows;
    rows.setCurrentUser(7);
    rows.setRootTaskId(101);
    EXPECT_EQ(
        rows.selectText(),
        QStringLiteral(
            "select MV_EVENTS_RESOURCES.* from MV_EVENTS_RESOURCES  where "
            "is_reading = 0 and id_resource = 7 and (id_owner <> 7) order by CREATE_STAMP desc, ID desc"));
    rows.setShowUnreadOnly(false);
    EXPECT_EQ(rows.selectText(),
              QStringLiteral("select MV_EVENTS_RESOURCES.* from MV_EVENTS_RESOURCES  where "
                             "id_resource = 7 and (id_owner <> 7) order by CREATE_STAMP desc, ID desc"));
    rows.setLinkToTask(true);
    rows.setFocusedTask(300);
    EXPECT_EQ(rows.queryData().where(), QStringLiteral("id_task=300 and (300<>101)"));
    // Nothing is shown for the root.
    rows.setFocusedTask(101);
    EXPECT_EQ(rows.queryData().where(), QStringLiteral("id_task=101 and (101<>101)"));
    EXPECT_EQ(rows.queryData().table(), QStringLiteral("EVENTS_RESOURCES"));
}

TEST(OvNotifyEventsRows, RefreshesOnNewsAlwaysAndOnTaskEventsOnlyWhileLinked)
{
    TOvNotifyEventsRows rows;
    struct TCase
    {
        bool linked;
        TOvEvent event;
        bool refresh;
        qint64 focusAfter;
    };
    // Each case starts with task 300 in focus.
    const QList<TCase> cases = {
        {false, {OvEventCode::NewNotifications, -1}, true, 300},
        {true, {OvEventCode::NewNotifications, -1}, true, 300},
        {true, {OvEventCode::TaskChanged, 300}, true, 300},
        {true, {OvEventCode::TaskChanged, 301}, false, 300},
        {false, {OvEventCode::TaskChanged, 300}, false, 300},
        {true, {OvEventCode::TaskFocusSettled, 301}, true, 301},
        {true, {OvEventCode::TaskFocusSettled, 300}, false, 300},
        {true, {OvEventCode::TaskFocusSettled, -1}, true, -1},
        // Unlinked the focus is still followed, so that linking later shows the right task.
        {false, {OvEventCode::TaskFocusSettled, 301}, false, 301},
        {true, {OvEventCode::TaskCreated, 300}, false, 300},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "linked " << c.linked << " code " << int(c.event.code) << " value " << c.event.value);
        rows.setLinkToTask(c.linked);
        rows.setFocusedTask(300);
        EXPECT_EQ(rows.handleEvent(c.event), c.refresh);
        EXPECT_EQ(rows.focusedTask(), c.focusAfter);
    }
}

TEST(OvNotifyEventsRows, MarkAsReadStatements)
{
    EXPECT_EQ(
        TOvNotifyEventsRows::markAsReadStatement(7, 5005),
        QStringLiteral("update EVENTS_RESOURCES set is_reading = 1 where is_reading=0 and id_resource=7 and "
                       "id=5005"));
    EXPECT_EQ(TOvNotifyEventsRows::markAllAsReadStatement(7),
              QStringLiteral(
                  "update EVENTS_RESOURCES set is_reading = 1 where is_reading = 0 and id_resource = 7"));
}

TEST(OvCalendarResourceIds, TextOfOneOrSeveralIdsAndThePlaceholder)
{
    EXPECT_EQ(TOvCalendarResourceIds::toText({}), QStringLiteral("1"));
    EXPECT_EQ(TOvCalendarResourceIds::toText({5}), QStringLiteral("5"));
    EXPECT_EQ(TOvCalendarResourceIds::toText({5, 7, 4294967300}), QStringLiteral("5,7,4294967300"));
    EXPECT_EQ(TOvCalendarResourceIds::fromText(QStringLiteral("5, 7,4294967300")),
              (QList<qint64>{5, 7, 4294967300}));
    EXPECT_EQ(TOvCalendarResourceIds::fromText(QString()), QList<qint64>());
    EXPECT_THROW(TOvCalendarResourceIds::fromText(QStringLiteral("5,,7")), TOvError);
    EXPECT_THROW(TOvCalendarResourceIds::fromText(QStringLiteral("(5)")), TOvError);
    EXPECT_TRUE(TOvCalendarResourceIds::isSingle(QStringLiteral("5")));
    EXPECT_FALSE(TOvCalendarResourceIds::isSingle(QStringLiteral("5,7")));
    EXPECT_FALSE(TOvCalendarResourceIds::isSingle(QString()));
}
