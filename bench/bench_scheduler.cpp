// Painting the scheduler's week view with 500 events in view beside painting the same week
// empty, and the relayout after the events are replaced beside that of an empty model. With
// --screenshots DIR the program shows every view with a few dozen events and saves pictures.
#include "bench/OvBenchRatio.h"
#include "shared/OvLocalTimeZone.h"
#include "widgets/scheduler/OvDateNavigator.h"
#include "widgets/scheduler/OvSchedulerModel.h"
#include "widgets/scheduler/OvSchedulerView.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const QDate WeekStart(2026, 12, 21); // a Monday

QList<TOvSchedulerResource> resources()
{
    return {{11, QStringLiteral("Anna Berg"), {}},
            {12, QStringLiteral("Carl Dahl"), {}},
            {13, QStringLiteral("Eva Frost"), {}}};
}

// `count` timed events spread over the week's working hours and the three resources.
QList<TOvSchedulerEvent> manyEvents(int count)
{
    QRandomGenerator random(42);
    QList<TOvSchedulerEvent> events;
    for (int i = 0; i < count; ++i) {
        TOvSchedulerEvent e;
        e.id = 1000 + i;
        const QDate day = WeekStart.addDays(random.bounded(7));
        e.start = QDateTime(day, QTime(7 + random.bounded(11), random.bounded(4) * 15));
        e.finish = e.start.addSecs(60 * (15 + random.bounded(8) * 15));
        e.caption = QStringLiteral("Event %1").arg(i);
        e.resourceIds = {11 + random.bounded(3)};
        events << e;
    }
    return events;
}

TOvCalendarRecurrence record(int kind, int dayType, int periodicity, int occurDays = 0, int dayNumber = 1)
{
    TOvCalendarRecurrence r;
    r.recurrence = kind;
    r.dayType = dayType;
    r.periodicity = periodicity;
    r.occurDays = occurDays;
    r.dayNumber = dayNumber;
    return r;
}

