#include "tests/support/OvGTest.h"
#include "widgets/scheduler/OvDateNavigator.h"
#include "widgets/scheduler/OvSchedulerModel.h"
#include "widgets/scheduler/OvSchedulerView.h"

#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

inline void PrintTo(const QDateTime &value, std::ostream *os)
{
    *os << value.toString(Qt::ISODate).toStdString();
}

namespace {

const QDate Monday(2024, 3, 4);
constexpr qint64 Anna = 5, Carl = 7, Eva = 9;

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(Monday.addDays(day), QTime(hour, minute));
}

TOvSchedulerEvent timed(qint64 id, QDateTime start, int minutes, QList<qint64> resources,
                        const char *caption = "")
{
    TOvSchedulerEvent e;
    e.id = id;
    e.start = start;
    e.finish = start.addSecs(minutes * 60);
    e.resourceIds = std::move(resources);
    e.caption = QString::fromLatin1(caption);
    return e;
}

class SchedulerViewUiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); // weeks start on Monday
        model.setResources({{Anna, QStringLiteral("Anna"), {}},
                            {Carl, QStringLiteral("Carl"), {}},
                            {Eva, QStringLiteral("Eva"), {}}});
        view.resize(1200, 900);
        view.setModel(&model);
        view.setGrouping(TOvSchedulerGrouping::Resource);
        view.setTimeScale(30);
        view.setViewKind(TOvSchedulerViewKind::Week);
        view.setDate(Monday);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 3); // about 08:00
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QWidget *port() { return view.viewport(); }

    // The first point (scanning the viewport) whose hit test satisfies the test.
    std::optional<QPoint> find(const std::function<bool(const TOvSchedulerHit &)> &test, int step = 3)
    {
        for (int x = 1; x < port()->width(); x += step)
            for (int y = 1; y < port()->height(); y += step)
                if (test(view.hitTest(QPoint(x, y))))
                    return QPoint(x, y);
        return std::nullopt;
    }
    // The middle of an empty cell starting at the time in the resource's column.
    QPoint cell(const QDateTime &time, qint64 resource, TOvSchedulerHit::TKind kind = TOvSchedulerHit::Cell)
    {
        const auto matches = [&](const TOvSchedulerHit &h) {
            return (h.kind == kind || h.kind == TOvSchedulerHit::Event) && h.time == time &&
                   h.resourceId == resource;
        };
        const auto p = find(matches);
        EXPECT_TRUE(p.has_value()) << time.toString(Qt::ISODate).toStdString();
        if (!p)
            return {};
        // The cell's vertical middle, so that moves by whole cells keep their place inside it.
        int top = p->y(), bottom = p->y();
        while (top > 0 && matches(view.hitTest(QPoint(p->x(), top - 1))))
            --top;
        while (bottom + 1 < port()->height() && matches(view.hitTest(QPoint(p->x(), bottom + 1))))
            ++bottom;
        return QPoint(p->x() + 4, (top + bottom) / 2);
    }
    QRect eventRect(int row, int index = -1)
    {
        const QList<QRect> rects = view.eventRects(row, index);
        EXPECT_FALSE(rects.isEmpty());
        return rects.value(0);
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(port(), Qt::LeftButton, {}, from);
        const QPoint step = (to - from) / 4;
        QPoint p = from;
        for (int i = 0; i < 4; ++i) {
            p += step;
            QTest::mouseMove(port(), p);
        }
        QTest::mouseMove(port(), to);
        QTest::mouseRelease(port(), Qt::LeftButton, {}, to);
    }

    TOvSchedulerModel model;
    TOvSchedulerView view;
};

// ---- layout and hit tests ---------------------------------------------------------------------

TEST_F(SchedulerViewUiTest, OverlappingEventsStandSideBySide)
{
    model.setEvents({timed(1, at(1, 10), 60, {Anna}), timed(2, at(1, 10, 30), 60, {Anna}),
                     timed(3, at(1, 12), 30, {Anna}), timed(4, at(1, 10), 60, {Carl})});
    const QRect a = eventRect(0), b = eventRect(1), c = eventRect(2), d = eventRect(3);
    EXPECT_FALSE(a.intersects(b));
    EXPECT_LT(a.right(), b.left());
    EXPECT_EQ(a.width(), b.width());
    EXPECT_GT(b.top(), a.top());
    // The later event overlaps neither and takes the column's whole width.
    EXPECT_GT(c.width(), a.width() + b.width() - 4);
    // Carl's column is another column.
    EXPECT_GT(d.left(), c.right());
    EXPECT_EQ(d.top(), a.top());
}

TEST_F(SchedulerViewUiTest, HitTestsTellEventsEdgesCellsRulerAndHeaders)
{
    model.setEvents({timed(1, at(2, 10), 90, {Carl})});
    const QRect r = eventRect(0);
    TOvSchedulerHit hit = view.hitTest(r.center());
    EXPECT_EQ(hit.kind, TOvSchedulerHit::Event);
    EXPECT_EQ(hit.row, 0);
    EXPECT_EQ(hit.resourceId, Carl);
    EXPECT_EQ(hit.edge, TOvSchedulerHit::NoEdge);
    EXPECT_EQ(view.hitTest(QPoint(r.center().x(), r.top() + 1)).edge, TOvSchedulerHit::StartEdge);
    EXPECT_EQ(view.hitTest(QPoint(r.center().x(), r.bottom() - 1)).edge, TOvSchedulerHit::FinishEdge);

    // Just below the event: the empty cell of 11:30.
    hit = view.hitTest(QPoint(r.center().x(), r.bottom() + 4));
    EXPECT_EQ(hit.kind, TOvSchedulerHit::Cell);
    EXPECT_EQ(hit.time, at(2, 11, 30));
    EXPECT_EQ(hit.cellFinish, at(2, 12));
    EXPECT_EQ(hit.resourceId, Carl);

    hit = view.hitTest(QPoint(3, r.center().y()));
    EXPECT_EQ(hit.kind, TOvSchedulerHit::TimeRuler);
    EXPECT_EQ(hit.time.time(), QTime(10, 30));

    EXPECT_EQ(view.hitTest(QPoint(r.center().x(), 3)).kind, TOvSchedulerHit::Header);
    const auto allDay = find([](const TOvSchedulerHit &h) { return h.kind == TOvSchedulerHit::AllDayCell; });
    ASSERT_TRUE(allDay);
    hit = view.hitTest(*allDay);
    EXPECT_EQ(hit.time, QDateTime(Monday, QTime(0, 0)));
    EXPECT_EQ(hit.resourceId, Anna);
    EXPECT_EQ(view.hitTest(QPoint(-5, 10)).kind, TOvSchedulerHit::Nothing);
}

