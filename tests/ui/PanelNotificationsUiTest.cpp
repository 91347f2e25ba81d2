#include "tests/ui/EditorTestSupport.h"
#include "ui/panels/OvNotifyEventsCtrl.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

constexpr qint64 TaskA = 9401;
constexpr qint64 TaskB = 9402;

// The notifications panel of the administrator (2): another user changed A twice and B once;
// the administrator's own change of B and a row for the other user are never shown.
class PanelNotifications : public ::testing::Test
{
protected:
    void SetUp() override
    {
        other = db.addResource(QStringLiteral("Martin"));
        addTask(TaskA, QStringLiteral("Print the flyers"));
        addTask(TaskB, QStringLiteral("Book the hall"));
        notify(9501, TaskA, other, 2, "Status changed");
        notify(9502, TaskA, other, 2, "Note changed");
        notify(9503, TaskB, other, 2, "Due date changed");
        notify(9504, TaskB, 2, 2, "Own change");
        notify(9505, TaskB, 2, other, "For Martin");

        ctrl.setDialogs(&db.dialogs);
        ctrl.setQueryRead(&db.dm.query());
        ctrl.setQueryWrite(&db.dm.query_w());
        ctrl.setCurrentUserId(db.session.currentUserId);
        list.reset(ctrl.createContent());
        tester = std::make_unique<QAbstractItemModelTester>(list->model());
        for (int code = TOvNotifyEventsCtrl::CommandShowUnreadOnly;
             code <= TOvNotifyEventsCtrl::CommandCheckNow; ++code) {
            actions[code] = std::make_unique<QAction>();
            ctrl.setAction(code, actions[code].get());
        }
        ctrl.setCheckNow([this] {
            ++checks;
            return 0;
        });
        db.bus.attach(ctrl.listener());
        ctrl.loadRows();
    }
    void addTask(qint64 id, const QString &name)
    {
        db.execute(QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner, priority) "
                                  "values (:id, 101, :n, 2, 2, 500)"),
                   {{"id", id}, {"n", name}});
    }
    void notify(qint64 id, qint64 task, qint64 owner, qint64 resource, const char *name)
    {
        db.execute(
            QStringLiteral("insert into events (id, name, description, id_task, id_owner) values (:id, :n, "
                           "'details', :t, :o)"),
            {{"id", id}, {"n", QString::fromLatin1(name)}, {"t", task}, {"o", owner}});
        db.execute(
            QStringLiteral("insert into events_resources (id, id_event, id_resource, is_reading, is_new) "
                           "values (:id, :id, :r, 0, 0)"),
            {{"id", id}, {"r", resource}});
    }
    QStringList shown() const
    {
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        names.sort();
        return names;
    }
    qint64 unread()
    {
        return db
            .scalar(
                QStringLiteral("select count(*) from events_resources where id_resource=2 and is_reading=0"))
            .toLongLong();
    }

    TEditorDbFixture db;
    qint64 other = 0;
    TOvNotifyEventsCtrl ctrl;
    std::unique_ptr<QTreeWidget> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::map<int, std::unique_ptr<QAction>> actions;
    int checks = 0;
};

TEST_F(PanelNotifications, OnlyOthersChangesForTheUserAreListedUnreadInBold)
{
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Due date changed"), QStringLiteral("Note changed"),
                                    QStringLiteral("Status changed")}));
    EXPECT_TRUE(list->topLevelItem(0)->font(0).bold());
}

TEST_F(PanelNotifications, MarkAsReadKeepsTheOthersUnread)
{
    list->setCurrentItem(list->topLevelItem(0));
    const QString marked = list->topLevelItem(0)->text(0);
    ctrl.commands().updateActions();
    ASSERT_TRUE(actions[TOvNotifyEventsCtrl::CommandMarkAsRead]->isEnabled());
    actions[TOvNotifyEventsCtrl::CommandMarkAsRead]->trigger();
    EXPECT_EQ(unread(), 3) << "two of the panel's and the own change";
    EXPECT_FALSE(shown().contains(marked)) << "unread only hides it";
    EXPECT_EQ(shown().size(), 2);

    actions[TOvNotifyEventsCtrl::CommandShowUnreadOnly]->trigger();
    EXPECT_EQ(shown().size(), 3) << "shown again with the read ones";
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        EXPECT_EQ(list->topLevelItem(i)->font(0).bold(), list->topLevelItem(i)->text(0) != marked);
}

TEST_F(PanelNotifications, MarkAllAsReadEmptiesTheUnreadList)
{
    actions[TOvNotifyEventsCtrl::CommandMarkAllAsRead]->trigger();
    EXPECT_EQ(unread(), 0);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("select is_reading from events_resources where id=9505")).toInt(), 0)
        << "another user's row stays unread";
}

TEST_F(PanelNotifications, LinkedToTheTaskItFollowsTheFocusedTask)
{
    actions[TOvNotifyEventsCtrl::CommandLinkToTask]->trigger();
    db.bus.post(OvEventCode::TaskFocusSettled, TaskA);
    QApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Note changed"), QStringLiteral("Status changed")}));
    db.bus.post(OvEventCode::TaskFocusSettled, TaskB);
    QApplication::processEvents();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Due date changed")});
    ctrl.commands().updateActions();
    EXPECT_FALSE(actions[TOvNotifyEventsCtrl::CommandFindTask]->isEnabled())
        << "nothing to find while linked";
}

TEST_F(PanelNotifications, NewNotificationsAndCheckNowReadTheRowsAgain)
{
    notify(9506, TaskA, other, 2, "Priority changed");
    EXPECT_EQ(shown().size(), 3);
    db.bus.post(OvEventCode::NewNotifications, -1);
    QApplication::processEvents();
    EXPECT_EQ(shown().size(), 4);
    actions[TOvNotifyEventsCtrl::CommandCheckNow]->trigger();
    EXPECT_EQ(checks, 1);
}

