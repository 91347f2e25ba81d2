// The calendar page over a database with 20 resource columns and 5,000 events in range: the
// week view (every event in one week) and the month view (the events spread over a month), from
// the refresh to the first painted view beside reading the same rows from mv_calendar_events
// with a bare query, and one repaint beside the repaint of the same view without events.
// Scrolling the day view (one step, one repaint) must stay under 16 ms to keep up with 60
// frames a second. The views open as the calendar opens them (as many resources side by side
// as leave the days readable); the "AllColumns" figures show all 20 side by side.
#include "bench/OvBenchRatio.h"
#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvLocalTimeZone.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/calendar/CalendarViewCtrl.h"
#include "ui/framework/OvQueryDataSet.h"
#include "widgets/scheduler/OvSchedulerModel.h"
#include "widgets/scheduler/OvSchedulerView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int Events = 5000;
constexpr int Columns = 20; // the unassigned column, the administrator and 18 resources
constexpr qint64 Admin = 2;
const QDate WeekStart(2026, 12, 21); // a Monday
const QDate MonthStart(2026, 12, 1);
// The calendar's part of a 1920 x 1080 main window.
const QSize ViewSize(1400, 820);

enum class TSpread
{
    Week,
    Month
};

// A database of its own per spread, made once for the run.
class TCalendarDatabase
{
public:
    static TCalendarDatabase &instance(TSpread spread)
    {
        static std::map<TSpread, std::unique_ptr<TCalendarDatabase>> databases;
        auto &db = databases[spread];
        if (!db)
            db.reset(new TCalendarDatabase(spread));
        return *db;
    }
    Tdm_db &dm() { return *m_dm; }
    TOvDialogs &dialogs() { return m_dialogs; }

private:
    explicit TCalendarDatabase(TSpread spread)
    {
        const QString path = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("calendar.gdb"));
        m_dm = std::make_unique<Tdm_db>(m_dialogs, m_session);
        m_dm->connect(path, QString::fromLatin1(TOvTestDatabase::User),
                      QString::fromLatin1(TOvTestDatabase::Password));
        TFbTransaction &tr = m_dm->tr_w();
        QList<qint64> resources{Admin};
        {
            TFbQuery query(tr);
            for (int i = 0; resources.size() < Columns - 1; ++i) {
                const qint64 id = m_dm->nextId();
                query.execute(
                    QStringLiteral("insert into resources (id, name, is_user, is_resource) values "
                                   "(:id, :n, 0, 1)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("n"), QStringLiteral("Person %1").arg(i)}});
                query.close();
                resources.append(id);
            }
        }
        const qint64 root = m_dm->rootTaskId();
        const int days = spread == TSpread::Week ? 7 : 31;
        const QDate first = spread == TSpread::Week ? WeekStart : MonthStart;
        TFbQuery task(tr);
        TFbQuery entry(tr);
        TFbQuery assignment(tr);
        for (int i = 0; i < Events; ++i) {
            const qint64 taskId = m_dm->nextId();
            const qint64 resource = resources.at(i % resources.size());
            const QDate day = first.addDays((i / resources.size()) % days);
            const QDateTime start(day, QTime(7 + (i / 7) % 11, (i % 4) * 15));
            const QDateTime finish = start.addSecs(60 * (30 + (i % 5) * 15));
            const QString name = QStringLiteral("Event number %1").arg(i);
            task.execute(
                QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner, id_status, "
                               "priority, begin_date, end_date, is_have_datetime) values (:id, :p, :n, "
                               "3, 2, (select first 1 id from statuses), 500, :b, :e, 1)"),
                {{QStringLiteral("id"), taskId},
                 {QStringLiteral("p"), root},
                 {QStringLiteral("n"), name},
                 {QStringLiteral("b"), start},
                 {QStringLiteral("e"), finish}});
            task.close();
            assignment.execute(
                QStringLiteral("insert into assignments (id_task, id_resource) values (:t, :r)"),
                {{QStringLiteral("t"), taskId}, {QStringLiteral("r"), resource}});
            assignment.close();
            entry.execute(
                QStringLiteral("insert into calendar_events (id, e_type, \"START\", finish, options, "
                               "caption, recurrence_index, id_ressource, state, label_color, id_task) "
                               "values (:id, 0, :s, :f, 2, :c, -1, :r, 2, 536870912, :t)"),
                {{QStringLiteral("id"), m_dm->nextId()},
                 {QStringLiteral("s"), start},
                 {QStringLiteral("f"), finish},
                 {QStringLiteral("c"), name},
                 {QStringLiteral("r"), QString::number(resource)},
                 {QStringLiteral("t"), taskId}});
            entry.close();
        }
        tr.commit();
    }

