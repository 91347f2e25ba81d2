// The filter model: buildWhere of a work filter with every condition kind, beside the same SQL
// text put together by plain string concatenation: built again unchanged, after one keystroke
// in the name condition (automatic applying builds on every one), and after every condition
// changed (a preset applied); saving and loading a filter document with 50 presets, beside
// serialising and parsing a document of the same size with QDomDocument; a filter of ten
// conditions applied to the task list over 100,000 tasks, to its first painted page, beside
// running the filter's SQL alone for the rows of that page (and the list without the filter
// beside its own SQL, which tells how much of the time is the list's rather than the
// filter's).
#include "bench/OvBenchBareRead.h"
#include "bench/OvBenchFirstPaint.h"
#include "bench/OvBenchRatio.h"
#include "data/OvDialogs.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "domain/filter/OvFilter.h"
#include "domain/filter/OvFilterConditions.h"
#include "domain/filter/OvFilterStandard.h"
#include "domain/workflow/OvWorkflow.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvClock.h"
#include "shared/OvLocalTimeZone.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/tasks/TaskGridViewCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDomDocument>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

class TFields : public TOvFilterCustomFieldSource
{
public:
    QList<TOvFilterCustomField> fields() const override
    {
        return {{QStringLiteral("11"), 0, true, true},
                {QStringLiteral("12"), 2, true, true},
                {QStringLiteral("13"), 3, true, true},
                {QStringLiteral("14"), 6, true, true}};
    }
};

// The task views' filter manager with one condition of every kind.
struct TFilter
{
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager manager;
    TOvFilterStandardConfig config;
    TFields fields;
    QByteArray stored;

    TFilter()
    {
        manager.setFactory(&factory);
        config.install(manager);
        config.setCustomFields(&fields);
        config.setConnectedView(QStringLiteral("mv_tasks"));
        manager.onLoadStream = [this](QByteArray &stream) { stream = stored; };
        manager.onSaveStream = [this](const QByteArray &stream) { stored = stream; };
        TOvFilterItem &work = manager.workItem();
        auto create = [&work](const char *name) { return work.createCondition(QString::fromLatin1(name)); };

        dynamic_cast<TOvFilterCondition_String *>(create("TaskName"))->setStrValue(QStringLiteral("o'neil"));
        auto *number = dynamic_cast<TOvFilterCondition_Integer *>(create("TaskNumber"));
        number->setIntValue(42);
        number->setIsNull(false);
        auto *status = dynamic_cast<TOvFilterCondition_Array *>(create("Status"));
        for (const char *v : {"10", "12", "14", "16"})
            status->addValue(QString::fromLatin1(v));
        dynamic_cast<TOvFilterCondition_Array *>(create("Priority"))->addValue(QStringLiteral("900"));
        dynamic_cast<TOvFilterCondition_Array *>(create("Assignment"))->addValue(QStringLiteral("5"));
        dynamic_cast<TOvFilterCondition_Array *>(create("Owner"))->addValue(QStringLiteral("2"));
        dynamic_cast<TOvFilterCondition_Date3 *>(create("DateRange"))
            ->setDateRangeKind(TOvFilterCondition_Date::ThisWeek);
        dynamic_cast<TOvFilterCondition_Array *>(create("Department"))->addValue(QStringLiteral("Sales"));
        dynamic_cast<TOvFilterCondition_Date *>(create("DateCreated"))
            ->setDateRangeKind(TOvFilterCondition_Date::LastMonth);
        dynamic_cast<TOvFilterCondition_Date *>(create("DateModified"))
            ->setDateRangeKind(TOvFilterCondition_Date::Greater);
        auto *cfInteger = dynamic_cast<TOvFilterCondition_Integer *>(create("Condition_CFID_11"));
        cfInteger->setIsNull(false);
        dynamic_cast<TOvFilterCondition_DateOnly *>(create("Condition_CFID_12"))
            ->setDateRangeKind(TOvFilterCondition_Date::Today);
        auto *cfTime = dynamic_cast<TOvFilterCondition_Time *>(create("Condition_CFID_13"));
        cfTime->setTimeValue(QTime(8, 30));
        cfTime->setIsNull(false);
        auto *cfFloat = dynamic_cast<TOvFilterCondition_Float *>(create("Condition_CFID_14"));
        cfFloat->setFloatValue(12.5);
        cfFloat->setIsNull(false);
    }
};