TEST_F(PanelNotifications, FindTaskPostsTheRowsTask)
{
    TEditorEventLog events(db.bus);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == QStringLiteral("Due date changed"))
            list->setCurrentItem(list->topLevelItem(i));
    }
    ctrl.commands().updateActions();
    actions[TOvNotifyEventsCtrl::CommandFindTask]->trigger();
    EXPECT_TRUE(events.events.contains(TOvEvent{OvEventCode::FindTask, TaskB}));
}

TEST_F(PanelNotifications, TheNewestComeFirstAndShowDescriptionAddsTheirPreviewLine)
{
    db.execute(QStringLiteral(
        "update events set create_stamp = dateadd(-1 hour to current_timestamp) where id=9503"));
    ctrl.loadRows();
    QStringList order;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        order << list->topLevelItem(i)->text(TOvNotifyEventsCtrl::ColumnTitle);
    EXPECT_EQ(order, (QStringList{QStringLiteral("Note changed"), QStringLiteral("Status changed"),
                                  QStringLiteral("Due date changed")}));
    const int plainHeight = list->sizeHintForRow(0);
    EXPECT_TRUE(list->topLevelItem(0)->data(0, TOvNotifyEventsCtrl::DescriptionRole).isNull());

    ctrl.commands().updateActions();
    actions[TOvNotifyEventsCtrl::CommandShowDescription]->trigger();
    EXPECT_TRUE(ctrl.showDescription());
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        EXPECT_EQ(list->topLevelItem(i)->data(0, TOvNotifyEventsCtrl::DescriptionRole).toString(),
                  QStringLiteral("details"));
        // The title stays what it was.
        EXPECT_EQ(list->topLevelItem(i)->text(TOvNotifyEventsCtrl::ColumnTitle), order.at(i));
    }
    EXPECT_GT(list->sizeHintForRow(0), plainHeight) << "room for the preview line";
    actions[TOvNotifyEventsCtrl::CommandShowDescription]->trigger();
    EXPECT_TRUE(list->topLevelItem(0)->data(0, TOvNotifyEventsCtrl::DescriptionRole).isNull());
}

TEST_F(PanelNotifications, OpenTaskRefusesADeletedTaskAndOneTheUserMayNotSee)
{
    QList<qint64> opened;
    ctrl.setTaskEditor([&](qint64 task) { opened << task; });
    ctrl.setDataModule(&db.dm);
    auto openRow = [&](const QString &title) {
        ctrl.loadRows();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(0) == title)
                list->setCurrentItem(list->topLevelItem(i));
        }
        ctrl.editTask();
    };
    openRow(QStringLiteral("Due date changed"));
    EXPECT_EQ(opened, QList<qint64>{TaskB});
    EXPECT_TRUE(db.dialogs.errors.isEmpty());

    db.execute(QStringLiteral("update tasks set is_delete=1 where id=:id"), {{"id", TaskA}});
    openRow(QStringLiteral("Status changed"));
    EXPECT_EQ(opened, QList<qint64>{TaskB});
    EXPECT_EQ(db.dialogs.errors, QStringList{QStringLiteral("Task has been deleted")});

    // Martin is in no access group: his notification about B does not open B.
    db.dialogs.errors.clear();
    ctrl.setCurrentUserId(other);
    openRow(QStringLiteral("For Martin"));
    EXPECT_EQ(opened, QList<qint64>{TaskB});
    EXPECT_EQ(db.dialogs.errors, QStringList{QStringLiteral("You don't have privileges to view this task.")});
}

// The columns share the panel's width: every column in view, no scroll bar, the date whole.
TEST_F(PanelNotifications, TheColumnsFillThePanelsWidth)
{
    const int date = list->columnWidth(TOvNotifyEventsCtrl::ColumnDate);
    list->show();
    for (const int width : {420, 560, 900, 1500}) {
        list->resize(width, 200);
        QApplication::processEvents();
        QHeaderView *header = list->header();
        const int view = list->viewport()->width();
        EXPECT_EQ(header->length(), view) << width;
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << width;
        EXPECT_EQ(list->columnWidth(TOvNotifyEventsCtrl::ColumnDate), date) << width;
        for (int column = 0; column < header->count(); ++column)
            EXPECT_GE(header->sectionSize(column), header->minimumSectionSize()) << width << " " << column;
        // The title keeps the largest share.
        EXPECT_GT(list->columnWidth(TOvNotifyEventsCtrl::ColumnTitle),
                  list->columnWidth(TOvNotifyEventsCtrl::ColumnAuthor))
            << width;
    }
}

// A column the user widened keeps its larger share: the last column gives the room, and the
// width comes back when the panel does.
TEST_F(PanelNotifications, AColumnTheUserWidenedKeepsItsShare)
{
    list->show();
    list->resize(700, 200);
    QApplication::processEvents();
    const int widened = list->columnWidth(TOvNotifyEventsCtrl::ColumnAuthor) + 60;
    list->header()->resizeSection(TOvNotifyEventsCtrl::ColumnAuthor, widened);
    EXPECT_EQ(list->header()->length(), list->viewport()->width());
    list->resize(1000, 200);
    QApplication::processEvents();
    EXPECT_GT(list->columnWidth(TOvNotifyEventsCtrl::ColumnAuthor), widened);
    EXPECT_EQ(list->header()->length(), list->viewport()->width());
    list->resize(700, 200);
    QApplication::processEvents();
    EXPECT_NEAR(list->columnWidth(TOvNotifyEventsCtrl::ColumnAuthor), widened, 1);
}

} // namespace