    QTemporaryDir m_dir;
    TOvSilentDialogs m_dialogs;
    TOvSession m_session;
    std::unique_ptr<Tdm_db> m_dm;
};

// The calendar's controller, datasets and scheduler as the main window binds them.
struct TCalendar
{
    TOvQueryDataSet events;
    TOvQueryDataSet resources;
    TOvSchedulerView view;
    TOvCalendarViewCtrl ctrl;
    QImage image{ViewSize, QImage::Format_ARGB32_Premultiplied};

    explicit TCalendar(TCalendarDatabase &db) : events(db.dm().tr_r()), resources(db.dm().tr_r())
    {
        ctrl.setDialogs(&db.dialogs());
        ctrl.setDataModule(&db.dm());
        ctrl.setQueryRead(&db.dm().query());
        ctrl.setQueryWrite(&db.dm().query_w());
        ctrl.setSPWrite(&db.dm().sp_w());
        ctrl.setCurrentUserId(Admin);
        ctrl.setDataSet(&events);
        ctrl.setResourceDataSet(&resources);
        ctrl.setSuspended(false);
        ctrl.attachScheduler(&view);
        view.resize(ViewSize);
        view.show();
        image = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    void show(TOvSchedulerViewKind kind, QDate date)
    {
        view.setViewKind(kind);
        view.setDate(date);
    }
    void paint()
    {
        QPainter p(&image);
        view.viewport()->render(&p);
    }
};

void refreshToPaint(benchmark::State &state, TSpread spread, TOvSchedulerViewKind kind)
{
    TCalendar c(TCalendarDatabase::instance(spread));
    c.show(kind, spread == TSpread::Week ? WeekStart : MonthStart);
    for (auto _ : state) {
        c.ctrl.refresh();
        c.paint();
    }
    state.counters["events"] = double(c.ctrl.schedulerModel().rowCount());
    state.counters["shown"] = double(c.view.visibleEventsTable().rows.size());
}

// The rows of the calendar's own statement, every column read.
void readBare(benchmark::State &state, TSpread spread)
{
    TCalendarDatabase &db = TCalendarDatabase::instance(spread);
    QString sql;
    {
        TCalendar c(db);
        c.ctrl.refresh();
        sql = c.events.statementText();
    }
    int rows = 0;
    for (auto _ : state) {
        TFbQuery query(db.dm().tr_r());
        query.execute(sql);
        QList<QVariantList> read;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.fieldCount(); ++i)
                row.append(query.value(i));
            read.append(row);
        }
        rows = int(read.size());
        benchmark::DoNotOptimize(read.size());
    }
    state.counters["events"] = rows;
}

void repaint(benchmark::State &state, TSpread spread, TOvSchedulerViewKind kind, bool withEvents,
             bool allColumns)
{
    TCalendar c(TCalendarDatabase::instance(spread));
    c.view.setFitResources(!allColumns);
    c.show(kind, spread == TSpread::Week ? WeekStart : MonthStart);
    c.ctrl.refresh();
    if (!withEvents)
        c.ctrl.schedulerModel().setEvents({});
    c.paint();
    for (auto _ : state)
        c.paint();
    state.counters["shown"] = double(c.view.visibleEventsTable().rows.size());
}