// A few dozen events such as a team has: overlaps, all-day and multi-day ones, series.
QList<TOvSchedulerEvent> sampleEvents()
{
    QList<TOvSchedulerEvent> events;
    qint64 id = 1;
    const auto add = [&](QDate day, QTime from, int minutes, const QString &caption, QList<qint64> res,
                         bool allDay = false, int days = 1) {
        TOvSchedulerEvent e;
        e.id = id++;
        e.caption = caption;
        e.resourceIds = std::move(res);
        e.allDay = allDay;
        if (allDay) {
            e.start = QDateTime(day, QTime(0, 0));
            e.finish = QDateTime(day.addDays(days), QTime(0, 0));
        } else {
            e.start = QDateTime(day, from);
            e.finish = e.start.addSecs(minutes * 60);
        }
        events << e;
        return qsizetype(events.size() - 1);
    };
    const QDate mon = WeekStart;
    add(mon, QTime(9, 0), 60, QStringLiteral("Sprint planning"), {11, 12, 13});
    add(mon, QTime(9, 30), 90, QStringLiteral("Customer call: Nordwind"), {11});
    add(mon, QTime(10, 0), 45, QStringLiteral("Review pull requests"), {11});
    add(mon, QTime(13, 0), 120, QStringLiteral("Write release notes"), {12});
    add(mon, QTime(14, 0), 60, QStringLiteral("Budget 2027"), {13});
    add(mon, {}, 0, QStringLiteral("Trade fair Hamburg"), {13}, true, 3);
    add(mon.addDays(1), QTime(8, 30), 30, QStringLiteral("Dentist"), {12});
    add(mon.addDays(1), QTime(11, 0), 60, QStringLiteral("Interview: backend developer"), {11, 12});
    add(mon.addDays(1), QTime(11, 30), 60, QStringLiteral("Lunch with Lisa"), {11});
    add(mon.addDays(1), QTime(11, 30), 30, QStringLiteral("Quick sync"), {11});
    add(mon.addDays(1), QTime(15, 0), 150, QStringLiteral("Workshop: new onboarding"), {11, 12, 13});
    add(mon.addDays(2), QTime(10, 0), 60, QStringLiteral("Design review"), {12, 13});
    add(mon.addDays(2), QTime(10, 0), 0, QStringLiteral("Deadline: offer"), {12});
    add(mon.addDays(2), QTime(16, 0), 90, QStringLiteral("Prepare demo"), {11});
    add(mon.addDays(2), {}, 0, QStringLiteral("Server maintenance"), {12}, true);
    add(mon.addDays(3), {}, 0, QStringLiteral("Christmas Eve"), {11, 12, 13}, true);
    add(mon.addDays(3), QTime(9, 0), 180, QStringLiteral("Inventory"), {13});
    add(mon.addDays(3), QTime(10, 0), 60, QStringLiteral("Phone support"), {13});
    add(mon.addDays(3), QTime(10, 30), 60, QStringLiteral("Order supplies"), {13});
    add(mon.addDays(4), {}, 0, QStringLiteral("Holiday"), {11, 12, 13}, true, 2);
    add(mon.addDays(4), QTime(20, 0), 300, QStringLiteral("Night deployment"), {12});
    add(mon.addDays(5), QTime(10, 0), 120, QStringLiteral("Weekend on call"), {12});
    add(mon.addDays(6), QTime(18, 0), 60, QStringLiteral("Plan next week"), {11});
    add(mon.addDays(7), QTime(9, 0), 60, QStringLiteral("Kick-off 2027"), {11, 12, 13});
    add(mon.addDays(9), {}, 0, QStringLiteral("Annual report"), {11}, true, 4);
    add(mon.addDays(-5), QTime(14, 0), 60, QStringLiteral("Retrospective"), {11, 12});
    add(mon.addDays(15), QTime(9, 0), 480, QStringLiteral("Training"), {13});
    add(mon.addDays(-12), {}, 0, QStringLiteral("Company party"), {11, 12, 13}, true);
    // Series.
    events[add(mon.addDays(-14), QTime(9, 15), 15, QStringLiteral("Stand-up"), {11, 12, 13})].recurrence =
        record(TOvCalendarRecurrence::Daily, 2, 1);
    events[add(mon.addDays(-7), QTime(12, 0), 60, QStringLiteral("Team lunch"), {12})].recurrence =
        record(TOvCalendarRecurrence::Weekly, 1, 1, 1 << 4);
    events[add(mon.addDays(-30), QTime(16, 0), 60, QStringLiteral("Monthly report"), {13})].recurrence =
        record(TOvCalendarRecurrence::Monthly, 0, 1, 0, 22);
    events[add(mon.addDays(-21), QTime(8, 0), 30, QStringLiteral("Backup check"), {12})].recurrence =
        record(TOvCalendarRecurrence::Weekly, 1, 1, (1 << 1) | (1 << 3));
    for (auto &e : events) {
        if (e.caption.startsWith(QStringLiteral("Deadline")))
            e.pictures = {0};
        if (e.caption.startsWith(QStringLiteral("Customer")))
            e.pictures = {1};
    }
    return events;
}

struct TFixture
{
    TOvSchedulerModel model;
    TOvSchedulerView view;
    QImage image;

