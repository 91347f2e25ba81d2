#include "domain/settings/ApplicationPropertiesManager.h"
#include "shared/OvClock.h"
#include "tests/ui/EditorTestSupport.h"
#include "tests/ui/TaskTestSupport.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/reminders/FrmReminder.h"
#include "ui/reminders/OvSnoozeDuration.h"
#include "ui/reminders/ReminderCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {
const QDateTime Morning(QDate(2026, 3, 2), QTime(9, 0));

// The reminder controller of the signed-in administrator over a fresh database, its clock at
// 9:00 on a Monday. Tasks 9001..9003 remind the administrator, 9004 another resource.
class ReminderUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        other = db.addResource(QStringLiteral("Other person"));
        addTask(9001, QStringLiteral("Send the invoice"), 700);
        addTask(9002, QStringLiteral("Call the printer"), 500);
        addTask(9003, QStringLiteral("Book the room"), 300);
        addTask(9004, QStringLiteral("Someone else's task"), 500);
        addReminder(9001, 2, Morning.addSecs(10 * 60), true);
        addReminder(9002, 2, Morning.addSecs(20 * 60), true);
        addReminder(9003, 2, Morning.addSecs(-60 * 60), false); // dismissed earlier
        addReminder(9004, other, Morning.addSecs(-60 * 60), true);

        ctrl.setQueryRead(&db.dm.query());
        ctrl.setQueryWrite(&db.dm.query_w());
        ctrl.setSPWrite(&db.dm.sp_w());
        ctrl.setCurrentUserId(db.session.currentUserId);
        db.bus.attach(ctrl.listener());
        ctrl.setDataSet(&data);
        ctrl.setSuspended(false);
        ctrl.start(true);
    }
    void TearDown() override { ctrl.window()->hide(); }

    void addTask(qint64 id, const QString &name, int priority)
    {
        db.execute(QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner, priority) "
                                  "values (:id, 101, :n, 2, 2, :p)"),
                   {{"id", id}, {"n", name}, {"p", priority}});
    }
    void addReminder(qint64 task, qint64 resource, const QDateTime &at, bool active)
    {
        db.execute(
            QStringLiteral("insert into task_reminder_resource (id, id_task, id_resource, reminder_time, "
                           "is_active) values (:id, :t, :r, :at, :a)"),
            {{"id", db.dm.nextId()}, {"t", task}, {"r", resource}, {"at", at}, {"a", active ? 1 : 0}});
    }
    // The tasks in the window, in its order.
    QList<qint64> shown()
    {
        QList<qint64> ids;
        TOvGridView *grid = ctrl.window()->grid();
        for (int row = 0; row < ctrl.rowCount(); ++row)
            ids << grid->value(row, QStringLiteral("ID_TASK")).toLongLong();
        return ids;
    }
    QVariant stored(const char *column, qint64 task, qint64 resource = 2)
    {
        return db.scalar(
            QStringLiteral("select %1 from task_reminder_resource where id_task=:t and id_resource=:r")
                .arg(QLatin1String(column)),
            {{"t", task}, {"r", resource}});
    }
    void tickAt(const QDateTime &moment)
    {
        clock.set(moment);
        ctrl.timerTick();
        QApplication::processEvents();
    }
    void focus(qint64 task)
    {
        ASSERT_TRUE(ctrl.window()->grid()->locateKey(task, true));
        QApplication::processEvents();
    }
    void runCommand(QAction *action)
    {
        ctrl.commands().updateActions();
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        QApplication::processEvents();
    }

    TEditorDbFixture db;
    TOvFixedClock clock{Morning};
    qint64 other = 0;
    TOvQueryDataSet data{db.dm.tr_r()};
    TReminderCtrl ctrl{db.dm, db.dialogs, db.session};
};