// One step of the scroll bar (a wheel notch), then the repaint it causes.
void scrollDay(benchmark::State &state, bool withEvents, bool allColumns)
{
    TCalendar c(TCalendarDatabase::instance(TSpread::Week));
    c.view.setFitResources(!allColumns);
    c.show(TOvSchedulerViewKind::Day, WeekStart.addDays(2));
    c.view.setTimeScale(15);
    c.ctrl.refresh();
    if (!withEvents)
        c.ctrl.schedulerModel().setEvents({});
    QScrollBar *bar = c.view.verticalScrollBar();
    bar->setValue(bar->maximum() / 3);
    int direction = 1;
    for (auto _ : state) {
        if (bar->value() + direction * bar->singleStep() > bar->maximum() * 2 / 3 ||
            bar->value() + direction * bar->singleStep() < bar->maximum() / 3)
            direction = -direction;
        bar->setValue(bar->value() + direction * bar->singleStep());
        c.paint();
    }
    state.counters["shown"] = double(c.view.visibleEventsTable().rows.size());
}

void BM_WeekRefreshToPaint_Model(benchmark::State &state)
{
    refreshToPaint(state, TSpread::Week, TOvSchedulerViewKind::Week);
}
void BM_WeekRefreshToPaint_Baseline(benchmark::State &state)
{
    readBare(state, TSpread::Week);
}
void BM_MonthRefreshToPaint_Model(benchmark::State &state)
{
    refreshToPaint(state, TSpread::Month, TOvSchedulerViewKind::Month);
}
void BM_MonthRefreshToPaint_Baseline(benchmark::State &state)
{
    readBare(state, TSpread::Month);
}
void BM_WeekRepaint_Model(benchmark::State &state)
{
    repaint(state, TSpread::Week, TOvSchedulerViewKind::Week, true, false);
}
void BM_WeekRepaint_Baseline(benchmark::State &state)
{
    repaint(state, TSpread::Week, TOvSchedulerViewKind::Week, false, false);
}
void BM_WeekRepaintAllColumns_Model(benchmark::State &state)
{
    repaint(state, TSpread::Week, TOvSchedulerViewKind::Week, true, true);
}
void BM_WeekRepaintAllColumns_Baseline(benchmark::State &state)
{
    repaint(state, TSpread::Week, TOvSchedulerViewKind::Week, false, true);
}
void BM_MonthRepaint_Model(benchmark::State &state)
{
    repaint(state, TSpread::Month, TOvSchedulerViewKind::Month, true, false);
}
void BM_MonthRepaint_Baseline(benchmark::State &state)
{
    repaint(state, TSpread::Month, TOvSchedulerViewKind::Month, false, false);
}
void BM_MonthRepaintAllColumns_Model(benchmark::State &state)
{
    repaint(state, TSpread::Month, TOvSchedulerViewKind::Month, true, true);
}
void BM_MonthRepaintAllColumns_Baseline(benchmark::State &state)
{
    repaint(state, TSpread::Month, TOvSchedulerViewKind::Month, false, true);
}
void BM_DayScroll_Model(benchmark::State &state)
{
    scrollDay(state, true, false);
}
void BM_DayScroll_Baseline(benchmark::State &state)
{
    scrollDay(state, false, false);
}
void BM_DayScrollAllColumns_Model(benchmark::State &state)
{
    scrollDay(state, true, true);
}
void BM_DayScrollAllColumns_Baseline(benchmark::State &state)
{
    scrollDay(state, false, true);
}

BENCHMARK(BM_WeekRefreshToPaint_Model)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WeekRefreshToPaint_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MonthRefreshToPaint_Model)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MonthRefreshToPaint_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WeekRepaint_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeekRepaint_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeekRepaintAllColumns_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeekRepaintAllColumns_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRepaint_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRepaint_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRepaintAllColumns_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRepaintAllColumns_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayScroll_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayScroll_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayScrollAllColumns_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayScrollAllColumns_Baseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OvLocalTimeZone::pin();
    QApplication app(argc, argv);
    TOvRatioReporter reporter;
    return OvRunBenchmarks(argc, argv, reporter);
}
