// The calendar against real databases: the events and resource columns a user may see, moves and
// resizes written back with their rights check and change log, the view commands, new items from
// the selected range and the resource order kept per user.
#include "domain/calendar/OvCalendarResourceIds.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "domain/notify/OvNotifyLogSource.h"
#include "domain/recurrence/OvTaskRecurrenceWriter.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "tests/support/OvGTest.h"
#include "tests/ui/CalendarTestSupport.h"
#include "tests/ui/TaskTestSupport.h"
#include "ui/calendar/CalendarViewCtrl.h"
#include "ui/calendar/FrmBaseCheckList.h"
#include "ui/calendar/ResourceOrderCheckListDataObject.h"
#include "widgets/scheduler/OvDateNavigator.h"
#include "widgets/scheduler/OvSchedulerModel.h"
#include "widgets/scheduler/OvSchedulerView.h"

#include <QAbstractItemModelTester>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDate Monday(2026, 3, 2);

QDateTime at(int dayOffset, int hour, int minute = 0)
{
    return QDateTime(Monday.addDays(dayOffset), QTime(hour, minute));
}

class CalendarView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        alice = db.addUser(QStringLiteral("Alice"));
        bob = db.addUser(QStringLiteral("Bob"));
    }
    void open(qint64 user)
    {
        db.session.currentUserId = user;
        bindTaskView(ctrl, db, dataSet, user);
        ctrl.setResourceDataSet(&resources);
        ctrl.setChangeLog(&log);
        ctrl.attachScheduler(&view);
        view.resize(1200, 800);
        view.setDate(Monday);
        ctrl.refresh();
    }
    qint64 addEvent(const QString &name, const QDateTime &start, const QDateTime &finish,
                    const QList<qint64> &resourceIds, bool allDay = false, TRecurrenceManager *rule = nullptr)
    {
        return calendartest::addEvent(db, name, start, finish, resourceIds, allDay, rule);
    }
    int rowOfTask(qint64 task) const { return calendartest::rowOfTask(ctrl, task); }
    QList<qint64> assignments(qint64 task)
    {
        QList<qint64> ids;
        TFbQuery q(db.dm.tr_r());
        q.execute(QStringLiteral("select id_resource from assignments where id_task=:t and id_resource>1 "
                                 "order by id_resource"),
                  {{QStringLiteral("t"), task}});
        while (q.next())
            ids.append(q.value(0).toLongLong());
        return ids;
    }
    QVariant entryColumn(qint64 task, const char *column)
    {
        return db.scalar(
            QStringLiteral("select %1 from calendar_events where id_task=:t").arg(QLatin1String(column)),
            {{QStringLiteral("t"), task}});
    }
    int logRows(qint64 task)
    {
        return db
            .scalar(QStringLiteral("select count(*) from mv_task_log where id_task=:t"),
                    {{QStringLiteral("t"), task}})
            .toInt();
    }
    TOvSchedulerEventChange drag(qint64 task, const QDateTime &start, const QDateTime &finish,
                                 const QList<qint64> &resourceIds, bool resized = false)
    {
        return calendartest::drag(ctrl, task, start, finish, resourceIds, resized);
    }

    TTaskDbFixture db;
    TOvQueryDataSet dataSet{db.dm.tr_r()};
    TOvQueryDataSet resources{db.dm.tr_r()};
    TOvNotifyLogDbSource logSource{db.dm, db.session};
    TNotifyLogCtrl log{logSource};
    TOvSchedulerView view;
    TOvCalendarViewCtrl ctrl;
    qint64 alice = 0;
    qint64 bob = 0;
};