TEST_F(ReminderUiTest, AReminderAppearsOnceItIsDueAndOnlyTheUsersActiveOnes)
{
    tickAt(Morning);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(ctrl.window()->isVisible());

    tickAt(Morning.addSecs(10 * 60));
    EXPECT_EQ(shown(), QList<qint64>{9001});
    EXPECT_TRUE(ctrl.window()->isVisible());
    EXPECT_TRUE(ctrl.window()->windowFlags() & Qt::WindowStaysOnTopHint);

    tickAt(Morning.addSecs(25 * 60));
    EXPECT_EQ(shown(), (QList<qint64>{9001, 9002}));
}

TEST_F(ReminderUiTest, OnlyTheShownWindowAnnouncesItsFocusedTask)
{
    TTaskEventLog log(db.bus);
    tickAt(Morning); // nothing due: the window stays hidden
    ASSERT_FALSE(ctrl.window()->isVisible());
    ctrl.announceFocus();
    EXPECT_EQ(log.count(OvEventCode::TaskFocusSettled), 0) << log.all().join(u' ').toStdString();

    tickAt(Morning.addSecs(25 * 60));
    ASSERT_TRUE(ctrl.window()->isVisible());
    focus(9002);
    log.deliveries.clear();
    ctrl.announceFocus();
    EXPECT_EQ(log.all(), QStringList({TTaskEventLog::event(OvEventCode::TaskFocusSettled, 9002),
                                      TTaskEventLog::event(OvEventCode::RecordFocusSettled, 9002)}));
}

TEST_F(ReminderUiTest, NothingIsReadWhileStoppedOrHeldBack)
{
    ctrl.start(false);
    tickAt(Morning.addSecs(60 * 60));
    EXPECT_FALSE(ctrl.window()->isVisible());
    ctrl.start(true);
    ctrl.suspend();
    tickAt(Morning.addSecs(60 * 60));
    EXPECT_FALSE(ctrl.window()->isVisible());
    ctrl.resume();
    EXPECT_TRUE(ctrl.window()->isVisible());
    EXPECT_EQ(shown(), (QList<qint64>{9001, 9002}));
}

TEST_F(ReminderUiTest, DismissSwitchesOffTheSelectedRowsOnly)
{
    tickAt(Morning.addSecs(30 * 60));
    focus(9002);
    EXPECT_EQ(ctrl.window()->taskLabel()->text(), QStringLiteral("Call the printer"));
    EXPECT_TRUE(ctrl.window()->taskLabel()->font().bold());
    runCommand(ctrl.window()->actionDismiss());
    EXPECT_EQ(stored("is_active", 9002).toInt(), 0);
    EXPECT_EQ(stored("is_active", 9001).toInt(), 1);
    EXPECT_EQ(stored("is_active", 9004, other).toInt(), 1);
    EXPECT_EQ(shown(), QList<qint64>{9001});

    runCommand(ctrl.window()->actionDismiss());
    EXPECT_EQ(stored("is_active", 9001).toInt(), 0);
    EXPECT_FALSE(ctrl.window()->isVisible());
}

TEST_F(ReminderUiTest, DismissAllAndTheCloseBoxSwitchOffEveryReminderOfTheUser)
{
    for (const bool closeBox : {false, true}) {
        db.execute(QStringLiteral("update task_reminder_resource set is_active=1"));
        tickAt(Morning.addSecs(30 * 60));
        ASSERT_EQ(shown().size(), 3); // the one dismissed earlier is active again
        focus(9001);
        if (closeBox) {
            QCloseEvent close;
            QApplication::sendEvent(ctrl.window(), &close);
            QApplication::processEvents();
        } else {
            runCommand(ctrl.window()->actionDismissAll());
        }
        for (const qint64 task : {9001, 9002, 9003})
            EXPECT_EQ(stored("is_active", task).toInt(), 0) << task << (closeBox ? " close box" : "");
        EXPECT_EQ(stored("is_active", 9004, other).toInt(), 1);
        EXPECT_FALSE(ctrl.window()->isVisible());
    }
}

struct TSnoozeCase
{
    const char *label;
    const char *text;
    int minutes; // -1: refused
};

class ReminderSnoozeUiTest : public ReminderUiTest, public ::testing::WithParamInterface<TSnoozeCase>
{
};