// The same text written out by hand (the clock stands on Tuesday 2024-03-05); `name` is the
// name condition's text as it goes into the SQL.
QString concatenatedWhere(const QString &name = QStringLiteral("O''NEIL"))
{
    const QString today = QStringLiteral("2024-03-05");
    const QString weekBegin = QStringLiteral("'2024-03-04 00:00:00'");
    const QString weekEnd = QStringLiteral("'2024-03-10 23:59:59'");
    QString w;
    auto add = [&w](const QString &s) {
        if (w.isEmpty())
            w = QString(QLatin1Char('(')) + s + QLatin1Char(')');
        else
            w = QString(QLatin1Char('(')) + w + QStringLiteral(") and (") + s + QLatin1Char(')');
    };
    add(QStringLiteral("Upper(name) like '%") + name + QStringLiteral("%'"));
    add(QStringLiteral("task_number=") + QString::number(42));
    add(QStringLiteral("(id_status in (10,12,14,16)) or (id_status is null)"));
    add(QStringLiteral("(priority in (900)) or (priority is null)"));
    add(QStringLiteral(
        "exists(select * from assignments A where (A.id_task = mv_tasks.id) and (A.id_resource in (5)))"));
    add(QStringLiteral("(id_owner in (2)) or (id_owner is null)"));
    const QString due = QStringLiteral("(due_date between ") + weekBegin + QStringLiteral(" and ") + weekEnd +
                        QStringLiteral(") or (due_date is null)");
    const QString span = QStringLiteral("((begin_date between ") + weekBegin + QStringLiteral(" and ") +
                         weekEnd + QStringLiteral(") or (end_date between ") + weekBegin +
                         QStringLiteral(" and ") + weekEnd + QStringLiteral(")  or (begin_date<=") +
                         weekBegin + QStringLiteral(" and end_date>=") + weekEnd +
                         QStringLiteral(")) or (begin_date is null or end_date is null)");
    add(QLatin1Char('(') + due + QStringLiteral(") or (") + span + QLatin1Char(')'));
    add(QStringLiteral("exists(select * from assignments A left join resources R on R.id=A.id_resource where "
                       "(A.id_task = mv_tasks.id) and (R.department in ('Sales')))"));
    add(QStringLiteral("CREATED_DATE between '2024-02-01 00:00:00' and '2024-02-29 23:59:59'"));
    add(QStringLiteral("LAST_MODIFIED_DATE>='2024-03-06 00:00:00'"));
    add(QStringLiteral("CFT_11.val=0"));
    add(QStringLiteral("(CFT_12.val between '") + today + QStringLiteral("' and '") + today +
        QStringLiteral("') or (CFT_12.val is null)"));
    add(QStringLiteral("CFT_13.val='08:30:00'"));
    add(QStringLiteral("CFT_14.val=12.5"));
    return QStringLiteral("((task_type = 1) or (") + w + QStringLiteral("))");
}

void BM_BuildWhere_Model(benchmark::State &state)
{
    TFilter filter;
    QString where;
    for (auto _ : state)
        benchmark::DoNotOptimize(where = filter.manager.getWhere());
    if (where != concatenatedWhere())
        state.SkipWithError("the model and the hand-written text differ");
}

void BM_BuildWhere_Baseline(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(concatenatedWhere());
}

// The name condition's text changes before every build, as typing does.
void BM_BuildWhereAfterKeystroke_Model(benchmark::State &state)
{
    TFilter filter;
    auto *name = dynamic_cast<TOvFilterCondition_String *>(
        filter.manager.workItem().findCondition(QStringLiteral("TaskName")));
    const QString texts[2] = {QStringLiteral("o'neil"), QStringLiteral("o'neal")};
    int i = 0;
    QString where;
    for (auto _ : state) {
        name->setStrValue(texts[++i % 2]);
        benchmark::DoNotOptimize(where = filter.manager.getWhere());
    }
    if (where != concatenatedWhere(i % 2 ? QStringLiteral("O''NEAL") : QStringLiteral("O''NEIL")))
        state.SkipWithError("the model and the hand-written text differ");
}

// Every condition changes before every build, as when a preset is applied: no text is
// left from the build before.
void BM_BuildWhereAllChanged_Model(benchmark::State &state)
{
    TFilter filter;
    TOvFilterItem &work = filter.manager.workItem();
    QString where;
    for (auto _ : state) {
        filter.manager.beginUpdate();
        for (int c = 0; c < work.conditionCount(); ++c) {
            work.conditionAt(c)->setActive(false);
            work.conditionAt(c)->setActive(true);
        }
        filter.manager.endUpdate();
        benchmark::DoNotOptimize(where = filter.manager.getWhere());
    }
    if (where != concatenatedWhere())
        state.SkipWithError("the model and the hand-written text differ");
}