TEST_F(SchedulerViewUiTest, EventsOfOtherResourcesStayOutOfAColumn)
{
    model.setEvents({timed(1, at(0, 10), 60, {Anna, Eva}), timed(2, at(0, 10), 60, {})});
    EXPECT_EQ(view.eventRects(0).size(), 2); // Anna's and Eva's column
    EXPECT_TRUE(view.eventRects(1).isEmpty());
    view.setGrouping(TOvSchedulerGrouping::None);
    EXPECT_EQ(view.eventRects(0).size(), 1);
    EXPECT_EQ(view.eventRects(1).size(), 1);
}

TEST_F(SchedulerViewUiTest, ResourceOrderAndPagingDecideTheColumns)
{
    view.setResourceOrder({Eva, Anna});
    EXPECT_EQ(view.visibleResourceIds(), (QList<qint64>{Eva, Anna}));
    view.setResourceOrder({});
    view.setResourcesPerPage(1);
    EXPECT_EQ(view.visibleResourceIds(), QList<qint64>{Anna});
    view.horizontalScrollBar()->setValue(2);
    EXPECT_EQ(view.visibleResourceIds(), QList<qint64>{Eva});
}

// ---- recurring events -------------------------------------------------------------------------

TEST_F(SchedulerViewUiTest, SeriesShowsItsOccurrencesOfTheVisibleRangeOnly)
{
    TOvSchedulerEvent series = timed(1, QDateTime(QDate(2024, 1, 2), QTime(9, 0)), 30, {Anna}, "Series");
    TOvCalendarRecurrence weekly;
    weekly.recurrence = TOvCalendarRecurrence::Weekly;
    weekly.dayType = 1;
    weekly.occurDays = (1 << 2) | (1 << 4); // Tuesday, Thursday
    series.recurrence = weekly;
    TOvSchedulerEvent damaged = timed(2, at(3, 14), 30, {Anna}, "Damaged");
    damaged.recurrence = TOvCalendarRecurrence{};
    damaged.recurrence->periodicity = 0;
    model.setEvents({series, damaged});

    TOvSchedulerTable table = view.visibleEventsTable();
    ASSERT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.rows[0][1], QStringLiteral("2024-03-05 09:00"));
    EXPECT_EQ(table.rows[1][1], QStringLiteral("2024-03-07 09:00"));
    EXPECT_EQ(table.rows[2][0], QStringLiteral("Damaged"));
    EXPECT_EQ(view.eventRects(0, int(QDate(2024, 1, 2).daysTo(QDate(2024, 3, 5)))).size(), 1);

    view.setViewKind(TOvSchedulerViewKind::Month); // 26 February .. 31 March
    table = view.visibleEventsTable();
    EXPECT_EQ(table.rows.size(), 11);
    EXPECT_EQ(table.rows.first()[1], QStringLiteral("2024-02-27 09:00"));
}

// ---- keyboard ---------------------------------------------------------------------------------

struct TKeyCase
{
    const char *name;
    TOvSchedulerViewKind kind;
    TOvSchedulerGrouping grouping;
    QDateTime start;
    QDateTime finish;
    qint64 resource;
    QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys;
    QDateTime expectedStart;
    QDateTime expectedFinish;
    qint64 expectedResource;
};

class SchedulerKeyboardUiTest : public SchedulerViewUiTest, public testing::WithParamInterface<TKeyCase>
{
};

TEST_P(SchedulerKeyboardUiTest, MovesAndExtendsTheSelection)
{
    const TKeyCase &c = GetParam();
    view.setViewKind(c.kind);
    view.setGrouping(c.grouping);
    view.setTimeGridUnits(TOvTimeGridUnit::Month, TOvTimeGridUnit::Day);
    view.setDate(c.start.date());
    view.setSelection(c.start, c.finish, c.resource);
    QSignalSpy changed(&view, &TOvSchedulerView::selectionChanged);
    for (const auto &[key, modifiers] : c.keys)
        QTest::keyClick(&view, key, modifiers);
    EXPECT_EQ(view.selectionStart(), c.expectedStart);
    EXPECT_EQ(view.selectionFinish(), c.expectedFinish);
    EXPECT_EQ(view.selectedResourceId(), c.expectedResource);
    EXPECT_GE(changed.count(), 1);
    EXPECT_GE(c.expectedStart.date(), view.firstVisibleDate());
    EXPECT_LE(c.expectedStart.date(), view.lastVisibleDate());
}

using K = QPair<Qt::Key, Qt::KeyboardModifiers>;
const Qt::KeyboardModifiers None = Qt::NoModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
const auto Res = TOvSchedulerGrouping::Resource;
const auto ByDate = TOvSchedulerGrouping::Date;
const auto Week = TOvSchedulerViewKind::Week;
const QDateTime Day0 = QDateTime(Monday, QTime(0, 0));

