#include "domain/notify/NotifyLogCtrl.h"
#include "domain/notify/OvNotifyLogSource.h"
#include "tests/ui/TaskTestSupport.h"
#include "ui/framework/BaseSimpleViewCtrlManager.h"
#include "ui/framework/OvBaseTGViewDragObject.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/resources/OvRAViewCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {
// The Resource Assignment panel bound as the start-up binds it, beside a task list whose
// selection and drags it takes.
class PanelsAssignment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.session.currentUserId = TTaskDbFixture::Admin;
        db.session.isAdmin = true;
        folder = db.addGroup(db.root(), QStringLiteral("Projects"));
        taskA = db.addTask(folder, QStringLiteral("Write the plan"));
        taskB = db.addTask(folder, QStringLiteral("Check the plan"));
        ann = db.addUser(QStringLiteral("Ann"));
        bob = db.addUser(QStringLiteral("Bob"));
        notAssignable = db.addUser(QStringLiteral("Meeting room"));
        db.execute(QStringLiteral("update resources set is_resource=0 where id=%1").arg(notAssignable));
        for (const qint64 task : {taskA, taskB})
            db.execute(
                QStringLiteral("insert into calendar_events (id, id_task, caption) values (%1, %2, 'e')")
                    .arg(db.dm.nextId())
                    .arg(task));
        taskSource.setObjectName(QStringLiteral("gvTaskList"));
    }

    void start(qint64 user, bool admin)
    {
        db.session.currentUserId = user;
        db.session.isAdmin = admin;
        panel.setDialogs(&db.dialogs);
        panel.setQueryRead(&db.dm.query());
        panel.setQueryWrite(&db.dm.query_w());
        panel.setSPWrite(&db.dm.sp_w());
        panel.setCurrentUserId(user);
        panel.setChangeLog(&changeLog);
        db.bus.attach(panel.listener());
        panel.setDataSet(&data);
        grid.setColumns(TOvRAViewCtrl::gridColumns());
        grid.setMultiSelect(true);
        grid.setDropEnabled(true);
        panel.attachGrid(&grid);
        for (const int code : {OvCommandCode::New, OvCommandCode::Edit, OvCommandCode::Delete}) {
            actions[code] = std::make_unique<QAction>();
            panel.setAction(code, actions[code].get());
        }
        panel.setTaskSelection([this] { return taskSelection; });
        panel.setTaskDragSource(&taskSource);
        panel.setSuspended(false);
        grid.resize(500, 300);
        grid.show();
        tester = std::make_unique<QAbstractItemModelTester>(
            grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        for (auto &[code, action] : actions)
            panel.setAction(code, nullptr);
    }
    // Focus settles on a task in a task view.
    void focusTask(qint64 task)
    {
        TOvEventBatch batch(db.bus);
        db.bus.post(OvEventCode::TaskFocusSettled, task);
    }
    QList<qint64> shown()
    {
        QList<qint64> ids;
        const int count = data.rowCount();
        if (count > 0)
            data.fetchUpTo(count - 1);
        for (int i = 0; i < data.fetchedCount(); ++i)
            ids.append(data.value(i, QStringLiteral("ID")).toLongLong());
        return ids;
    }
    int shownAssigned(qint64 resource)
    {
        shown();
        const int row = data.fetchedIndexOf(resource);
        return row < 0 ? -1 : data.value(row, QStringLiteral("IS_ASSIGNED")).toInt();
    }
    QList<qint64> assignees(qint64 task)
    {
        QList<qint64> ids;
        TFbQuery query(db.dm.tr_r());
        query.execute(
            QStringLiteral("select id_resource from assignments where id_task=:t order by id_resource"),
            {{QStringLiteral("t"), task}});
        while (query.next())
            ids.append(query.value(0).toLongLong());
        return ids;
    }
    QString calendarResources(qint64 task)
    {
        return db
            .scalar(QStringLiteral(
                        "select cast(id_ressource as varchar(200)) from calendar_events where id_task=:t"),
                    {{QStringLiteral("t"), task}})
            .toString();
    }
    QStringList logOf(qint64 task)
    {
        QStringList lines;
        TFbQuery query(db.dm.tr_r());
        query.execute(
            QStringLiteral("select s.description from task_log_s s join task_log l on l.id = s.id_task_log "
                           "where l.id_task=:t order by l.id, s.field_name"),
            {{QStringLiteral("t"), task}});
        while (query.next())
            lines.append(query.value(0).toString());
        return lines;
    }
    // A drag of tasks out of a widget named source onto the row of resource.
    bool drop(const QList<qint64> &tasks, qint64 resource, const QString &source)
    {
        QMimeData mime;
        TOvBaseTGViewDragObject::write(mime, tasks);
        QVariantList keys;
        for (const qint64 id : tasks)
            keys.append(id);
        TOvDragKeys::write(mime, keys, source);
        TOvHitInfo hit;
        hit.area = TOvHitInfo::Record;
        hit.key = resource;
        QDragMoveEvent over(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        over.ignore();
        panel.dragOver(&over, hit);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        dropped.ignore();
        panel.dragDrop(&dropped, hit);
        return over.isAccepted() && dropped.isAccepted();
    }

    TTaskDbFixture db;
    TOvNotifyLogDbSource logSource{db.dm, db.session};
    TNotifyLogCtrl changeLog{logSource};
    TOvRAViewCtrl panel{db.dm, db.dialogs, db.session};
    TOvQueryDataSet data{db.dm.tr_r()};
    TOvGridView grid;
    QWidget taskSource;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::map<int, std::unique_ptr<QAction>> actions;
    QList<qint64> taskSelection;
    qint64 folder = 0;
    qint64 taskA = 0;
    qint64 taskB = 0;
    qint64 ann = 0;
    qint64 bob = 0;
    qint64 notAssignable = 0;
};

TEST_F(PanelsAssignment, ShowsTheAssignableResourcesWithTheFocusedTasksAssignments)
{
    db.execute(
        QStringLiteral("insert into assignments (id_task, id_resource) values (%1, %2)").arg(taskA).arg(ann));
    start(TTaskDbFixture::Admin, true);
    focusTask(taskA);
    const QList<qint64> ids = shown();
    EXPECT_TRUE(ids.contains(ann));
    EXPECT_TRUE(ids.contains(bob));
    EXPECT_FALSE(ids.contains(notAssignable));
    EXPECT_FALSE(ids.contains(1)); // "Unassigned" is never listed
    EXPECT_EQ(shownAssigned(ann), 1);
    EXPECT_EQ(shownAssigned(bob), 0);
    const qint64 number = db.column(taskA, "task_number").toLongLong();
    EXPECT_EQ(panel.captionText(), QStringLiteral(" Task: #%1 - 'Write the plan'").arg(number));

    // Another task: its assignments.
    focusTask(taskB);
    EXPECT_EQ(panel.taskID(), taskB);
    EXPECT_EQ(shownAssigned(ann), 0);

    // A deleted resource leaves the list.
    db.execute(QStringLiteral("execute procedure sp_mark_resource_as_delete(%1)").arg(bob));
    panel.refresh();
    EXPECT_FALSE(shown().contains(bob));
}

// Which events make the panel read again while it shows task A.
struct TEventCase
{
    const char *name;
    int code;
    int value; // 0 task A, 1 task B, else the number itself
    bool reads;
};

class PanelsAssignmentEvents : public PanelsAssignment, public ::testing::WithParamInterface<TEventCase>
{
};

TEST_P(PanelsAssignmentEvents, ReadsAgainOnlyForWhatConcernsIt)
{
    const TEventCase &c = GetParam();
    start(TTaskDbFixture::Admin, true);
    focusTask(taskA);
    const int before = data.statementCount();
    const qint64 value = c.value == 0 ? taskA : c.value == 1 ? taskB : c.value;
    {
        TOvEventBatch batch(db.bus);
        db.bus.post(c.code, value);
    }
    EXPECT_EQ(data.statementCount() > before, c.reads);
}

INSTANTIATE_TEST_SUITE_P(
    Events, PanelsAssignmentEvents,
    ::testing::Values(TEventCase{"ChangeOfTheShownTask", OvEventCode::TaskChanged, 0, true},
                      TEventCase{"ChangeOfAnyTask", OvEventCode::TaskChanged, -1, true},
                      TEventCase{"ChangeOfAnotherTask", OvEventCode::TaskChanged, 1, false},
                      TEventCase{"FocusOnTheSameTask", OvEventCode::TaskFocusSettled, 0, false},
                      TEventCase{"FocusOnAnotherTask", OvEventCode::TaskFocusSettled, 1, true},
                      TEventCase{"AssignmentsChanged", OvEventCode::AssignmentsChanged, 0, true},
                      TEventCase{"ResourceChanged", OvEventCode::ResourceChanged, 5, true},
                      TEventCase{"TaskCreated", OvEventCode::TaskCreated, 5, true},
                      TEventCase{"RecordFocusAlone", OvEventCode::RecordFocusSettled, 1, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PanelsAssignment, TheCheckAssignsAndUnassignsTheFocusedResourceWithAChangeLog)
{
    start(TTaskDbFixture::Admin, true);
    focusTask(taskA);
    TTaskEventLog events(db.bus);
    ASSERT_TRUE(grid.locateKey(ann, true));
    panel.checkBoxCellClicked(TOvRAViewCtrl::AssignedColumn);
    EXPECT_EQ(assignees(taskA), QList<qint64>{ann});
    EXPECT_EQ(calendarResources(taskA), QString::number(ann));
    EXPECT_EQ(logOf(taskA), QStringList{QStringLiteral("New Assignments: Ann")});
    EXPECT_TRUE(events.all().contains(TTaskEventLog::event(OvEventCode::AssignmentsChanged, 0)));
    // The panel shows it and keeps the resource focused.
    EXPECT_EQ(shownAssigned(ann), 1);
    EXPECT_EQ(panel.focusedID(), ann);

    // Space toggles back: the task has only the placeholder again.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    panel.keyDown(&space);
    EXPECT_TRUE(space.isAccepted());
    EXPECT_EQ(assignees(taskA), QList<qint64>{1});
    EXPECT_EQ(logOf(taskA), (QStringList{QStringLiteral("New Assignments: Ann"),
                                         QStringLiteral("Removed Assignments: Ann")}));
    EXPECT_EQ(shownAssigned(ann), 0);
    EXPECT_TRUE(db.dialogs.errors.isEmpty()) << db.dialogs.errors.join(u'|').toStdString();
}

TEST_F(PanelsAssignment, TheCheckTakesTheTaskViewsSelectionAndTheSelectedResources)
{
    // Ann is on task B already: only Bob is new there.
    db.execute(
        QStringLiteral("insert into assignments (id_task, id_resource) values (%1, %2)").arg(taskB).arg(ann));
    start(TTaskDbFixture::Admin, true);
    focusTask(taskA);
    taskSelection = {taskA, taskB};
    ASSERT_TRUE(grid.locateKey(ann, true));
    grid.selectKeys({ann, bob});
    panel.toggleAssignment();
    EXPECT_EQ(assignees(taskA), (QList<qint64>{ann, bob}));
    EXPECT_EQ(assignees(taskB), (QList<qint64>{ann, bob}));
    EXPECT_EQ(logOf(taskA), QStringList{QStringLiteral("New Assignments: Ann,Bob")});
    EXPECT_EQ(logOf(taskB), QStringList{QStringLiteral("New Assignments: Bob")});
    const QString both = calendarResources(taskB);
    EXPECT_TRUE(both.contains(QString::number(ann)) && both.contains(QString::number(bob)))
        << both.toStdString();
}

TEST_F(PanelsAssignment, DroppingTwoTasksOnAResourceAssignsBoth)
{
    start(TTaskDbFixture::Admin, true);
    focusTask(taskA);
    EXPECT_TRUE(drop({taskA, taskB}, bob, taskSource.objectName()));
    EXPECT_EQ(assignees(taskA), QList<qint64>{bob});
    EXPECT_EQ(assignees(taskB), QList<qint64>{bob});
    EXPECT_EQ(calendarResources(taskA), QString::number(bob));
    EXPECT_EQ(calendarResources(taskB), QString::number(bob));
    EXPECT_EQ(logOf(taskA), QStringList{QStringLiteral("New Assignments: Bob")});
    EXPECT_EQ(logOf(taskB), QStringList{QStringLiteral("New Assignments: Bob")});
    EXPECT_EQ(shownAssigned(bob), 1);
}

TEST_F(PanelsAssignment, DropsFromAnotherWidgetOrOfNoTasksAreRefused)
{
    start(TTaskDbFixture::Admin, true);
    focusTask(taskA);
    EXPECT_FALSE(drop({taskA}, bob, QStringLiteral("ResourceGrid")));
    EXPECT_FALSE(drop({}, bob, taskSource.objectName()));
    // A page without a task view takes no drags.
    panel.setTaskDragSource(nullptr);
    EXPECT_FALSE(drop({taskA}, bob, taskSource.objectName()));
    EXPECT_TRUE(assignees(taskA).isEmpty());
}

TEST_F(PanelsAssignment, TasksTheUserMayNotEditAreLeftOutAndTold)
{
    const qint64 zoe = db.addUser(QStringLiteral("Zoe"));
    db.setRight(db.root(), zoe, TTaskDbFixture::See, true);
    db.setRight(folder, zoe, TTaskDbFixture::See, true);
    db.setRight(taskA, zoe, TTaskDbFixture::Edit, true);
    start(zoe, false);
    focusTask(taskA);
    EXPECT_TRUE(drop({taskA, taskB}, bob, taskSource.objectName()));
    EXPECT_EQ(assignees(taskA), QList<qint64>{bob});
    EXPECT_TRUE(assignees(taskB).isEmpty());
    EXPECT_EQ(db.dialogs.infos, QStringList{QString::fromLatin1(TOvRAViewCtrl::NoRightsText)});
    EXPECT_TRUE(logOf(taskB).isEmpty());
}

TEST_F(PanelsAssignment, AFailingAssignmentLeavesEveryTaskAsItWas)
{
    start(TTaskDbFixture::Admin, true);
    focusTask(taskA);
    // The second resource is gone from the database: its insert fails after the first one ran.
    const qint64 gone = db.addUser(QStringLiteral("Gone"));
    db.execute(QStringLiteral("delete from resources where id=%1").arg(gone));
    TTaskEventLog events(db.bus);
    panel.processAssignment({taskA, taskB}, {ann, gone}, true);
    EXPECT_EQ(db.dialogs.errors.size(), 1);
    EXPECT_TRUE(assignees(taskA).isEmpty());
    EXPECT_TRUE(assignees(taskB).isEmpty());
    EXPECT_TRUE(logOf(taskA).isEmpty());
    EXPECT_FALSE(db.dm.tr_w().isActive());
    EXPECT_FALSE(events.all().contains(TTaskEventLog::event(OvEventCode::AssignmentsChanged, 0)));
}

TEST_F(PanelsAssignment, FoldersTakeNoAssignment)
{
    start(TTaskDbFixture::Admin, true);
    focusTask(-1);
    drop({folder}, ann, taskSource.objectName());
    EXPECT_FALSE(assignees(folder).contains(ann));
    EXPECT_TRUE(logOf(folder).isEmpty());
    EXPECT_TRUE(db.dialogs.infos.isEmpty());
}

// New, Edit and Delete resource: for administrators only, hidden from everybody else; the panel
// itself serves everybody.
struct TCommandCase
{
    const char *name;
    bool admin;
    bool focusSelf;
    bool editEnabled;
    bool deleteEnabled;
};

class PanelsAssignmentCommands : public PanelsAssignment, public ::testing::WithParamInterface<TCommandCase>
{
};

TEST_P(PanelsAssignmentCommands, FollowTheResourceListsRules)
{
    const TCommandCase &c = GetParam();
    const qint64 user =
        c.admin ? db.addUser(QStringLiteral("Second admin")) : db.addUser(QStringLiteral("Zoe"));
    start(user, c.admin);
    focusTask(taskA);
    ASSERT_TRUE(grid.locateKey(c.focusSelf ? user : bob, true));
    EXPECT_TRUE(panel.isActive());
    panel.commands().updateActions();
    EXPECT_EQ(actions[OvCommandCode::New]->isEnabled(), c.admin);
    EXPECT_EQ(actions[OvCommandCode::New]->isVisible(), c.admin);
    EXPECT_EQ(actions[OvCommandCode::Edit]->isEnabled(), c.editEnabled);
    EXPECT_EQ(actions[OvCommandCode::Edit]->isVisible(), c.admin);
    EXPECT_EQ(actions[OvCommandCode::Delete]->isEnabled(), c.deleteEnabled);
    EXPECT_EQ(actions[OvCommandCode::Delete]->isVisible(), c.admin);
}

INSTANTIATE_TEST_SUITE_P(Commands, PanelsAssignmentCommands,
                         ::testing::Values(TCommandCase{"AdminOnAnother", true, false, true, true},
                                           TCommandCase{"AdminOnSelf", true, true, true, false},
                                           TCommandCase{"UserOnAnother", false, false, false, false},
                                           TCommandCase{"UserOnSelf", false, true, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