    explicit TFixture(int events)
    {
        model.setResources(resources());
        model.setEvents(manyEvents(events));
        view.resize(1400, 900);
        view.setModel(&model);
        view.setViewKind(TOvSchedulerViewKind::Week);
        view.setDate(WeekStart);
        view.setTimeScale(30);
        view.setGrouping(TOvSchedulerGrouping::Resource);
        view.verticalScrollBar()->setValue(7 * 2 * view.fontMetrics().height());
        image = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    void paint()
    {
        QPainter p(&image);
        view.viewport()->render(&p);
    }
};

void paintWeek(benchmark::State &state, int events)
{
    TFixture f(events);
    for (auto _ : state)
        f.paint();
    state.counters["items"] = double(f.view.visibleEventsTable().rows.size());
}

void BM_PaintWeek500_Model(benchmark::State &state)
{
    paintWeek(state, 500);
}
void BM_PaintWeek500_Baseline(benchmark::State &state)
{
    paintWeek(state, 0);
}

void relayout(benchmark::State &state, int events)
{
    TFixture f(0);
    const QList<TOvSchedulerEvent> list = manyEvents(events);
    for (auto _ : state) {
        f.model.setEvents(list);
        f.paint();
    }
}

void BM_RefreshAndPaintWeek500_Model(benchmark::State &state)
{
    relayout(state, 500);
}
void BM_RefreshAndPaintWeek500_Baseline(benchmark::State &state)
{
    relayout(state, 0);
}

BENCHMARK(BM_PaintWeek500_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWeek500_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAndPaintWeek500_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAndPaintWeek500_Baseline)->Unit(benchmark::kMillisecond);

int screenshots(const QString &folder, int width, int height)
{
    QDir().mkpath(folder);
    // Without a desktop Qt names only the fallback theme.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Scheduler"));
    auto *layout = new QHBoxLayout(&window);
    auto *navigator = new TOvDateNavigator(&window);
    auto *view = new TOvSchedulerView(&window);
    layout->addWidget(navigator, 0, Qt::AlignTop);
    layout->addWidget(view, 1);
    TOvSchedulerModel model;
    model.setResources(resources());
    model.setEvents(sampleEvents());
    view->setModel(&model);
    view->setPictures(
        {QIcon::fromTheme(QStringLiteral("flag-red")), QIcon::fromTheme(QStringLiteral("call-start"))});
    view->setDateNavigator(navigator);
    view->setGrouping(TOvSchedulerGrouping::Resource);
    view->setDate(WeekStart);
    window.resize(width, height);
    window.show();
    struct TShot
    {
        const char *name;
        TOvSchedulerViewKind kind;
        TOvSchedulerGrouping grouping;
        int scale;
    };
    const TShot shots[] = {
        {"day", TOvSchedulerViewKind::Day, TOvSchedulerGrouping::Resource, 30},
        {"day-15min", TOvSchedulerViewKind::Day, TOvSchedulerGrouping::Resource, 15},
        {"week", TOvSchedulerViewKind::Week, TOvSchedulerGrouping::Resource, 30},
        {"week-bydate", TOvSchedulerViewKind::Week, TOvSchedulerGrouping::Date, 60},
        {"week-ungrouped", TOvSchedulerViewKind::Week, TOvSchedulerGrouping::None, 60},
        {"month", TOvSchedulerViewKind::Month, TOvSchedulerGrouping::Resource, 30},
        {"month-ungrouped", TOvSchedulerViewKind::Month, TOvSchedulerGrouping::None, 30},
        {"year", TOvSchedulerViewKind::Year, TOvSchedulerGrouping::Resource, 30},
        {"timegrid", TOvSchedulerViewKind::TimeGrid, TOvSchedulerGrouping::Resource, 30},
    };
    for (const TShot &shot : shots) {
        view->setViewKind(shot.kind);
        view->setGrouping(shot.grouping);
        view->setTimeScale(shot.scale);
        view->setDate(WeekStart.addDays(1));
        if (shot.kind == TOvSchedulerViewKind::Day || shot.kind == TOvSchedulerViewKind::Week)
            view->setSelection(QDateTime(WeekStart.addDays(1), QTime(7, 0)),
                               QDateTime(WeekStart.addDays(1), QTime(8, 0)), 11);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 3);
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        window.grab().save(
            QStringLiteral("%1/%2-%3x%4.png").arg(folder, QLatin1String(shot.name)).arg(width).arg(height));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshots") == 0) {
            QApplication app(argc, argv);
            const int width = i + 2 < argc ? std::atoi(argv[i + 2]) : 1366;
            const int height = i + 3 < argc ? std::atoi(argv[i + 3]) : 768;
            return screenshots(QString::fromLocal8Bit(argv[i + 1]), width, height);
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OvLocalTimeZone::pin();
    QApplication app(argc, argv);
    TOvRatioReporter reporter;
    return OvRunBenchmarks(argc, argv, reporter);
}