const TKeyCase KeyCases[] = {
    {"DownOneSlot",
     Week,
     Res,
     at(1, 10),
     at(1, 10, 30),
     Anna,
     {K(Qt::Key_Down, None)},
     at(1, 10, 30),
     at(1, 11),
     Anna},
    {"ShiftDownExtends",
     Week,
     Res,
     at(1, 10),
     at(1, 10, 30),
     Anna,
     {K(Qt::Key_Down, Shift), K(Qt::Key_Down, Shift)},
     at(1, 10),
     at(1, 11, 30),
     Anna},
    {"ShiftUpExtendsBackwards",
     Week,
     Res,
     at(1, 10),
     at(1, 10, 30),
     Carl,
     {K(Qt::Key_Up, Shift)},
     at(1, 9, 30),
     at(1, 10, 30),
     Carl},
    {"RightNextDay",
     Week,
     Res,
     at(1, 10),
     at(1, 10, 30),
     Anna,
     {K(Qt::Key_Right, None)},
     at(2, 10),
     at(2, 10, 30),
     Anna},
    {"RightFromSundayToNextResource",
     Week,
     Res,
     at(6, 10),
     at(6, 10, 30),
     Anna,
     {K(Qt::Key_Right, None)},
     at(0, 10),
     at(0, 10, 30),
     Carl},
    {"RightByDateToNextResource",
     Week,
     ByDate,
     at(0, 10),
     at(0, 10, 30),
     Anna,
     {K(Qt::Key_Right, None)},
     at(0, 10),
     at(0, 10, 30),
     Carl},
    {"ShiftRightByDateSkipsOtherResources",
     Week,
     ByDate,
     at(0, 10),
     at(0, 10, 30),
     Anna,
     {K(Qt::Key_Right, Shift)},
     at(0, 10),
     at(1, 10, 30),
     Anna},
    {"UpFromMidnightToAllDay",
     Week,
     Res,
     at(2, 0),
     at(2, 0, 30),
     Eva,
     {K(Qt::Key_Up, None)},
     at(2, 0),
     at(3, 0),
     Eva},
    {"CtrlRightNextWeek",
     Week,
     Res,
     at(1, 10),
     at(1, 10, 30),
     Anna,
     {K(Qt::Key_Right, Qt::ControlModifier)},
     at(8, 10),
     at(8, 10, 30),
     Anna},
    {"LeftFromMondayToPreviousWeek",
     TOvSchedulerViewKind::Day,
     Res,
     at(0, 10),
     at(0, 10, 30),
     Anna,
     {K(Qt::Key_Left, None)},
     at(-1, 10),
     at(-1, 10, 30),
     Anna},
    {"MonthDownAWeek",
     TOvSchedulerViewKind::Month,
     Res,
     Day0.addDays(1),
     Day0.addDays(2),
     Anna,
     {K(Qt::Key_Down, None)},
     Day0.addDays(8),
     Day0.addDays(9),
     Anna},
    {"MonthShiftRightExtendsDays",
     TOvSchedulerViewKind::Month,
     Res,
     Day0.addDays(1),
     Day0.addDays(2),
     Carl,
     {K(Qt::Key_Right, Shift), K(Qt::Key_Right, Shift)},
     Day0.addDays(1),
     Day0.addDays(4),
     Carl},
    {"MonthIntoNextMonth",
     TOvSchedulerViewKind::Month,
     Res,
     QDateTime(QDate(2024, 3, 31), QTime(0, 0)),
     QDateTime(QDate(2024, 4, 1), QTime(0, 0)),
     Anna,
     {K(Qt::Key_Down, None)},
     QDateTime(QDate(2024, 4, 7), QTime(0, 0)),
     QDateTime(QDate(2024, 4, 8), QTime(0, 0)),
     Anna},
    {"YearDownAMonth",
     TOvSchedulerViewKind::Year,
     Res,
     Day0,
     Day0.addDays(1),
     Anna,
     {K(Qt::Key_Down, None)},
     Day0.addMonths(1),
     Day0.addMonths(1).addDays(1),
     Anna},
    {"TimeGridRightADay",
     TOvSchedulerViewKind::TimeGrid,
     Res,
     Day0,
     Day0.addDays(1),
     Anna,
     {K(Qt::Key_Right, Shift)},
     Day0,
     Day0.addDays(2),
     Anna},
    {"TimeGridDownNextResource",
     TOvSchedulerViewKind::TimeGrid,
     Res,
     Day0,
     Day0.addDays(1),
     Anna,
     {K(Qt::Key_Down, None)},
     Day0,
     Day0.addDays(1),
     Carl},
};