TEST_P(ReminderSnoozeUiTest, SnoozeMovesTheReminderByTheDurationFromNow)
{
    const TSnoozeCase &c = GetParam();
    const QDateTime now = Morning.addSecs(30 * 60);
    tickAt(now);
    focus(9001);
    ctrl.window()->snoozeBox()->setCurrentText(QString::fromLatin1(c.text));
    runCommand(ctrl.window()->actionSnooze());
    const QDateTime before = Morning.addSecs(10 * 60);
    if (c.minutes < 0) {
        EXPECT_EQ(db.dialogs.infos, QStringList{QStringLiteral("You must enter a valid number.")});
        EXPECT_EQ(stored("reminder_time", 9001).toDateTime(), before);
        EXPECT_EQ(shown(), (QList<qint64>{9001, 9002}));
        return;
    }
    EXPECT_TRUE(db.dialogs.infos.isEmpty());
    const QDateTime until = now.addSecs(qint64(c.minutes) * 60);
    // Stored as a fraction of a day: within a second of the exact moment.
    EXPECT_LE(qAbs(stored("reminder_time", 9001).toDateTime().secsTo(until)), 1);
    EXPECT_EQ(stored("is_active", 9001).toInt(), 1);
    EXPECT_EQ(shown(), QList<qint64>{9002});
    EXPECT_EQ(stored("reminder_time", 9002).toDateTime(), Morning.addSecs(20 * 60));

    tickAt(until.addSecs(-60));
    EXPECT_EQ(shown(), QList<qint64>{9002});
    tickAt(until.addSecs(2));
    // Back, after the one that fell due earlier.
    EXPECT_EQ(shown(), (QList<qint64>{9002, 9001}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReminderSnoozeUiTest,
                         ::testing::Values(TSnoozeCase{"TenMinutes", "10 minutes", 10},
                                           TSnoozeCase{"OneWeek", "1 week", 7 * 1440},
                                           TSnoozeCase{"TypedMinutes", "45", 45},
                                           TSnoozeCase{"TypedHoursAndMinutes", "1 hour 30 minutes", 90},
                                           TSnoozeCase{"Words", "later", -1},
                                           TSnoozeCase{"UnknownUnit", "3 fortnights", -1}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(ReminderUiTest, SnoozeIsOffAtZeroMinutesAndStartsAtFive)
{
    tickAt(Morning.addSecs(30 * 60));
    focus(9001);
    QComboBox *box = ctrl.window()->snoozeBox();
    EXPECT_EQ(box->currentText(), QStringLiteral("5 minutes"));
    EXPECT_EQ(ctrl.snoozeMinutes(), 5);
    box->setCurrentText(QStringLiteral("0 minutes"));
    ctrl.commands().updateActions();
    EXPECT_FALSE(ctrl.window()->actionSnooze()->isEnabled());
    box->setCurrentText(QStringLiteral("1 hour"));
    ctrl.commands().updateActions();
    EXPECT_TRUE(ctrl.window()->actionSnooze()->isEnabled());
}

TEST_F(ReminderUiTest, SeveralSelectedRowsAreCountedAndCannotBeOpened)
{
    int opened = 0;
    ctrl.setTaskEditor([&opened](qint64) {
        ++opened;
        return false;
    });
    tickAt(Morning.addSecs(30 * 60));
    focus(9001);
    ctrl.commands().updateActions();
    EXPECT_TRUE(ctrl.window()->actionOpenTask()->isEnabled());
    ctrl.window()->grid()->selectAll();
    QApplication::processEvents();
    ctrl.commands().updateActions();
    EXPECT_EQ(ctrl.window()->taskLabel()->text(), QStringLiteral("2 reminders are selected"));
    EXPECT_FALSE(ctrl.window()->taskLabel()->font().bold());
    EXPECT_FALSE(ctrl.window()->taskImage()->isVisible());
    EXPECT_FALSE(ctrl.window()->actionOpenTask()->isEnabled());

    focus(9002);
    runCommand(ctrl.window()->actionOpenTask());
    EXPECT_EQ(opened, 1);
}

TEST_F(ReminderUiTest, TheSoundPlaysWhenTheWindowComesUpNotForLaterReminders)
{
    QTemporaryDir dir;
    TOvAppFolders::TEnvironment env;
    env.programFile = dir.filePath(QStringLiteral("bin/orvanplan"));
    env.dataHome = dir.filePath(QStringLiteral("data"));
    env.configHome = dir.filePath(QStringLiteral("config"));
    TOvAppPropertiesMng settings(TOvAppFolders(env), std::make_unique<TOvNoSecretStore>());
    settings.setReminderSoundEnable(true);
    settings.setReminderSoundFile(dir.filePath(QStringLiteral("reminder.wav")));
    ctrl.setSettings(&settings);

    tickAt(Morning.addSecs(10 * 60));
    EXPECT_EQ(ctrl.soundsStarted(), 1);
    tickAt(Morning.addSecs(25 * 60)); // a second reminder while the window is open
    EXPECT_EQ(ctrl.soundsStarted(), 1);
    runCommand(ctrl.window()->actionDismissAll());
    db.execute(QStringLiteral("update task_reminder_resource set is_active=1 where id_task=9001"));
    tickAt(Morning.addSecs(26 * 60));
    EXPECT_EQ(ctrl.soundsStarted(), 2);

    settings.setReminderSoundEnable(false);
    runCommand(ctrl.window()->actionDismissAll());
    db.execute(QStringLiteral("update task_reminder_resource set is_active=1 where id_task=9001"));
    tickAt(Morning.addSecs(27 * 60));
    EXPECT_TRUE(ctrl.window()->isVisible());
    EXPECT_EQ(ctrl.soundsStarted(), 2);
}

TEST_F(ReminderUiTest, TheTimerRunsWhileStartedWithTheLatestPeriod)
{
    EXPECT_TRUE(ctrl.timerActive());
    ctrl.setCheckPeriod(1500);
    EXPECT_EQ(ctrl.checkPeriod(), 1500);
    EXPECT_TRUE(ctrl.timerActive());
    ctrl.start(false);
    EXPECT_FALSE(ctrl.timerActive());
    ctrl.setCheckPeriod(2500);
    EXPECT_EQ(ctrl.checkPeriod(), 2500);
    EXPECT_FALSE(ctrl.timerActive());
    ctrl.start(true);
    EXPECT_TRUE(ctrl.timerActive());
    EXPECT_EQ(ctrl.checkPeriod(), 2500);
}
TEST_F(ReminderUiTest, TheWindowLooksAgainWhenTheNextReminderFallsDue)
{
    // The user's next active reminder after now; dismissed ones and other people's do not count.
    tickAt(Morning);
    EXPECT_EQ(ctrl.nextWakeUp(), Morning.addSecs(10 * 60));
    tickAt(Morning.addSecs(15 * 60));
    EXPECT_EQ(ctrl.nextWakeUp(), Morning.addSecs(20 * 60));
    tickAt(Morning.addSecs(25 * 60));
    EXPECT_FALSE(ctrl.nextWakeUp().isValid());
    ctrl.window()->hide();

    // Two seconds before a reminder falls due: it comes up without a tick of the check timer.
    db.execute(QStringLiteral("update task_reminder_resource set reminder_time=:at where id_task=9002"),
               {{"at", Morning.addSecs(40 * 60)}});
    db.execute(QStringLiteral("update task_reminder_resource set is_active=0 where id_task=9001"));
    tickAt(Morning.addSecs(40 * 60 - 2));
    ASSERT_FALSE(ctrl.window()->isVisible());
    ASSERT_EQ(ctrl.nextWakeUp(), Morning.addSecs(40 * 60));
    clock.set(Morning.addSecs(40 * 60 + 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ctrl.window()->isVisible(); }, 20000));
    EXPECT_EQ(shown(), QList<qint64>{9002});
}

} // namespace