std::unique_ptr<TFilter> withPresets(int count)
{
    auto filter = std::make_unique<TFilter>();
    for (int i = 0; i < count; ++i)
        filter->manager.addPreset(QStringLiteral("Preset %1").arg(i));
    filter->manager.saveToXml();
    return filter;
}

void BM_SaveDocument50_Model(benchmark::State &state)
{
    const auto filter = withPresets(50);
    for (auto _ : state)
        filter->manager.saveToXml();
    state.counters["bytes"] = double(filter->stored.size());
}

void BM_SaveDocument50_Baseline(benchmark::State &state)
{
    const auto filter = withPresets(50);
    QDomDocument document;
    document.setContent(filter->stored);
    for (auto _ : state)
        benchmark::DoNotOptimize(document.toByteArray(2));
}

void BM_LoadDocument50_Model(benchmark::State &state)
{
    const auto filter = withPresets(50);
    for (auto _ : state)
        filter->manager.loadFromXml();
    if (filter->manager.presetCount() != 50)
        state.SkipWithError("presets lost");
}

void BM_LoadDocument50_Baseline(benchmark::State &state)
{
    const auto filter = withPresets(50);
    for (auto _ : state) {
        QDomDocument document;
        benchmark::DoNotOptimize(document.setContent(filter->stored));
    }
}

// The task list over 100,000 tasks ------------------------------------------------------------

constexpr int Folders = 1000;
constexpr int TasksPerFolder = 100;
constexpr int Users = 40;

// One database for the whole run: folders of tasks with four statuses, six priorities, due
// dates over 120 days from 2024-02-01, one assignee of 40 users in 10 departments each.
class TTaskDatabase
{
public:
    static TTaskDatabase &instance()
    {
        static TTaskDatabase db;
        return db;
    }
    Tdm_db &dm() { return *m_dm; }
    TOvSilentDialogs &dialogs() { return m_dialogs; }
    TOvStatusManager &statuses() { return *m_statuses; }
    const QStringList &statusIds() const { return m_statusIds; }
    const QStringList &folderIds() const { return m_folderIds; }
    const QStringList &userIds() const { return m_userIds; }

private:
    TTaskDatabase()
    {
        const QString path = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("filter.gdb"));
        m_dm = std::make_unique<Tdm_db>(m_dialogs, m_session);
        m_dm->connect(path, QString::fromLatin1(TOvTestDatabase::User),
                      QString::fromLatin1(TOvTestDatabase::Password));
        m_session.currentUserId = 2;
        TFbQuery fill(m_dm->tr_w());
        fill.setNamedParams(false);
        fill.execute(
            QStringLiteral("execute block as declare i integer = 0; declare j integer; declare root bigint; "
                           "declare folder bigint; begin "
                           "  select id_root from GET_ROOTTASK_ID into :root; "
                           "  while (i < %3) do begin "
                           "    insert into resources (name, email, is_user, is_resource, department, "
                           "jobtitle, is_admin, "
                           "        is_delete) values ('Person ' || :i, 'p' || :i || '@example.org', 1, 1, "
                           "        'Dept ' || mod(:i, 10), 'Engineer', 0, 0); "
                           "    i = i + 1; "
                           "  end "
                           "  i = 0; "
                           "  while (i < %1) do begin "
                           "    insert into tasks (name, id_parent, id_owner, task_type) values ('Folder ' "
                           "|| :i, :root, 2, 1) "
                           "      returning id into :folder; "
                           "    j = 0; "
                           "    while (j < %2) do begin "
                           "      insert into tasks (id_parent, name, due_date, begin_date, end_date, "
                           "complete, id_owner, "
                           "          task_type, is_have_duedate, priority) values (:folder, 'Task ' || :i "
                           "|| '-' || :j, "
                           "          dateadd(mod(:j, 120) day to timestamp '2024-02-01 09:30:00'), "
                           "          dateadd(mod(:j, 120) day to timestamp '2024-01-25 09:00:00'), "
                           "          dateadd(mod(:j, 120) day to timestamp '2024-02-01 09:30:00'), mod(:j, "
                           "101), 2, 2, 1, "
                           "          decode(mod(:j, 6), 0, 100, 1, 300, 2, 500, 3, 700, 4, 900, 1000)); "
                           "      j = j + 1; "
                           "    end "
                           "    i = i + 1; "
                           "  end "
                           "end")
                .arg(Folders)
                .arg(TasksPerFolder)
                .arg(Users));
        fill.execute(QStringLiteral(
            "update tasks t set id_status = (select first 1 skip (mod(t.id, 4)) s.id from statuses s "
            "order by s.follow) where t.task_type = 2"));
        fill.execute(QStringLiteral("insert into assignments (id_task, id_resource) select t.id, r.id from "
                                    "tasks t join resources r on r.name = 'Person ' || mod(t.id, %1) "
                                    "where t.task_type = 2")
                         .arg(Users));
        m_dm->tr_w().commit();
        TFbTransaction &read = m_dm->tr_r();
        const auto ids = [&read](const QString &sql) {
            QStringList result;
            TFbQuery query(read);
            query.execute(sql);
            while (query.next())
                result.append(query.value(0).toString());
            return result;
        };
        m_statusIds = ids(QStringLiteral("select first 3 id from statuses order by follow"));
        m_folderIds =
            ids(QStringLiteral("select id from tasks where task_type = 1 and name starting 'Folder ' "
                               "order by id rows 1 to 600"));
        m_userIds = ids(QStringLiteral("select id from resources where name starting 'Person ' order by id "
                                       "rows 1 to 30"));
        m_statuses = std::make_unique<TOvStatusManager>(&read);
        m_statuses->load();
    }

    QTemporaryDir m_dir;
    TOvSilentDialogs m_dialogs;
    TOvSession m_session;
    std::unique_ptr<Tdm_db> m_dm;
    std::unique_ptr<TOvStatusManager> m_statuses;
    QStringList m_statusIds;
    QStringList m_folderIds;
    QStringList m_userIds;
};