TEST_F(CalendarView, ReadsTheEventsAndColumnsTheUserMaySee)
{
    const qint64 standup = addEvent(QStringLiteral("Stand-up"), at(0, 9), at(0, 9, 30), {alice});
    const qint64 hidden = addEvent(QStringLiteral("Review"), at(1, 14), at(1, 15), {alice, bob});
    const qint64 plain = db.addTask(db.root(), QStringLiteral("No dates"));
    db.setRight(db.root(), bob, TTaskDbFixture::See, true);
    db.setRight(hidden, bob, TTaskDbFixture::See, false);

    open(TTaskDbFixture::Admin);
    QAbstractItemModelTester tester(&ctrl.schedulerModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_GE(rowOfTask(standup), 0);
    ASSERT_GE(rowOfTask(hidden), 0);
    EXPECT_EQ(rowOfTask(plain), -1);
    const TOvSchedulerEvent &review = ctrl.schedulerModel().event(rowOfTask(hidden));
    EXPECT_EQ(review.start, at(1, 14));
    EXPECT_EQ(review.finish, at(1, 15));
    EXPECT_EQ(review.resourceIds, (QList<qint64>{alice, bob}));
    EXPECT_EQ(review.caption, QStringLiteral("Review"));
    QList<qint64> columns;
    for (const TOvSchedulerResource &r : ctrl.schedulerModel().resources())
        columns.append(r.id);
    EXPECT_TRUE(columns.contains(1));
    EXPECT_TRUE(columns.contains(alice));
    EXPECT_TRUE(columns.contains(bob));
    // The statement carries the visibility condition for the user.
    EXPECT_TRUE(dataSet.statementText().contains(
        QStringLiteral("SP_CHECK_TASK_VISIBILITY(2,mv_calendar_events.ID_TASK)")))
        << dataSet.statementText().toStdString();

    open(bob);
    EXPECT_GE(rowOfTask(standup), 0);
    EXPECT_EQ(rowOfTask(hidden), -1);
}

TEST_F(CalendarView, DamagedRecurrenceShowsTheEventOnce)
{
    const qint64 task = addEvent(QStringLiteral("Broken"), at(0, 10), at(0, 11), {alice});
    db.execute(QStringLiteral("update calendar_events set e_type=1, recurrence_info=:r where id_task=:t"),
               {{QStringLiteral("r"), QByteArray("not a record")}, {QStringLiteral("t"), task}});
    open(TTaskDbFixture::Admin);
    ASSERT_GE(rowOfTask(task), 0);
    EXPECT_FALSE(ctrl.schedulerModel().event(rowOfTask(task)).isRecurring());
}

struct TMoveCase
{
    const char *name;
    int startDay, startHour, finishDay, finishHour;
    bool toBob;     // else resource 1
    bool keepAlice; // the event stays in Alice's column too
    QList<qint64> expectedAssignments(qint64 alice, qint64 bob) const
    {
        QList<qint64> ids;
        if (keepAlice)
            ids.append(alice);
        if (toBob)
            ids.append(bob);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

class CalendarMove : public CalendarView, public ::testing::WithParamInterface<TMoveCase>
{
};

TEST_P(CalendarMove, WritesDatesResourcesAndTheChangeLog)
{
    const TMoveCase &c = GetParam();
    const qint64 task = addEvent(QStringLiteral("Planning"), at(0, 10), at(0, 11), {alice});
    open(TTaskDbFixture::Admin);
    TTaskEventLog events(db.bus);
    const int logBefore = logRows(task);

    QList<qint64> target;
    if (c.keepAlice)
        target.append(alice);
    if (c.toBob)
        target.append(bob);
    if (target.isEmpty())
        target.append(TOvCalendarResourceIds::Unassigned);
    const QDateTime start = at(c.startDay, c.startHour);
    const QDateTime finish = at(c.finishDay, c.finishHour);
    ASSERT_TRUE(ctrl.writeBack(drag(task, start, finish, target)));

    EXPECT_EQ(db.column(task, "begin_date").toDateTime(), start);
    EXPECT_EQ(db.column(task, "end_date").toDateTime(), finish);
    EXPECT_EQ(entryColumn(task, "\"START\"").toDateTime(), start);
    EXPECT_EQ(entryColumn(task, "finish").toDateTime(), finish);
    EXPECT_EQ(TOvCalendarResourceIds::fromText(entryColumn(task, "id_ressource").toString()), target);
    EXPECT_EQ(assignments(task), c.expectedAssignments(alice, bob));
    EXPECT_GT(logRows(task), logBefore);
    EXPECT_TRUE(events.all().contains(TTaskEventLog::event(OvEventCode::TaskDatesChanged, task)));
    EXPECT_TRUE(events.all().contains(TTaskEventLog::event(OvEventCode::TaskChanged, task)));
    EXPECT_TRUE(db.dialogs.infos.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Moves, CalendarMove,
                         ::testing::Values(TMoveCase{"LaterSameColumn", 2, 14, 2, 15, false, true},
                                           TMoveCase{"ToBobsColumn", 1, 9, 1, 10, true, false},
                                           TMoveCase{"IntoBothColumns", 0, 10, 0, 12, true, true},
                                           TMoveCase{"ToTheUnassignedColumn", 3, 8, 3, 9, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CalendarView, MoveWithoutEditRightSnapsBackAndWritesNothing)
{
    const qint64 task = addEvent(QStringLiteral("Board"), at(0, 10), at(0, 11), {alice});
    db.setRight(db.root(), bob, TTaskDbFixture::See, true);
    db.setRight(db.root(), bob, TTaskDbFixture::Edit, false);
    open(bob);
    ASSERT_GE(rowOfTask(task), 0);
    const int logBefore = logRows(task);
    TTaskEventLog events(db.bus);

    EXPECT_FALSE(ctrl.writeBack(drag(task, at(2, 15), at(2, 16), {bob})));

    EXPECT_EQ(db.dialogs.infos, QStringList{TOvBaseTaskViewCtrl::NoEditRightsText});
    EXPECT_EQ(db.column(task, "begin_date").toDateTime(), at(0, 10));
    EXPECT_EQ(entryColumn(task, "\"START\"").toDateTime(), at(0, 10));
    EXPECT_EQ(assignments(task), QList<qint64>{alice});
    EXPECT_EQ(logRows(task), logBefore);
    EXPECT_TRUE(events.all().isEmpty());
    const TOvSchedulerEvent &shown = ctrl.schedulerModel().event(rowOfTask(task));
    EXPECT_EQ(shown.start, at(0, 10));
    EXPECT_EQ(shown.resourceIds, QList<qint64>{alice});
}

TEST_F(CalendarView, ResizingARecurringEventKeepsTheItemsDates)
{
    TRecurrenceManager rule(Monday);
    const auto document = std::make_shared<QDomDocument>();
    rule.setXMLDoc(document);
    rule.range().setStart(Monday);
    const qint64 task = addEvent(QStringLiteral("Daily"), at(0, 9), at(0, 10), {alice}, false, &rule);
    open(TTaskDbFixture::Admin);
    ASSERT_GE(rowOfTask(task), 0);
    ASSERT_TRUE(ctrl.schedulerModel().event(rowOfTask(task)).isRecurring());

    ASSERT_TRUE(ctrl.writeBack(drag(task, at(0, 9), at(0, 11), {alice}, true)));

    EXPECT_EQ(db.column(task, "begin_date").toDateTime(), at(0, 9));
    EXPECT_EQ(db.column(task, "end_date").toDateTime(), at(0, 10));
    EXPECT_EQ(entryColumn(task, "finish").toDateTime(), at(0, 11));
    EXPECT_EQ(entryColumn(task, "e_type").toInt(), 1);
}

TEST_F(CalendarView, MovingASeriesWhoseItemLostItsRuleKeepsTheSeries)
{
    TRecurrenceManager rule(Monday);
    rule.setXMLDoc(std::make_shared<QDomDocument>());
    rule.range().setStart(Monday);
    const qint64 task = addEvent(QStringLiteral("Daily"), at(0, 9), at(0, 10), {alice}, false, &rule);
    const QByteArray record = entryColumn(task, "recurrence_info").toByteArray();
    db.execute(QStringLiteral("update tasks set recurrence=null where id=:id"),
               {{QStringLiteral("id"), task}});
    open(TTaskDbFixture::Admin);
    ASSERT_TRUE(ctrl.schedulerModel().event(rowOfTask(task)).isRecurring());

    ASSERT_TRUE(ctrl.writeBack(drag(task, at(0, 14), at(0, 15), {alice})));

    EXPECT_EQ(entryColumn(task, "e_type").toInt(), 1);
    EXPECT_EQ(entryColumn(task, "recurrence_info").toByteArray(), record);
    EXPECT_EQ(entryColumn(task, "\"START\"").toDateTime(), at(0, 14));
}

TEST_F(CalendarView, AnotherClientSeesTheMovedEventAfterItsRefresh)
{
    const qint64 task = addEvent(QStringLiteral("Shared"), at(0, 10), at(0, 11), {alice});
    open(TTaskDbFixture::Admin);

    TTaskDbFixture other;
    // The second client reads the first client's database.
    other.dm.disconnect();
    other.dm.connect(db.testDb.path(), QString::fromLatin1(TOvTestDatabase::User),
                     QString::fromLatin1(TOvTestDatabase::Password));
    TOvQueryDataSet otherData{other.dm.tr_r()};
    TOvQueryDataSet otherResources{other.dm.tr_r()};
    TOvSchedulerView otherView;
    TOvCalendarViewCtrl otherCtrl;
    bindTaskView(otherCtrl, other, otherData, TTaskDbFixture::Admin);
    otherCtrl.setResourceDataSet(&otherResources);
    otherCtrl.attachScheduler(&otherView);
    otherCtrl.refresh();

    ASSERT_TRUE(ctrl.writeBack(drag(task, at(4, 13), at(4, 14), {bob})));
    other.dm.tr_r().commit();
    other.dm.tr_r().start();
    otherCtrl.refresh();
    int row = -1;
    for (int r = 0; r < otherCtrl.schedulerModel().rowCount(); ++r)
        if (otherCtrl.taskOfRow(r) == task)
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(otherCtrl.schedulerModel().event(row).start, at(4, 13));
    EXPECT_EQ(otherCtrl.schedulerModel().event(row).resourceIds, QList<qint64>{bob});
}

TEST_F(CalendarView, ViewCommandsSwitchTheScheduler)
{
    open(TTaskDbFixture::Admin);
    using K = TOvSchedulerViewKind;
    const std::pair<int, K> views[] = {
        {301, K::Day}, {302, K::Week}, {303, K::Month}, {304, K::Year}, {305, K::TimeGrid}};
    for (const auto &[code, kind] : views) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(ctrl.commands().execute(code));
        EXPECT_EQ(view.viewKind(), kind);
        for (const auto &[other, otherKind] : views)
            EXPECT_EQ(ctrl.commands().commandState(other).checked, other == code);
        // The scales of the day view are offered in the day view only.
        EXPECT_EQ(ctrl.commands().isEnabled(313), kind == K::Day);
        EXPECT_EQ(ctrl.commands().isEnabled(315), kind == K::TimeGrid);
    }

    ASSERT_TRUE(ctrl.commands().execute(301));
    ASSERT_TRUE(ctrl.commands().execute(312));
    EXPECT_EQ(view.timeScale(), 15);
    EXPECT_TRUE(ctrl.commands().commandState(312).checked);
    EXPECT_FALSE(ctrl.commands().commandState(313).checked);

    ctrl.commands().execute(305);
    ctrl.actionTimeGridScaleExecute(
        TOvCalendarViewCtrl::gridScaleIndex(TOvTimeGridUnit::Year, TOvTimeGridUnit::Quarter));
    EXPECT_EQ(view.timeGridMajorUnit(), TOvTimeGridUnit::Year);
    EXPECT_EQ(view.timeGridMinorUnit(), TOvTimeGridUnit::Quarter);
    EXPECT_EQ(ctrl.commands().commandState(315).text,
              std::optional<QString>(QStringLiteral("Years,Quarters")));

    // Grouped by resource at first; the command turns grouping off, then groups by date.
    EXPECT_TRUE(ctrl.commands().commandState(318).checked);
    ctrl.commands().execute(318);
    EXPECT_EQ(view.grouping(), TOvSchedulerGrouping::None);
    EXPECT_FALSE(ctrl.commands().commandState(318).checked);
    ctrl.commands().execute(318);
    EXPECT_EQ(view.grouping(), TOvSchedulerGrouping::Date);
}

TEST_F(CalendarView, GotoCommands)
{
    open(TTaskDbFixture::Admin);
    TOvDateNavigator navigator;
    ctrl.setDateNavigator(&navigator);
    navigator.setSelection(QDate(2026, 5, 11), QDate(2026, 5, 11));

    // "Goto This Day" waits for a context menu.
    EXPECT_FALSE(ctrl.commands().isEnabled(307));
    ctrl.rememberDate(QDateTime(QDate(2026, 7, 14), QTime(15, 0)));
    ASSERT_TRUE(ctrl.commands().execute(307));
    EXPECT_EQ(view.viewKind(), TOvSchedulerViewKind::Day);
    EXPECT_EQ(view.date(), QDate(2026, 7, 14));
    EXPECT_FALSE(ctrl.commands().isEnabled(307));

    QDate offered;
    ctrl.setGotoDatePrompt([&](QDate &date, TOvSchedulerViewKind &kind) {
        offered = date;
        date = QDate(2027, 1, 20);
        kind = TOvSchedulerViewKind::Month;
        return true;
    });
    ctrl.rememberDate(QDateTime(QDate(2026, 7, 1), QTime(9, 0)));
    // The dialog starts at the navigator's first selected day.
    const QDate firstSelected = navigator.selection().value(0);
    ASSERT_TRUE(firstSelected.isValid());
    ASSERT_TRUE(ctrl.commands().execute(308));
    EXPECT_EQ(offered, firstSelected);
    EXPECT_EQ(view.viewKind(), TOvSchedulerViewKind::Month);
    EXPECT_LE(view.firstVisibleDate(), QDate(2027, 1, 20));
    EXPECT_GE(view.lastVisibleDate(), QDate(2027, 1, 20));
    EXPECT_FALSE(ctrl.rememberedDate().isValid());

    ctrl.setGotoDatePrompt([](QDate &date, TOvSchedulerViewKind &) {
        date = QDate(2030, 1, 1);
        return false;
    });
    ctrl.commands().execute(308);
    EXPECT_EQ(view.viewKind(), TOvSchedulerViewKind::Month);
    EXPECT_GE(view.lastVisibleDate(), QDate(2027, 1, 20));
    EXPECT_LT(view.firstVisibleDate(), QDate(2030, 1, 1));
}

struct TNewCase
{
    const char *name;
    TOvSchedulerViewKind kind;
    QDateTime selStart, selFinish;
    QDateTime start, finish;
    bool allDay;
};

class CalendarNew : public CalendarView, public ::testing::WithParamInterface<TNewCase>
{
};

// An all-day range ends at the midnight after its last day; the editor shows that last day.
TEST_P(CalendarNew, DatesForNewFollowTheSelection)
{
    const TNewCase &c = GetParam();
    open(TTaskDbFixture::Admin);
    view.setGrouping(TOvSchedulerGrouping::None);
    view.setViewKind(c.kind);
    view.setDate(c.selStart.date());
    view.setSelection(c.selStart, c.selFinish);
    const auto dates = ctrl.datesForNew();
    ASSERT_TRUE(dates.has_value());
    EXPECT_EQ(dates->start, c.start);
    EXPECT_EQ(dates->finish, c.finish);
    EXPECT_EQ(dates->allDay, c.allDay);
}

INSTANTIATE_TEST_SUITE_P(Ranges, CalendarNew,
                         ::testing::Values(TNewCase{"DayViewTimes", TOvSchedulerViewKind::Day, at(1, 10),
                                                    at(1, 11, 30), at(1, 10), at(1, 11, 30), false},
                                           TNewCase{"WeekViewTimes", TOvSchedulerViewKind::Week, at(3, 15),
                                                    at(3, 16, 30), at(3, 15), at(3, 16, 30), false},
                                           TNewCase{"MonthViewTwoDays", TOvSchedulerViewKind::Month, at(1, 0),
                                                    at(3, 0), at(1, 0), at(3, 0), true},
                                           TNewCase{"WeekViewAllDayArea", TOvSchedulerViewKind::Week,
                                                    at(2, 0), at(3, 0), at(2, 0), at(3, 0), true},
                                           TNewCase{"YearViewOneDay", TOvSchedulerViewKind::Year, at(4, 0),
                                                    at(5, 0), at(4, 0), at(5, 0), true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CalendarView, SelectedResourceColumnBecomesTheNewItemsResource)
{
    open(TTaskDbFixture::Admin);
    view.setViewKind(TOvSchedulerViewKind::Day);
    view.setGrouping(TOvSchedulerGrouping::Date);
    view.setResourcesPerPage(0);
    view.setSelection(at(0, 10), at(0, 11), bob);
    EXPECT_EQ(ctrl.resourceForNew(), bob);
    view.setGrouping(TOvSchedulerGrouping::None);
    view.setSelection(at(0, 10), at(0, 11));
    EXPECT_EQ(ctrl.resourceForNew(), -1);
}

TEST_F(CalendarView, TheWeekOpensAtTheUsersOwnColumnAndARefreshKeepsThePage)
{
    addEvent(QStringLiteral("Planning"), at(0, 10), at(0, 11), {alice});
    // Four columns (unassigned, administrator, Alice, Bob) do not fit 1200 pixels as weeks.
    open(alice);
    QList<qint64> page = view.visibleResourceIds();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_LT(page.size(), 4);
    EXPECT_EQ(page.first(), alice);

    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    page = view.visibleResourceIds();
    ctrl.refresh();
    EXPECT_EQ(view.visibleResourceIds(), page);
    EXPECT_EQ(page.last(), bob);
}

TEST_F(CalendarView, ResourceOrderIsStoredPerUserAndHidesColumns)
{
    open(TTaskDbFixture::Admin);
    ctrl.setResourceOrderEditor([&](TResourceOrderCheckListDataObject &order) {
        // Bob first, everyone else hidden.
        QList<TBaseCheckListDataObject::TItem> shown = order.byPosition();
        EXPECT_GE(shown.size(), 3);
        std::stable_partition(shown.begin(), shown.end(), [&](const auto &item) { return item.id == bob; });
        for (auto &item : shown)
            item.visible = item.id == bob;
        order.applyDisplayOrder(shown);
        return true;
    });
    ctrl.editResourceOrder();
    ASSERT_EQ(ctrl.schedulerModel().resources().size(), 1);
    EXPECT_EQ(ctrl.schedulerModel().resources().first().id, bob);
    EXPECT_EQ(ctrl.resourceOrder().hint(), QStringLiteral("Bob"));

    // Read back: every resource is stored, Bob first and the only visible one.
    ctrl.loadResourceOrder();
    const QList<TBaseCheckListDataObject::TItem> stored = ctrl.resourceOrder().byPosition();
    ASSERT_GE(stored.size(), 3);
    EXPECT_EQ(stored.first().id, bob);
    for (const auto &item : stored)
        EXPECT_EQ(item.visible, item.id == bob) << item.name.toStdString();

    // Another user keeps all columns.
    open(alice);
    EXPECT_GE(ctrl.schedulerModel().resources().size(), 3);
}

TEST(CalendarCheckList, MovesKeepPositionsAndOkNeedsACheckedItem)
{
    TResourceOrderCheckListDataObject order;
    order.setItems({{5, QStringLiteral("A"), 10, true},
                    {6, QStringLiteral("B"), 20, true},
                    {7, QStringLiteral("C"), 30, false}});
    TFrmBaseCheckList dialog;
    dialog.setItems(order.byPosition());
    EXPECT_FALSE(dialog.isModified());
    dialog.list()->setCurrentRow(2);
    dialog.moveUp();
    dialog.moveUp();
    dialog.moveUp(); // already at the top
    EXPECT_TRUE(dialog.isModified());
    order.applyDisplayOrder(dialog.items());
    QStringList names;
    QList<int> positions;
    for (const auto &item : order.byPosition()) {
        names.append(item.name);
        positions.append(item.position);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(positions, (QList<int>{10, 20, 30}));
    EXPECT_EQ(order.resourceListText(), QStringLiteral("7,0,5,1,6,1;"));
    EXPECT_EQ(order.hint(), QStringLiteral("A, B"));

    dialog.checkAll(false);
    auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    dialog.checkAll(true);
    EXPECT_TRUE(ok->isEnabled());
}

TEST_F(CalendarView, LayoutKeysAreReadBack)
{
    open(TTaskDbFixture::Admin);
    QTemporaryDir dir;
    QSettings file(dir.filePath(QStringLiteral("layout.ini")), QSettings::IniFormat);
    view.setViewKind(TOvSchedulerViewKind::Day);
    view.setTimeScale(10);
    view.setGrouping(TOvSchedulerGrouping::Date);
    view.setTimeGridUnits(TOvTimeGridUnit::Quarter, TOvTimeGridUnit::Month);
    ctrl.saveLayout(file);

    view.setViewKind(TOvSchedulerViewKind::Year);
    view.setTimeScale(60);
    view.setGrouping(TOvSchedulerGrouping::None);
    view.setTimeGridUnits(TOvTimeGridUnit::Month, TOvTimeGridUnit::Day);
    ctrl.restoreLayout(file);
    EXPECT_EQ(view.viewKind(), TOvSchedulerViewKind::Day);
    EXPECT_EQ(view.timeScale(), 10);
    EXPECT_EQ(view.grouping(), TOvSchedulerGrouping::Date);
    EXPECT_EQ(view.timeGridMajorUnit(), TOvTimeGridUnit::Quarter);
    EXPECT_EQ(view.timeGridMinorUnit(), TOvTimeGridUnit::Month);
}

TEST(CalendarPictures, MarkersThenPriority)
{
    EXPECT_EQ(TOvCalendarViewCtrl::eventPictures(0, 500), QList<int>{2});
    EXPECT_EQ(TOvCalendarViewCtrl::eventPictures(5, 1000), (QList<int>{6, 8, 5}));
    EXPECT_EQ(TOvCalendarViewCtrl::eventPictures(2, 42), QList<int>{7});
}

} // namespace
