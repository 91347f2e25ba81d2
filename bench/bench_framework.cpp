// Opening a list through the view framework (controller, dataset, grid) beside reading the
// same rows with a bare query, in the same run: the resource list with 5,000 resources (the
// bare query reads them all), and a grid over 100,000 task rows (the bare query reads the one
// page the grid shows first). Each figure is the time to the first painted grid and the peak
// memory of the process meanwhile.
#include "bench/OvBenchRatio.h"
#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvLocalTimeZone.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/framework/BaseTGViewCtrl.h"
#include "ui/framework/OvQueryDataSet.h"
#include "widgets/grid/OvGridView.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {
constexpr int Resources = 5000;
constexpr int TaskRows = 100000;
constexpr int PageRows = 100;

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
double peakMemoryMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// One database for the whole run: the template with the resources and the task rows.
class TBenchDatabase
{
public:
    static TBenchDatabase &instance()
    {
        static TBenchDatabase db;
        return db;
    }
    Tdm_db &dm() { return *m_dm; }

private:
    TBenchDatabase()
    {
        const QString path = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("bench.gdb"));
        m_dm = std::make_unique<Tdm_db>(m_dialogs, m_session);
        m_dm->connect(path, QString::fromLatin1(TOvTestDatabase::User),
                      QString::fromLatin1(TOvTestDatabase::Password));
        TFbQuery fill(m_dm->tr_w());
        fill.setNamedParams(false);
        fill.execute(
            QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                           "insert into resources (name, email, is_user, is_resource, pswd, department, "
                           "jobtitle) values ('Resource ' || :i, 'r' || :i || '@example.org', 0, 1, '', "
                           "'Department ' || mod(:i, 20), 'Job'); i = i + 1; end end")
                .arg(Resources));
        fill.execute(
            QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                           "insert into tasks (id_parent, name, task_type, id_owner, priority, complete) "
                           "values (101, 'Task number ' || :i, 2, 2, 500, mod(:i, 100)); i = i + 1; end end")
                .arg(TaskRows));
        m_dm->tr_w().commit();
    }

    QTemporaryDir m_dir;
    TOvSilentDialogs m_dialogs;
    TOvSession m_session;
    std::unique_ptr<Tdm_db> m_dm;
};

class TBenchCtrl : public TOvBaseTGViewCtrl
{
public:
    TBenchCtrl(const QString &table, const QString &view)
    {
        queryData().setTable(table);
        queryData().setView(view);
        queryData().setOrderBy(QStringLiteral("id"));
        setSuspended(false);
    }
    int deletedEventCode() const override { return 0; }
};

QList<TOvGridColumn> columns(const QStringList &fields)
{
    QList<TOvGridColumn> result;
    for (const QString &field : fields) {
        TOvGridColumn column;
        column.name = QStringLiteral("GVColumn_") + field;
        column.fieldName = field;
        column.caption = field;
        result.append(column);
    }
    return result;
}

// Controller, dataset and grid from nothing to the first painted page.
void openThroughFramework(benchmark::State &state, const QString &table, const QString &view,
                          const QStringList &fields, int expectedRows)
{
    Tdm_db &dm = TBenchDatabase::instance().dm();
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        auto ctrl = std::make_unique<TBenchCtrl>(table, view);
        ctrl->setQueryRead(&dm.query());
        auto dataSet = std::make_unique<TOvQueryDataSet>(dm.tr_r());
        ctrl->setDataSet(dataSet.get());
        auto grid = std::make_unique<TOvGridView>();
        grid->setColumns(columns(fields));
        grid->resize(1200, 800);
        ctrl->attachGrid(grid.get());
        ctrl->pageChanged(-1);
        ctrl->refresh();
        grid->show();
        const QPixmap painted = grid->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        peak = std::max(peak, peakMemoryMb());
        state.PauseTiming();
        state.counters["rows_read"] = dataSet->fetchedCount();
        if (dataSet->ensureRowCount() != expectedRows)
            state.SkipWithError("the grid does not count every row");
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
}

// A bare query reading rows into memory.
void readBare(benchmark::State &state, const QString &sql, int rows)
{
    Tdm_db &dm = TBenchDatabase::instance().dm();
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        TFbQuery query(dm.tr_r());
        query.execute(sql);
        QList<QVariantList> read;
        while (read.size() < rows && query.next()) {
            QVariantList row;
            for (int i = 0; i < query.fieldCount(); ++i)
                row.append(query.value(i));
            read.append(row);
        }
        benchmark::DoNotOptimize(read.size());
        peak = std::max(peak, peakMemoryMb());
        state.counters["rows_read"] = double(read.size());
    }
    state.counters["peak_MB"] = peak;
}

const QStringList ResourceFields{QStringLiteral("NAME"), QStringLiteral("EMAIL"),
                                 QStringLiteral("DEPARTMENT"), QStringLiteral("JOBTITLE"),
                                 QStringLiteral("PHONE")};
const QStringList TaskFields{QStringLiteral("TASK_NUMBER"), QStringLiteral("NAME"),
                             QStringLiteral("PRIORITY"),    QStringLiteral("COMPLETE"),
                             QStringLiteral("DUE_DATE"),    QStringLiteral("DISP_OWNER")};

void BM_ResourceList_Framework(benchmark::State &state)
{
    openThroughFramework(state, QStringLiteral("RESOURCES"), QStringLiteral("MV_RESOURCES"), ResourceFields,
                         Resources + 1);
}
BENCHMARK(BM_ResourceList_Framework)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResourceList_BareQuery(benchmark::State &state)
{
    readBare(state, QStringLiteral("select * from MV_RESOURCES order by id"), Resources + 1);
}
BENCHMARK(BM_ResourceList_BareQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TaskRows_Framework(benchmark::State &state)
{
    openThroughFramework(state, QStringLiteral("tasks"), QStringLiteral("MV_TASKS"), TaskFields,
                         TaskRows + 1);
}
BENCHMARK(BM_TaskRows_Framework)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TaskRows_BarePage(benchmark::State &state)
{
    readBare(state, QStringLiteral("select * from MV_TASKS order by id"), PageRows);
}
BENCHMARK(BM_TaskRows_BarePage)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OvLocalTimeZone::pin();
    QApplication app(argc, argv);
    TOvRatioReporter reporter({{"BM_ResourceList_Framework", "BM_ResourceList_BareQuery",
                                "resource list (5,000) / bare query of all rows"},
                               {"BM_TaskRows_Framework", "BM_TaskRows_BarePage",
                                "grid over 100,000 task rows / bare query of one page"}});
    reporter.withCounter("peak_MB");
    return OvRunBenchmarks(argc, argv, reporter);
}