// Ten conditions, each with SQL, that most tasks pass (so that a page fills quickly when the
// query is sound, and the database cannot stop early when it is not).
void fillTenConditions(TOvFilterManager &manager)
{
    const TTaskDatabase &db = TTaskDatabase::instance();
    TOvFilterItem &work = manager.workItem();
    auto create = [&work](const char *name, const char *classKey = "") {
        return work.createCondition(QString::fromLatin1(name), QString::fromLatin1(classKey));
    };
    dynamic_cast<TOvFilterCondition_String *>(create("TaskName"))->setStrValue(QStringLiteral("task"));
    auto *status = dynamic_cast<TOvFilterCondition_Array *>(create("Status"));
    for (const QString &id : db.statusIds())
        status->addValue(id);
    auto *priority = dynamic_cast<TOvFilterCondition_Array *>(create("Priority"));
    for (const char *v : {"300", "500", "700", "900", "1000"})
        priority->addValue(QString::fromLatin1(v));
    auto *assignment = dynamic_cast<TOvFilterCondition_Array *>(create("Assignment"));
    for (const QString &id : db.userIds())
        assignment->addValue(id);
    dynamic_cast<TOvFilterCondition_Array *>(create("Owner"))->addValue(QStringLiteral("2"));
    auto *range = dynamic_cast<TOvFilterCondition_Date3 *>(create("DateRange"));
    range->setCustomDateBegin(QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    range->setCustomDateEnd(QDateTime(QDate(2024, 5, 15), QTime(0, 0)));
    range->setDateRangeKind(TOvFilterCondition_Date::CustomRange);
    auto *department = dynamic_cast<TOvFilterCondition_Array *>(create("Department"));
    for (int i = 0; i < 8; ++i)
        department->addValue(QStringLiteral("Dept %1").arg(i));
    for (const char *name : {"DateCreated", "DateModified"}) {
        auto *date = dynamic_cast<TOvFilterCondition_Date *>(create(name));
        date->setCustomDateOne(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        date->setDateRangeKind(TOvFilterCondition_Date::GreaterOrEqual);
        // The view has no modification date for a task never changed since it was made.
        date->setShowTasksWithoutDates(true);
    }
    auto *folders = dynamic_cast<TOvFilterCondition_Array *>(create("id_parent", "TOvFilterCondition_Array"));
    for (const QString &id : db.folderIds())
        folders->addValue(id);
}

// The task list as the start-up builds it, for the administrator, opened once.
struct TTaskList
{
    TTaskList()
    {
        TTaskDatabase &db = TTaskDatabase::instance();
        Tdm_db &dm = db.dm();
        dataSet = std::make_unique<TOvQueryDataSet>(dm.tr_r());
        ctrl.setDialogs(&db.dialogs());
        ctrl.setDataModule(&dm);
        ctrl.setQueryRead(&dm.query());
        ctrl.setQueryWrite(&dm.query_w());
        ctrl.setSPWrite(&dm.sp_w());
        ctrl.setCurrentUserId(2);
        ctrl.setStatusManager(&db.statuses());
        ctrl.setDataSet(dataSet.get());
        filters.setFactory(&factory);
        config.install(filters);
        config.setConnectedView(QStringLiteral("mv_tasks"));
        fillTenConditions(filters);
        grid.resize(1200, 800);
        ctrl.attachGrid(&grid);
        ctrl.setSuspended(false);
        ctrl.pageChanged(-1);
        grid.show();
    }
    // Refreshes with or without the filter and runs the event loop until the rows' first paint
    // event has been processed; the seconds that took (the count and the footer sums that
    // follow the paint are not part of it).
    double paint(bool filtered)
    {
        TOvBenchFirstPaint watch(grid.view()->viewport());
        ctrl.setFilterManager(filtered ? &filters : nullptr);
        ctrl.refresh();
        grid.view()->viewport()->update();
        return OvBenchWaitForFirstPaint(watch);
    }
    // The rows of the result, once the count asked after the first paint is in.
    int counted() { return dataSet->ensureRowCount(); }

    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager filters;
    TOvFilterStandardConfig config;
    std::unique_ptr<TOvQueryDataSet> dataSet;
    TOvGridView grid;
    TOvTaskGridViewCtrl ctrl;
};

// Made on first use, freed before the application object goes.
std::unique_ptr<TTaskList> g_taskList;

TTaskList &taskList()
{
    if (!g_taskList)
        g_taskList = std::make_unique<TTaskList>();
    return *g_taskList;
}

// The rows of one screen of the grid.
constexpr int ScreenRows = 40;

// A bare query reading up to rows rows into memory; the rows read.
int readBare(const QString &sql, int rows)
{
    return OvBenchReadBare(TTaskDatabase::instance().dm().tr_r(), sql, rows);
}

// The list switches from the other state to this one before each paint, as applying does.
void firstPage(benchmark::State &state, bool filtered)
{
    TTaskList &list = taskList();
    int rows = 0;
    for (auto _ : state) {
        list.paint(!filtered);
        QCoreApplication::processEvents();
        state.SetIterationTime(list.paint(filtered));
        rows = list.counted();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = rows;
    if (rows == 0)
        state.SkipWithError("the list shows no task");
}

void sqlAlone(benchmark::State &state, bool filtered)
{
    TTaskList &list = taskList();
    list.paint(filtered);
    const QString sql = list.dataSet->selectSQL();
    int rows = 0;
    for (auto _ : state)
        rows = readBare(sql, ScreenRows);
    state.counters["rows"] = rows;
}

void BM_FilterFirstPage_Model(benchmark::State &state)
{
    firstPage(state, true);
}
void BM_FilterFirstPage_Baseline(benchmark::State &state)
{
    sqlAlone(state, true);
}
void BM_ListFirstPage_Model(benchmark::State &state)
{
    firstPage(state, false);
}
void BM_ListFirstPage_Baseline(benchmark::State &state)
{
    sqlAlone(state, false);
}

BENCHMARK(BM_BuildWhere_Model)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildWhere_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildWhereAfterKeystroke_Model)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildWhereAllChanged_Model)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDocument50_Model)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDocument50_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDocument50_Model)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDocument50_Baseline)->Unit(benchmark::kMicrosecond);
// One paint each: the list's own query takes seconds over 100,000 tasks (see the list's figure).
BENCHMARK(BM_FilterFirstPage_Model)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_FilterFirstPage_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListFirstPage_Model)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ListFirstPage_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OvLocalTimeZone::pin();
    QApplication app(argc, argv);
    // The date kinds are computed from a fixed day so that the hand-written text matches.
    TOvFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    TOvRatioReporter reporter(
        {{"BM_BuildWhere_Model", "BM_BuildWhere_Baseline", "BM_BuildWhere"},
         {"BM_BuildWhereAfterKeystroke_Model", "BM_BuildWhere_Baseline", "BM_BuildWhereAfterKeystroke"},
         {"BM_BuildWhereAllChanged_Model", "BM_BuildWhere_Baseline", "BM_BuildWhereAllChanged"},
         {"BM_SaveDocument50_Model", "BM_SaveDocument50_Baseline", "BM_SaveDocument50"},
         {"BM_LoadDocument50_Model", "BM_LoadDocument50_Baseline", "BM_LoadDocument50"},
         {"BM_FilterFirstPage_Model", "BM_FilterFirstPage_Baseline",
          "ten conditions over 100,000 tasks: first page / its SQL alone"},
         {"BM_ListFirstPage_Model", "BM_ListFirstPage_Baseline",
          "the list without filter: first page / its SQL alone"}});
    const int result = OvRunBenchmarks(argc, argv, reporter);
    g_taskList.reset();
    return result;
}