INSTANTIATE_TEST_SUITE_P(Cases, SchedulerKeyboardUiTest, testing::ValuesIn(KeyCases),
                         [](const testing::TestParamInfo<TKeyCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(SchedulerViewUiTest, EnterOpensTheSelectionAndTabWalksThroughEvents)
{
    model.setEvents({timed(1, at(2, 14), 60, {Anna}), timed(2, at(1, 9), 60, {Carl})});
    QSignalSpy empty(&view, &TOvSchedulerView::emptyAreaDoubleClicked);
    QSignalSpy opened(&view, &TOvSchedulerView::eventDoubleClicked);
    view.setFocus();
    view.setSelection(at(0, 10), at(0, 11), Eva);
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(empty.count(), 1);
    EXPECT_EQ(empty.first().at(0).toDateTime(), at(0, 10));
    EXPECT_EQ(empty.first().at(1).toDateTime(), at(0, 11));
    EXPECT_EQ(empty.first().at(2).toLongLong(), Eva);

    QTest::keyClick(&view, Qt::Key_Tab); // the earliest event first
    ASSERT_EQ(view.selectedEvents().size(), 1);
    EXPECT_EQ(view.selectedEvents().first().row, 1);
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(view.selectedEvents().first().row, 0);
    QTest::keyClick(&view, Qt::Key_Enter);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().at(0).toInt(), 0);
}

// ---- mouse ------------------------------------------------------------------------------------

TEST_F(SchedulerViewUiTest, DraggingOverEmptyCellsSelectsTheRange)
{
    QSignalSpy changed(&view, &TOvSchedulerView::selectionChanged);
    drag(cell(at(3, 9), Carl), cell(at(3, 10, 30), Carl));
    EXPECT_EQ(view.selectionStart(), at(3, 9));
    EXPECT_EQ(view.selectionFinish(), at(3, 11));
    EXPECT_EQ(view.selectedResourceId(), Carl);
    EXPECT_FALSE(view.selectionIsAllDay());
    EXPECT_GE(changed.count(), 2);
}

struct TDragCase
{
    const char *name;
    TOvSchedulerEvent event;
    // Where to grab it: 0 middle, -1 top edge, 1 bottom edge.
    int grip;
    QDateTime targetCell;
    qint64 targetResource;
    bool resized;
    QDateTime newStart;
    QDateTime newFinish;
    QList<qint64> newResources;
};

class SchedulerDragUiTest : public SchedulerViewUiTest, public testing::WithParamInterface<TDragCase>
{
};

TEST_P(SchedulerDragUiTest, MoveAndResizeGiveTheNewStartFinishAndResource)
{
    const TDragCase &c = GetParam();
    model.setEvents({c.event});
    QSignalSpy moved(&view, &TOvSchedulerView::eventMoved);
    QSignalSpy resized(&view, &TOvSchedulerView::eventResized);
    const QRect r = eventRect(0);
    const QPoint grab = c.grip == 0 ? QPoint(r.center().x(), r.top() + r.height() / 4)
                                    : QPoint(r.center().x(), c.grip < 0 ? r.top() + 1 : r.bottom() - 1);
    // The grab point's own cell, and the target cell: the event moves by their distance.
    const TOvSchedulerHit pressed = view.hitTest(grab);
    QPoint target = cell(c.targetCell, c.targetResource);
    target.setY(target.y() + (grab.y() - cell(pressed.time, pressed.resourceId).y()));
    if (c.grip != 0)
        target = cell(c.targetCell, c.targetResource);
    drag(grab, target);

    QSignalSpy &spy = c.resized ? resized : moved;
    EXPECT_EQ((c.resized ? moved : resized).count(), 0);
    ASSERT_EQ(spy.count(), 1);
    const auto change = spy.first().at(0).value<TOvSchedulerEventChange>();
    EXPECT_EQ(change.id, c.event.id);
    EXPECT_EQ(change.oldStart, c.event.start);
    EXPECT_EQ(change.oldFinish, c.event.finish);
    EXPECT_EQ(change.oldResourceIds, c.event.resourceIds);
    EXPECT_EQ(change.newStart, c.newStart);
    EXPECT_EQ(change.newFinish, c.newFinish);
    EXPECT_EQ(change.newResourceIds, c.newResources);
    EXPECT_EQ(model.event(0).start, c.newStart);
    EXPECT_EQ(model.event(0).finish, c.newFinish);
    EXPECT_EQ(model.event(0).resourceIds, c.newResources);
}

const TDragCase DragCases[] = {
    {"MoveLater", timed(1, at(1, 10), 60, {Anna}), 0, at(1, 11), Anna, false, at(1, 11), at(1, 12), {Anna}},
    {"MoveToAnotherDay",
     timed(1, at(1, 10), 60, {Anna}),
     0,
     at(3, 9),
     Anna,
     false,
     at(3, 9),
     at(3, 10),
     {Anna}},
    {"MoveToAnotherResource",
     timed(1, at(1, 10), 60, {Anna}),
     0,
     at(1, 10),
     Carl,
     false,
     at(1, 10),
     at(1, 11),
     {Carl}},
    {"SharedEventChangesOnlyTheDraggedResource",
     timed(1, at(1, 10), 60, {Anna, Eva}),
     0,
     at(2, 10),
     Carl,
     false,
     at(2, 10),
     at(2, 11),
     {Carl, Eva}},
    {"OntoAResourceAlreadyAssigned",
     timed(1, at(1, 10), 60, {Anna, Eva}),
     0,
     at(1, 10),
     Eva,
     false,
     at(1, 10),
     at(1, 11),
     {Eva}},
    {"MoveSnapsToTheScale",
     timed(1, at(1, 10, 10), 60, {Anna}),
     0,
     at(1, 11),
     Anna,
     false,
     at(1, 11),
     at(1, 12),
     {Anna}},
    {"ResizeFinish",
     timed(1, at(1, 10), 60, {Anna}),
     1,
     at(1, 12),
     Anna,
     true,
     at(1, 10),
     at(1, 12, 30),
     {Anna}},
    {"ResizeFinishAboveStartKeepsOneSlot",
     timed(1, at(1, 10), 60, {Anna}),
     1,
     at(1, 8),
     Anna,
     true,
     at(1, 10),
     at(1, 10, 30),
     {Anna}},
    {"ResizeStart", timed(1, at(1, 10), 60, {Anna}), -1, at(1, 9), Anna, true, at(1, 9), at(1, 11), {Anna}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SchedulerDragUiTest, testing::ValuesIn(DragCases),
                         [](const testing::TestParamInfo<TDragCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(SchedulerViewUiTest, MovingAnOccurrenceChangesTheSeriesTimeNotItsDays)
{
    TOvSchedulerEvent series = timed(1, QDateTime(QDate(2024, 2, 5), QTime(10, 0)), 60, {Anna});
    series.recurrence = TOvCalendarRecurrence{};
    series.recurrence->dayType = 1; // every day
    model.setEvents({series});
    QSignalSpy moved(&view, &TOvSchedulerView::eventMoved);
    const int tuesday = int(QDate(2024, 2, 5).daysTo(Monday.addDays(1)));
    const QRect r = eventRect(0, tuesday);
    const QPoint from(r.center().x(), r.top() + r.height() / 4); // in the 10:00 cell
    const QPoint to = cell(at(3, 11), Anna) + QPoint(0, from.y() - cell(at(1, 10), Anna).y());
    drag(from, to);
    ASSERT_EQ(moved.count(), 1);
    const auto change = moved.first().at(0).value<TOvSchedulerEventChange>();
    EXPECT_EQ(change.occurrenceIndex, tuesday);
    EXPECT_EQ(change.newStart, QDateTime(QDate(2024, 2, 5), QTime(11, 0)));
    EXPECT_EQ(change.newFinish, QDateTime(QDate(2024, 2, 5), QTime(12, 0)));
}

TEST_F(SchedulerViewUiTest, MonthViewMovesWholeDaysAndKeepsTheTime)
{
    view.setViewKind(TOvSchedulerViewKind::Month);
    model.setEvents({timed(1, at(1, 10, 15), 45, {Carl})});
    QSignalSpy moved(&view, &TOvSchedulerView::eventMoved);
    const QRect r = eventRect(0);
    const QPoint target = cell(QDateTime(Monday.addDays(9), QTime(0, 0)), Carl, TOvSchedulerHit::AllDayCell);
    drag(r.center(),
         QPoint(target.x() + 6,
                target.y() + r.center().y() -
                    cell(QDateTime(Monday.addDays(1), QTime(0, 0)), Carl, TOvSchedulerHit::AllDayCell).y()));
    ASSERT_EQ(moved.count(), 1);
    const auto change = moved.first().at(0).value<TOvSchedulerEventChange>();
    EXPECT_EQ(change.newStart, at(9, 10, 15));
    EXPECT_EQ(change.newFinish, at(9, 11));
}

TEST_F(SchedulerViewUiTest, DoubleClicksAndContextMenusNameWhatIsUnderThePointer)
{
    model.setEvents({timed(1, at(0, 10), 60, {Anna})});
    QSignalSpy opened(&view, &TOvSchedulerView::eventDoubleClicked);
    QSignalSpy empty(&view, &TOvSchedulerView::emptyAreaDoubleClicked);
    QSignalSpy eventMenu(&view, &TOvSchedulerView::eventContextMenuRequested);
    QSignalSpy emptyMenu(&view, &TOvSchedulerView::emptyAreaContextMenuRequested);
    QSignalSpy rulerMenu(&view, &TOvSchedulerView::timeRulerContextMenuRequested);
    const QPoint onEvent = eventRect(0).center();
    QTest::mouseDClick(port(), Qt::LeftButton, {}, onEvent);
    ASSERT_EQ(opened.count(), 1);
    const QPoint free = cell(at(4, 9), Eva);
    QTest::mouseClick(port(), Qt::LeftButton, {}, free);
    QTest::mouseDClick(port(), Qt::LeftButton, {}, free);
    ASSERT_EQ(empty.count(), 1);
    EXPECT_EQ(empty.first().at(0).toDateTime(), at(4, 9));
    EXPECT_EQ(empty.first().at(2).toLongLong(), Eva);

    const auto menuAt = [&](QPoint p) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, port()->mapToGlobal(p));
        QApplication::sendEvent(port(), &e);
    };
    menuAt(onEvent);
    menuAt(free);
    menuAt(QPoint(3, free.y()));
    ASSERT_EQ(eventMenu.count(), 1);
    ASSERT_EQ(emptyMenu.count(), 1);
    ASSERT_EQ(rulerMenu.count(), 1);
    EXPECT_EQ(eventMenu.first().at(0).value<TOvSchedulerHit>().row, 0);
    EXPECT_EQ(emptyMenu.first().at(0).value<TOvSchedulerHit>().time, at(4, 9));
}

// ---- the navigator ----------------------------------------------------------------------------

TEST_F(SchedulerViewUiTest, NavigatorSelectionDrivesTheView)
{
    TOvDateNavigator navigator;
    navigator.setFirstMonth(QDate(2024, 3, 1));
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    view.setDateNavigator(&navigator);
    QSignalSpy range(&view, &TOvSchedulerView::visibleRangeChanged);
    const auto centre = [&](QDate d) { return navigator.dayRect(d).center(); };

    // A drag over three days: those days side by side in the day view.
    QTest::mousePress(&navigator, Qt::LeftButton, {}, centre(QDate(2024, 3, 12)));
    QTest::mouseMove(&navigator, centre(QDate(2024, 3, 13)));
    QTest::mouseMove(&navigator, centre(QDate(2024, 3, 14)));
    QTest::mouseRelease(&navigator, Qt::LeftButton, {}, centre(QDate(2024, 3, 14)));
    EXPECT_EQ(view.viewKind(), TOvSchedulerViewKind::Day);
    EXPECT_EQ(view.firstVisibleDate(), QDate(2024, 3, 12));
    EXPECT_EQ(view.lastVisibleDate(), QDate(2024, 3, 14));
    EXPECT_GE(range.count(), 1);

    // A whole week: the week view.
    QTest::mouseClick(&navigator, Qt::LeftButton, {}, centre(QDate(2024, 3, 18)));
    QTest::mouseClick(&navigator, Qt::LeftButton, Qt::ShiftModifier, centre(QDate(2024, 3, 24)));
    EXPECT_EQ(view.viewKind(), TOvSchedulerViewKind::Week);
    EXPECT_EQ(view.firstVisibleDate(), QDate(2024, 3, 18));

    // Three weeks: the month view with those weeks.
    QTest::mouseClick(&navigator, Qt::LeftButton, Qt::ShiftModifier, centre(QDate(2024, 4, 7)));
    EXPECT_EQ(view.viewKind(), TOvSchedulerViewKind::Month);
    EXPECT_EQ(view.firstVisibleDate(), QDate(2024, 3, 18));
    EXPECT_EQ(view.lastVisibleDate(), QDate(2024, 4, 7));

    // One day in the week view shows its week; the navigator then shows what is in view.
    view.setViewKind(TOvSchedulerViewKind::Week);
    QTest::mouseClick(&navigator, Qt::LeftButton, {}, centre(QDate(2024, 5, 2)));
    EXPECT_EQ(view.firstVisibleDate(), QDate(2024, 4, 29));
    EXPECT_EQ(view.selectionStart().date(), QDate(2024, 5, 2));
    view.setDate(QDate(2024, 6, 12));
    EXPECT_EQ(navigator.selection().first(), QDate(2024, 6, 10));
    EXPECT_EQ(navigator.selection().last(), QDate(2024, 6, 16));
}

TEST(SchedulerNavigatorUiTest, KeyboardAndCtrlPicks)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TOvDateNavigator navigator;
    navigator.setFirstMonth(QDate(2024, 3, 1));
    navigator.setSelection(QDate(2024, 3, 5), QDate(2024, 3, 5));
    navigator.show();
    QSignalSpy picked(&navigator, &TOvDateNavigator::selectionChanged);
    QTest::keyClick(&navigator, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(navigator.selection().size(), 8);
    QTest::keyClick(&navigator, Qt::Key_Right);
    EXPECT_EQ(navigator.selection(), QList<QDate>{QDate(2024, 3, 13)});
    QTest::mouseClick(&navigator, Qt::LeftButton, Qt::ControlModifier,
                      navigator.dayRect(QDate(2024, 3, 20)).center());
    EXPECT_EQ(navigator.selection(), (QList<QDate>{QDate(2024, 3, 13), QDate(2024, 3, 20)}));
    EXPECT_EQ(picked.count(), 3);
    // Moving past the last shown month scrolls.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&navigator, Qt::Key_Down);
    EXPECT_TRUE(navigator.dayRect(navigator.selection().first()).isValid());
    EXPECT_EQ(navigator.dateAt(QPoint(-1, -1)), QDate());
    QLocale::setDefault(QLocale::c());
}

// ---- extremes ---------------------------------------------------------------------------------

TEST_F(SchedulerViewUiTest, ExtremeEventsAreDrawnInEveryView)
{
    TOvSchedulerEvent zero = timed(1, QDateTime(QDate(9999, 12, 29), QTime(12, 0)), 0, {Anna}, "zero");
    TOvSchedulerEvent years = timed(2, QDateTime(QDate(1990, 1, 1), QTime(0, 0)), 0, {Anna}, "years");
    years.finish = QDateTime(QDate(9999, 12, 31), QTime(23, 0));
    TOvSchedulerEvent daily = timed(3, QDateTime(QDate(1950, 1, 1), QTime(8, 0)), 30, {Carl}, "daily");
    daily.recurrence = TOvCalendarRecurrence{};
    daily.recurrence->dayType = 1;
    model.setEvents({zero, years, daily});
    const TOvSchedulerViewKind kinds[] = {TOvSchedulerViewKind::Day, TOvSchedulerViewKind::Week,
                                          TOvSchedulerViewKind::Month, TOvSchedulerViewKind::Year,
                                          TOvSchedulerViewKind::TimeGrid};
    for (const TOvSchedulerViewKind kind : kinds) {
        view.setViewKind(kind);
        view.setDate(QDate(9999, 12, 29));
        QPixmap pixmap(port()->size());
        port()->render(&pixmap);
        const TOvSchedulerTable table = view.visibleEventsTable();
        EXPECT_GE(table.rows.size(), 2) << int(kind);
        QTest::keyClick(&view, Qt::Key_Right, Qt::ControlModifier); // past the last day: nothing breaks
    }
    view.setViewKind(TOvSchedulerViewKind::Week);
    view.setDate(QDate(9999, 12, 29));
    EXPECT_EQ(view.eventRects(0).size(), 1);
}

} // namespace

namespace {

struct TRangeCase
{
    const char *name;
    TOvSchedulerViewKind kind;
    TOvTimeGridUnit major;
    TOvTimeGridUnit minor;
    QDate date;
    bool allDaySelection;
};

class SchedulerRangeUiTest : public SchedulerViewUiTest, public testing::WithParamInterface<TRangeCase>
{
};

// Each view shows its day and tells whether its cells are whole days, which decides whether a new
// item made from the selection is an all-day one.
TEST_P(SchedulerRangeUiTest, ShowsTheDayAndKnowsItsCells)
{
    const TRangeCase &c = GetParam();
    QSignalSpy range(&view, &TOvSchedulerView::visibleRangeChanged);
    view.setViewKind(c.kind);
    view.setTimeGridUnits(c.major, c.minor);
    view.setDate(c.date);
    EXPECT_LE(view.firstVisibleDate(), c.date);
    EXPECT_GE(view.lastVisibleDate(), c.date);
    EXPECT_GE(range.count(), 1);
    view.setSelection(QDateTime(c.date, QTime(0, 0)), QDateTime(c.date, QTime(0, 0)).addSecs(3600), Carl);
    EXPECT_EQ(view.selectionIsAllDay(), c.allDaySelection);
    EXPECT_EQ(view.selectionStart(), QDateTime(c.date, QTime(0, 0)));
    EXPECT_EQ(view.selectedResourceId(), Carl);
}

const TRangeCase RangeCases[] = {
    {"Day", TOvSchedulerViewKind::Day, TOvTimeGridUnit::Month, TOvTimeGridUnit::Day, QDate(2024, 3, 6),
     false},
    {"Week", TOvSchedulerViewKind::Week, TOvTimeGridUnit::Month, TOvTimeGridUnit::Day, QDate(2024, 3, 17),
     false},
    {"Month", TOvSchedulerViewKind::Month, TOvTimeGridUnit::Month, TOvTimeGridUnit::Day, QDate(2024, 2, 29),
     true},
    {"Year", TOvSchedulerViewKind::Year, TOvTimeGridUnit::Month, TOvTimeGridUnit::Day, QDate(2025, 12, 31),
     true},
    {"GridOfDaysLateInTheMonth", TOvSchedulerViewKind::TimeGrid, TOvTimeGridUnit::Month, TOvTimeGridUnit::Day,
     QDate(2024, 3, 29), true},
    {"GridOfHours", TOvSchedulerViewKind::TimeGrid, TOvTimeGridUnit::Day, TOvTimeGridUnit::Hour,
     QDate(2024, 3, 6), false},
    {"GridOfMonthsLateInTheYear", TOvSchedulerViewKind::TimeGrid, TOvTimeGridUnit::Year,
     TOvTimeGridUnit::Month, QDate(2024, 11, 20), true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SchedulerRangeUiTest, testing::ValuesIn(RangeCases),
                         [](const testing::TestParamInfo<TRangeCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(SchedulerViewUiTest, AnOwnerPutsARefusedMoveBack)
{
    const TOvSchedulerEvent event = timed(1, at(1, 10), 60, {Anna});
    model.setEvents({event});
    const QRect before = eventRect(0);
    // The owner refuses every move and restores what the change reports.
    QObject::connect(&view, &TOvSchedulerView::eventMoved, &model,
                     [this](const TOvSchedulerEventChange &change) {
                         TOvSchedulerEvent old = model.event(change.row);
                         old.start = change.oldStart;
                         old.finish = change.oldFinish;
                         old.resourceIds = change.oldResourceIds;
                         model.setEvent(change.row, old);
                     });
    const QPoint grab(before.center().x(), before.top() + before.height() / 4);
    drag(grab, cell(at(2, 13), Carl));
    EXPECT_EQ(model.event(0), event);
    EXPECT_EQ(eventRect(0), before);
}

TEST_F(SchedulerViewUiTest, ChangingTheScaleKeepsTheTimeAtTheTop)
{
    view.setTimeScale(30);
    view.verticalScrollBar()->setValue(0);
    const auto topTime = [&] {
        const auto p = find([](const TOvSchedulerHit &h) { return h.kind == TOvSchedulerHit::TimeRuler; }, 1);
        return p ? view.hitTest(*p).time.time() : QTime();
    };
    const int row = view.verticalScrollBar()->maximum() / 4;
    view.verticalScrollBar()->setValue(row);
    const QTime before = topTime();
    view.setTimeScale(10);
    EXPECT_LE(std::abs(topTime().secsTo(before)), 30 * 60);
    EXPECT_EQ(view.timeScale(), 10);
    view.setTimeScale(7); // not a scale: ignored
    EXPECT_EQ(view.timeScale(), 10);

    // The same inside an update bracket (the calendar's commands change the scale in one), where
    // the scroll bar still has the old scale's range: 08:00 stays at the top exactly.
    view.resize(1000, 400);
    view.setTimeScale(30);
    view.verticalScrollBar()->setValue(16 * view.verticalScrollBar()->singleStep());
    ASSERT_EQ(topTime(), QTime(8, 0));
    for (const int scale : {15, 5, 10, 30}) {
        view.beginUpdate();
        view.setTimeScale(scale);
        view.endUpdate();
        EXPECT_EQ(topTime(), QTime(8, 0)) << scale;
    }
}

} // namespace

namespace {

TOvSchedulerEvent allDay(qint64 id, QDate first, int days, QList<qint64> resources)
{
    TOvSchedulerEvent e;
    e.id = id;
    e.allDay = true;
    e.start = QDateTime(first, QTime(0, 0));
    e.finish = QDateTime(first.addDays(days), QTime(0, 0));
    e.resourceIds = std::move(resources);
    return e;
}

TEST_F(SchedulerViewUiTest, AllDayEventsMoveAndStretchByDays)
{
    model.setEvents({allDay(1, Monday, 2, {Anna})});
    QSignalSpy moved(&view, &TOvSchedulerView::eventMoved);
    QSignalSpy resized(&view, &TOvSchedulerView::eventResized);
    const auto dayCell = [&](int day, qint64 resource) {
        return cell(QDateTime(Monday.addDays(day), QTime(0, 0)), resource, TOvSchedulerHit::AllDayCell);
    };
    QRect r = eventRect(0);
    // Grab the first day of the bar and drop it on Thursday of Carl's block.
    const QPoint grab(r.left() + 12, r.center().y());
    drag(grab, QPoint(dayCell(3, Carl).x() + 8, grab.y()));
    ASSERT_EQ(moved.count(), 1);
    auto change = moved.first().at(0).value<TOvSchedulerEventChange>();
    EXPECT_EQ(change.newStart, QDateTime(Monday.addDays(3), QTime(0, 0)));
    EXPECT_EQ(change.newFinish, QDateTime(Monday.addDays(5), QTime(0, 0)));
    EXPECT_EQ(change.newResourceIds, QList<qint64>{Carl});

    // Stretch its end from Friday to Sunday.
    r = eventRect(0);
    drag(QPoint(r.right() - 1, r.center().y()), QPoint(dayCell(6, Carl).x() + 8, r.center().y()));
    ASSERT_EQ(resized.count(), 1);
    change = resized.first().at(0).value<TOvSchedulerEventChange>();
    EXPECT_EQ(change.newStart, QDateTime(Monday.addDays(3), QTime(0, 0)));
    EXPECT_EQ(change.newFinish, QDateTime(Monday.addDays(7), QTime(0, 0)));
}

} // namespace

namespace {

// ---- where a view opens -----------------------------------------------------------------------

// The time at the top of a shown view's body (read from the time ruler).
QTime topOfBody(TOvSchedulerView &view)
{
    for (int y = 0; y < view.viewport()->height(); ++y) {
        const TOvSchedulerHit hit = view.hitTest(QPoint(3, y));
        if (hit.kind == TOvSchedulerHit::TimeRuler)
            return hit.time.time();
    }
    return {};
}

struct TFirstHoursCase
{
    const char *name;
    QList<TOvSchedulerEvent> events;
    bool eventsArriveLater; // the view opens empty and the events come after
    QTime top;
};

class SchedulerFirstHoursUiTest : public testing::TestWithParam<TFirstHoursCase>
{
};

TEST_P(SchedulerFirstHoursUiTest, TimeViewsOpenAtTheWorkingHoursOrTheFirstEvent)
{
    const TFirstHoursCase &c = GetParam();
    TOvSchedulerModel model;
    model.setResources({{Anna, QStringLiteral("Anna"), {}}});
    if (!c.eventsArriveLater)
        model.setEvents(c.events);
    TOvSchedulerView view;
    view.resize(1000, 500);
    view.setModel(&model);
    view.setDate(Monday);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    if (c.eventsArriveLater)
        model.setEvents(c.events);
    EXPECT_EQ(topOfBody(view), c.top);

    // Once the user has scrolled, new events leave the place alone; another view kind and back
    // opens at the first hours again.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    const QTime scrolled = topOfBody(view);
    model.setEvents(c.events);
    EXPECT_EQ(topOfBody(view), scrolled);
    view.setViewKind(TOvSchedulerViewKind::Month);
    view.setViewKind(TOvSchedulerViewKind::Week);
    EXPECT_EQ(topOfBody(view), c.top);
}

TOvSchedulerEvent allDayEvent(QDate day)
{
    TOvSchedulerEvent e = timed(3, QDateTime(day, QTime(0, 0)), 24 * 60, {Anna});
    e.allDay = true;
    return e;
}

const TFirstHoursCase FirstHoursCases[] = {
    {"NoEvents", {}, false, QTime(8, 0)},
    {"EarlyEvent", {timed(1, at(2, 6, 30), 60, {Anna}), timed(2, at(1, 9), 60, {Anna})}, false, QTime(6, 0)},
    {"EventsInTheWorkingHours", {timed(1, at(2, 10), 60, {Anna})}, false, QTime(8, 0)},
    {"AllDayEventsOnly", {allDayEvent(Monday)}, false, QTime(8, 0)},
    {"EarlyEventArrivesLater", {timed(1, at(3, 5, 15), 30, {Anna})}, true, QTime(5, 0)},
    {"EventOfAnotherWeek", {timed(1, at(7, 4), 30, {Anna})}, false, QTime(8, 0)},
};
INSTANTIATE_TEST_SUITE_P(Cases, SchedulerFirstHoursUiTest, testing::ValuesIn(FirstHoursCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SchedulerViewUiTest, TheTimeGridAndTheYearViewOpenAtTheViewsDate)
{
    view.resize(1000, 400);
    view.setDate(Monday.addDays(24)); // 28 March, late in a month that the grid starts with
    view.setViewKind(TOvSchedulerViewKind::TimeGrid);
    EXPECT_LE(view.firstVisibleDate(), Monday.addDays(24));
    EXPECT_GE(view.lastVisibleDate(), Monday.addDays(24));

    view.setViewKind(TOvSchedulerViewKind::Year);
    view.setDate(QDate(2024, 12, 10));
    const auto december = find([](const TOvSchedulerHit &h) {
        return h.kind == TOvSchedulerHit::AllDayCell && h.time.date().month() == 12;
    });
    EXPECT_TRUE(december.has_value());
}

TEST_F(SchedulerViewUiTest, FittingPagesThroughResourcesTooNarrowForTheirDays)
{
    // Three resources' weeks do not fit 1200 pixels readably; their days do.
    view.setFitResources(true);
    const QList<qint64> page = view.visibleResourceIds();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_LT(page.size(), 3);
    EXPECT_EQ(page.first(), Anna);
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    EXPECT_EQ(view.visibleResourceIds().last(), Eva);

    // The day view shows them all, and the week comes back at the page it had.
    const qint64 first = view.visibleResourceIds().first();
    view.setViewKind(TOvSchedulerViewKind::Day);
    EXPECT_EQ(view.visibleResourceIds(), (QList<qint64>{Anna, Carl, Eva}));
    view.setViewKind(TOvSchedulerViewKind::Week);
    EXPECT_EQ(view.visibleResourceIds().first(), first);

    view.setFitResources(false);
    EXPECT_EQ(view.visibleResourceIds().size(), 3);
}

TEST_F(SchedulerViewUiTest, TheScrollBarStandsAtThePageOfResourcesInView)
{
    view.setFitResources(true);
    QScrollBar *bar = view.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    view.setFirstResource(bar->maximum());
    const QList<qint64> last = view.visibleResourceIds();
    EXPECT_EQ(last.last(), Eva);
    EXPECT_EQ(bar->value(), bar->maximum());
    // A new view kind or date keeps the page, and the bar with it.
    view.setViewKind(TOvSchedulerViewKind::Day);
    view.setViewKind(TOvSchedulerViewKind::Week);
    view.setDate(Monday.addDays(7));
    EXPECT_EQ(view.visibleResourceIds(), last);
    EXPECT_EQ(bar->value(), bar->maximum());
    // One step back shows the page before.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(view.visibleResourceIds().first(), Anna);
    EXPECT_EQ(bar->value(), 0);
}

struct TNavigatorSizeCase
{
    const char *name;
    bool fullWidth;
    bool fullHeight;
    int months;
};

class SchedulerNavigatorSizeUiTest : public testing::TestWithParam<TNavigatorSizeCase>
{
};

TEST_P(SchedulerNavigatorSizeUiTest, ShowsTheMonthsThatFitAndDrawsNoneCut)
{
    const TNavigatorSizeCase &c = GetParam();
    TOvDateNavigator navigator;
    navigator.setFirstMonth(QDate(2024, 3, 1));
    const QSize full = navigator.sizeHint();
    const QSize least = navigator.minimumSizeHint();
    EXPECT_LT(least.height(), full.height());
    navigator.resize(c.fullWidth ? full.width() : least.width(),
                     c.fullHeight ? full.height() : least.height());
    navigator.show();
    int shown = 0;
    for (int m = 0; m < 4; ++m) {
        const QRect r = navigator.dayRect(QDate(2024, 3 + m, 15));
        if (r.isEmpty())
            continue;
        ++shown;
        EXPECT_TRUE(navigator.rect().contains(r)) << m;
    }
    EXPECT_EQ(shown, c.months);
    // A pick beyond the months shown scrolls it into view.
    navigator.setSelection(QDate(2024, 9, 2), QDate(2024, 9, 2));
    EXPECT_TRUE(navigator.rect().contains(navigator.dayRect(QDate(2024, 9, 2))));
}

const TNavigatorSizeCase NavigatorSizeCases[] = {
    {"Full", true, true, 4},
    {"Short", true, false, 2},
    {"Narrow", false, true, 2},
    {"Least", false, false, 1},
};
INSTANTIATE_TEST_SUITE_P(Sizes, SchedulerNavigatorSizeUiTest, testing::ValuesIn(NavigatorSizeCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST_F(SchedulerViewUiTest, ABusyMonthOfTheYearViewKeepsItsBarsReadable)
{
    QList<TOvSchedulerEvent> events;
    for (int i = 0; i < 4; ++i)
        events << timed(10 + i, at(1, 9 + i), 30, {Carl});
    model.setEvents(events);
    view.setViewKind(TOvSchedulerViewKind::Year);
    view.setDate(Monday);
    for (int row = 0; row < 4; ++row) {
        const QList<QRect> rects = view.eventRects(row);
        ASSERT_EQ(rects.size(), 1) << row;
        EXPECT_GE(rects.first().height(), view.fontMetrics().height()) << row;
    }
    // They stand one below the other, in Carl's band of that month only.
    EXPECT_LT(view.eventRects(0).first().bottom(), view.eventRects(1).first().top() + 1);
}

} // namespace

namespace {

TEST_F(SchedulerViewUiTest, TheNavigatorKeepsItsMonthsWhenTheYearViewSelectsTheYear)
{
    TOvDateNavigator navigator;
    navigator.resize(navigator.sizeHint());
    view.setDateNavigator(&navigator);
    view.setDate(QDate(2024, 11, 20));
    ASSERT_TRUE(navigator.dayRect(QDate(2024, 11, 20)).isValid());
    view.setViewKind(TOvSchedulerViewKind::Year);
    EXPECT_EQ(navigator.selection().first(), QDate(2024, 1, 1));
    EXPECT_EQ(navigator.selection().last(), QDate(2024, 12, 31));
    // November stays in sight instead of the middle of the year.
    EXPECT_TRUE(navigator.dayRect(QDate(2024, 11, 20)).isValid());
    // Another year shows its first months.
    view.setDate(QDate(2026, 3, 1));
    EXPECT_TRUE(navigator.dayRect(QDate(2026, 1, 15)).isValid());
}

} // namespace

namespace {

TEST_F(SchedulerViewUiTest, TheMoreMarkOfABusyDayOpensThatDay)
{
    QList<TOvSchedulerEvent> events;
    for (int i = 0; i < 12; ++i)
        events << timed(20 + i, at(2, 8 + i), 30, {Anna});
    model.setEvents(events);
    view.setGrouping(TOvSchedulerGrouping::None);
    view.resize(1000, 400);
    view.setViewKind(TOvSchedulerViewKind::Month);
    view.setDate(Monday);
    const QDate busy = Monday.addDays(2);
    // The top right corner of the busy day's cell, where the mark stands beside its number.
    int top = port()->height(), right = 0;
    for (int x = 1; x < port()->width(); x += 2)
        for (int y = 1; y < port()->height(); y += 2) {
            const TOvSchedulerHit hit = view.hitTest(QPoint(x, y));
            if (hit.kind == TOvSchedulerHit::AllDayCell && hit.time.date() == busy) {
                top = std::min(top, y);
                right = std::max(right, x);
            }
        }
    ASSERT_GT(right, 0);
    QTest::mouseClick(port(), Qt::LeftButton, {},
                      QPoint(right - 8, top + view.fontMetrics().height() / 2 + 1));
    EXPECT_EQ(view.viewKind(), TOvSchedulerViewKind::Day);
    EXPECT_EQ(view.firstVisibleDate(), busy);
    EXPECT_EQ(view.lastVisibleDate(), busy);
    EXPECT_EQ(view.eventRects(0).size(), 1);
}

} // namespace
