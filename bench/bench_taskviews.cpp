// The task views over a database of 100,000 tasks in 2,000 folders with 50 users and rights on
// some folders, each figure beside a bare reading of the same database in the same run:
// - the task list's first paint as a user who is no administrator, through the real list
//   controller, dataset and grid, beside one screen of rows read from TASKS;
// - the list sorted by a few columns and grouped by status and by assignee, beside the same
//   bare screen;
// - the task editor opened on a task with 50 assignees and 200 comments, beside reading its
//   row, assignees and comments with bare queries;
// - 10,000 rows of MV_TASKS read with the list's visibility condition, beside the same rows of
//   TASKS read bare;
// - the 2,000 folders of MV_TASKS with their sub-task counts, read with the visibility condition,
//   beside the same rows of TASKS read bare;
// - a filter of ten conditions applied to the list, to its first painted page, beside running
//   the filter's SQL alone for one page;
// - building that filter's SQL beside the same text put together by string concatenation.
#include "bench/OvBenchBareRead.h"
#include "bench/OvBenchFirstPaint.h"
#include "bench/OvBenchRatio.h"
#include "bench/OvBenchTaskData.h"
#include "data/OvDialogs.h"
#include "data/OvPermissions.h"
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
#include "ui/items/FrmBaseEditItem.h"
#include "ui/items/OvItemEditorFactory.h"
#include "ui/tasks/TaskColumns.h"
#include "ui/tasks/TaskGridViewCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {
constexpr int Folders = 2000;
constexpr int TasksPerFolder = 50;
constexpr int Users = 50;
constexpr int ScreenRows = 40;
constexpr int EditorAssignees = 50;
constexpr int EditorComments = 200;
const QString TaskNumberColumn = OvTaskColumns::columnName(false, QStringLiteral("TASK_NUMBER"));

// One database for the whole run.
class TBenchDatabase
{
public:
    static TBenchDatabase &instance()
    {
        static TBenchDatabase db;
        return db;
    }
    Tdm_db &dm() { return *m_dm; }
    TOvSilentDialogs &dialogs() { return m_dialogs; }
    TOvSession &session() { return m_session; }
    TOvStatusManager &statuses() { return *m_statuses; }
    qint64 user() const { return m_user; }
    qint64 editorTask() const { return m_editorTask; }
    const QStringList &statusIds() const { return m_statusIds; }
    // Person 0 .. 9.
    const QStringList &filterUsers() const { return m_filterUsers; }

private:
    TBenchDatabase()
    {
        const QString path = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("bench.gdb"));
        m_dm = std::make_unique<Tdm_db>(m_dialogs, m_session);
        m_dm->connect(path, QString::fromLatin1(TOvTestDatabase::User),
                      QString::fromLatin1(TOvTestDatabase::Password));
        m_session.currentUserId = 2;
        QElapsedTimer timer;
        timer.start();
        int steps = 0;
        // Progress of the set-up on stderr: it takes a while.
        auto step = [&](const char *) {
            if (steps++)
                std::fprintf(stderr, "set-up step %d: %lld ms\n", steps - 1, timer.restart());
        };
        TFbQuery fill(m_dm->tr_w());
        fill.setNamedParams(false);
        step("");
        fill.execute(OvBenchTaskData::fillSql(Folders, TasksPerFolder, Users));
        // Statuses spread over four, one assignee per task.
        step("");
        fill.execute(QStringLiteral(
            "update tasks t set id_status = (select first 1 skip (mod(t.id, 4)) s.id from statuses s "
            "order by s.follow) where t.task_type = 2"));
        step("");
        fill.execute(QStringLiteral("insert into assignments (id_task, id_resource) select t.id, r.id from "
                                    "tasks t join resources r "
                                    "on r.name = 'Person ' || mod(t.id, %1) where t.task_type = 2")
                         .arg(Users));
        // Rights: five users may see a fifth of the folders and are refused another fifth.
        step("");
        fill.execute(QStringLiteral(
            "insert into task_ag (id_task, id_ag, access_type, is_data) "
            "select f.id, m.id_ag, 5, iif(mod(f.id, 10) < 2, 1, 0) from tasks f "
            "cross join resources r join resource_ag m on m.id_resource = r.id "
            "join access_groups g on g.id = m.id_ag and g.is_default = 1 "
            "where f.task_type = 1 and mod(f.id, 10) < 4 and r.name in ('Person 0', 'Person 1', 'Person 2', "
            "'Person 3', 'Person 4')"));
        // The editor's task: 50 assignees and 200 history lines, each with a comment. Comments
        // are written through a parameter so that the data layer compresses them as the
        // program does; text cast in SQL would be stored raw and fail to inflate.
        step("");
        fill.execute(
            QStringLiteral(
                "execute block as declare t bigint; declare i integer = 0; declare l bigint; "
                "begin "
                "  select first 1 id from tasks where task_type = 2 order by id into :t; "
                "  delete from assignments where id_task = :t; "
                "  insert into assignments (id_task, id_resource) select :t, id from resources where name "
                "    starting 'Person '; "
                "  while (i < %1) do begin "
                "    insert into task_log (date_modified, id_resource, id_task) "
                "      values (dateadd(:i minute to timestamp '2024-03-01 09:00:00'), 2, :t) returning id "
                "into :l; "
                "    insert into task_log_s (id_task_log, field_name, description) "
                "      values (:l, 'comment', 'Comment'); "
                "    i = i + 1; "
                "  end "
                "end")
                .arg(EditorComments));
        {
            TFbQuery lines(m_dm->tr_w());
            lines.execute(QStringLiteral(
                "select s.id from task_log_s s join task_log l on l.id = s.id_task_log where l.id_task = "
                "(select first 1 id from tasks where task_type = 2 order by id) order by s.id"));
            QList<qint64> ids;
            while (lines.next())
                ids.append(lines.value(0).toLongLong());
            TFbQuery comment(m_dm->tr_w());
            comment.prepare(QStringLiteral("insert into task_comments (id_task_log_s, comment_text) values "
                                           "(:id_task_log_s, :comment_text)"));
            for (qsizetype i = 0; i < ids.size(); ++i) {
                comment.setParam(QStringLiteral("id_task_log_s"), ids.at(i));
                comment.setParam(QStringLiteral("comment_text"),
                                 QStringLiteral("{\\rtf1\\ansi Comment number %1 on the task, a line of "
                                                "ordinary text.\\par}")
                                     .arg(i)
                                     .toUtf8());
                comment.execute();
            }
        }
        step("");
        m_dm->tr_w().commit();
        TFbTransaction &read = m_dm->tr_r();
        m_user = TFbQuery::scalar(read, QStringLiteral("select id from resources where name = 'Person 0'"))
                     .toLongLong();
        m_editorTask =
            TFbQuery::scalar(read,
                             QStringLiteral("select first 1 id from tasks where task_type = 2 order by id"))
                .toLongLong();
        TFbQuery users(read);
        users.execute(QStringLiteral("select id from resources where name in ('Person 0', 'Person 1', "
                                     "'Person 2', 'Person 3', 'Person 4', 'Person 5', 'Person 6', "
                                     "'Person 7', 'Person 8', 'Person 9') order by id"));
        while (users.next())
            m_filterUsers.append(users.value(0).toString());
        TFbQuery statuses(read);
        statuses.execute(QStringLiteral("select first 4 id from statuses order by follow"));
        while (statuses.next())
            m_statusIds.append(statuses.value(0).toString());
        m_statuses = std::make_unique<TOvStatusManager>(&read);
        m_statuses->load();
    }

    QTemporaryDir m_dir;
    TOvSilentDialogs m_dialogs;
    TOvSession m_session;
    std::unique_ptr<Tdm_db> m_dm;
    std::unique_ptr<TOvStatusManager> m_statuses;
    qint64 m_user = 0;
    qint64 m_editorTask = 0;
    QStringList m_statusIds;
    QStringList m_filterUsers;
};

// The ten conditions of the task list's filter set, with values that the data meets in part: of
// the 80,000 tasks the bench's user sees, about 2,000 pass (three statuses of four, two
// priorities of six, a fifth of the assignees, the due dates of one month).
void fillTenConditions(TOvFilterManager &manager, const QStringList &statusIds, const QStringList &users)
{
    TOvFilterItem &work = manager.workItem();
    auto create = [&work](const char *name) { return work.createCondition(QString::fromLatin1(name)); };
    dynamic_cast<TOvFilterCondition_String *>(create("TaskName"))->setStrValue(QStringLiteral("task"));
    auto *number = dynamic_cast<TOvFilterCondition_Integer *>(create("TaskNumber"));
    number->setIntValue(0);
    number->setIsNull(true);
    auto *status = dynamic_cast<TOvFilterCondition_Array *>(create("Status"));
    for (const QString &id : statusIds.mid(0, 3))
        status->addValue(id);
    auto *priority = dynamic_cast<TOvFilterCondition_Array *>(create("Priority"));
    for (const char *v : {"300", "500"})
        priority->addValue(QString::fromLatin1(v));
    auto *assignment = dynamic_cast<TOvFilterCondition_Array *>(create("Assignment"));
    for (const QString &id : users)
        assignment->addValue(id);
    dynamic_cast<TOvFilterCondition_Array *>(create("Owner"))->addValue(QStringLiteral("2"));
    dynamic_cast<TOvFilterCondition_Date3 *>(create("DateRange"))
        ->setDateRangeKind(TOvFilterCondition_Date::ThisMonth);
    // The assignees above are Person 0 .. 9, of departments 0 .. 9.
    auto *department = dynamic_cast<TOvFilterCondition_Array *>(create("Department"));
    for (int i = 0; i < 10; ++i)
        department->addValue(QStringLiteral("Dept %1").arg(i));
    dynamic_cast<TOvFilterCondition_Date *>(create("DateCreated"))
        ->setDateRangeKind(TOvFilterCondition_Date::Greater);
    auto *modified = dynamic_cast<TOvFilterCondition_Date *>(create("DateModified"));
    modified->setDateRangeKind(TOvFilterCondition_Date::Greater);
    // A task never changed since it was made has no modification date in the view.
    modified->setShowTasksWithoutDates(true);
}

// The task list as the start-up builds it, for the bench's user.
struct TTaskList
{
    // For the bench's user unless another is named.
    explicit TTaskList(bool filtered = false, qint64 user = 0)
    {
        TBenchDatabase &db = TBenchDatabase::instance();
        Tdm_db &dm = db.dm();
        dataSet = std::make_unique<TOvQueryDataSet>(dm.tr_r());
        ctrl.setDialogs(&db.dialogs());
        ctrl.setDataModule(&dm);
        ctrl.setQueryRead(&dm.query());
        ctrl.setQueryWrite(&dm.query_w());
        ctrl.setSPWrite(&dm.sp_w());
        ctrl.setCurrentUserId(user > 0 ? user : db.user());
        ctrl.setStatusManager(&db.statuses());
        ctrl.setDataSet(dataSet.get());
        if (filtered) {
            filters.setFactory(&factory);
            config.install(filters);
            config.setConnectedView(QStringLiteral("mv_tasks"));
            fillTenConditions(filters, db.statusIds(), db.filterUsers());
            ctrl.setFilterManager(&filters);
        }
        grid.resize(1200, 800);
        ctrl.attachGrid(&grid);
        ctrl.setSuspended(false);
        ctrl.pageChanged(-1);
    }
    // Refreshes, shows the list and runs the event loop until the rows' first paint event has
    // been processed; the seconds that took. What the grid asks after that paint (the row count,
    // the footer sums) is not part of it: settle() waits for it.
    double paint()
    {
        TOvBenchFirstPaint watch(grid.view()->viewport());
        m_shown.start();
        ctrl.refresh();
        grid.show();
        m_painted = OvBenchWaitForFirstPaint(watch);
        return m_painted;
    }
    // Runs the event loop until the count and the footer sums asked after the first paint are
    // in; the seconds from the first paint until then (they may have come in while paint() still
    // ran the event loop).
    double settle()
    {
        auto counted = [this] {
            return dataSet->rowCountKnown() && grid.model()->rowCount() >= dataSet->rowCount();
        };
        while (!counted() && m_shown.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return double(m_shown.nsecsElapsed()) / 1e9 - m_painted;
    }
    QElapsedTimer m_shown;
    double m_painted = 0;

    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager filters;
    TOvFilterStandardConfig config;
    std::unique_ptr<TOvQueryDataSet> dataSet;
    TOvGridView grid;
    TOvTaskGridViewCtrl ctrl;
};

// A bare query reading up to rows rows into memory; the rows read.
int readBare(const QString &sql, int rows)
{
    return OvBenchReadBare(TBenchDatabase::instance().dm().tr_r(), sql, rows);
}

// First paint ---------------------------------------------------------------------------------

void BM_TaskListFirstPaint(benchmark::State &state)
{
    TBenchDatabase::instance();
    int rows = 0;
    int counted = 0;
    double settled = 0;
    // The first list of the process also pays for what Qt sets up once (fonts, glyph caches,
    // style): shown apart, and the mean is taken over enough lists to be the list's own cost.
    double firstOfProcess = -1;
    for (auto _ : state) {
        // The controller, dataset and grid as the start-up builds them; the figure is the
        // refresh and the first paint.
        auto list = std::make_unique<TTaskList>();
        const double painted = list->paint();
        state.SetIterationTime(painted);
        if (firstOfProcess < 0)
            firstOfProcess = painted;
        rows = list->dataSet->fetchedCount();
        if (list->grid.model()->rowCount() == 0) {
            state.SkipWithError("the user sees no task");
            break;
        }
        settled = list->settle();
        counted = list->grid.model()->rowCount();
        if (counted <= rows || list->grid.footerText(TaskNumberColumn).isEmpty()) {
            state.SkipWithError("the row count and the sums did not follow the first paint");
            break;
        }
    }
    state.counters["rows_read"] = rows;
    state.counters["rows_counted"] = counted;
    state.counters["count_and_sums_ms"] = settled * 1000;
    state.counters["first_of_process_ms"] = firstOfProcess * 1000;
}

void BM_TasksBareScreen(benchmark::State &state)
{
    TBenchDatabase::instance();
    int rows = 0;
    for (auto _ : state)
        rows =
            readBare(QStringLiteral("select * from TASKS where task_type = 2 and is_delete = 0 order by id"),
                     ScreenRows);
    state.counters["rows_read"] = rows;
}

// The same screen with the flags kept off their index, as the list writes them: the engine then
// reads along the key alone, the fastest bare read of a screen (the form above first builds a
// bitmap of the flags' index to its end).
void BM_TasksBareScreenOffIndex(benchmark::State &state)
{
    TBenchDatabase::instance();
    int rows = 0;
    for (auto _ : state)
        rows = readBare(
            QStringLiteral("select * from TASKS where task_type + 0 = 2 and is_delete + 0 = 0 order by id"),
            ScreenRows);
    state.counters["rows_read"] = rows;
}

// Sorting and grouping on an open list ---------------------------------------------------------

// One list, opened once, for every sort and grouping (its opening is the first figure).
std::unique_ptr<TTaskList> g_list;
TTaskList &openList()
{
    if (!g_list) {
        g_list = std::make_unique<TTaskList>();
        g_list->paint();
    }
    return *g_list;
}

void sortOrGroup(benchmark::State &state, const QList<TOvColumnSort> &sort, const QStringList &groups)
{
    TTaskList &list = openList();
    bool ascending = true;
    for (auto _ : state) {
        if (!groups.isEmpty()) {
            list.grid.setGroupColumns(groups);
        } else {
            QList<TOvColumnSort> order = sort;
            for (TOvColumnSort &s : order)
                s.order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
            list.grid.setSortColumns(order);
        }
        const QPixmap painted = list.grid.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        if (!groups.isEmpty())
            list.grid.setGroupColumns({});
        ascending = !ascending;
        state.ResumeTiming();
    }
    state.counters["rows_read"] = list.dataSet->fetchedCount();
    list.grid.setSortColumns({});
    // The shared list asks its count and sums again after the last change; they are taken
    // here, so that they do not fall into the next figure's event loop.
    list.settle();
}

void BM_SortName(benchmark::State &state)
{
    sortOrGroup(state, {{QStringLiteral("GVColumn_NAME")}}, {});
}
void BM_SortDueDate(benchmark::State &state)
{
    sortOrGroup(state, {{QStringLiteral("GVColumn_DUE_DATE")}}, {});
}
void BM_SortPriority(benchmark::State &state)
{
    sortOrGroup(state, {{QStringLiteral("GVColumn_PRIORITY")}}, {});
}
void BM_SortStatus(benchmark::State &state)
{
    sortOrGroup(state, {{QStringLiteral("GVColumn_ID_STATUS")}}, {});
}
void BM_SortAssigned(benchmark::State &state)
{
    sortOrGroup(state, {{QStringLiteral("GVColumn_ASSIGNED_STR")}}, {});
}
void BM_SortOwner(benchmark::State &state)
{
    sortOrGroup(state, {{QStringLiteral("GVColumn_DISP_OWNER")}}, {});
}
void BM_GroupStatus(benchmark::State &state)
{
    sortOrGroup(state, {}, {QStringLiteral("GVColumn_ID_STATUS")});
}
void BM_GroupAssigned(benchmark::State &state)
{
    sortOrGroup(state, {}, {QStringLiteral("GVColumn_ASSIGNED_STR")});
}

// The task editor ------------------------------------------------------------------------------

void BM_EditorOpen(benchmark::State &state)
{
    TBenchDatabase &db = TBenchDatabase::instance();
    TOvItemEditorFactory factory(db.dm(), db.dialogs(), db.session(), db.statuses());
    for (auto _ : state) {
        auto editor = factory.create(OvTaskType::Task);
        editor->load(db.editorTask());
        editor->show();
        const QPixmap painted = editor->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        const bool opened = editor->recordId() == db.editorTask();
        editor.reset();
        db.dm().tr_w().commitRetaining();
        if (!opened) {
            state.SkipWithError("the editor did not open the task");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_EditorBareRead(benchmark::State &state)
{
    TBenchDatabase &db = TBenchDatabase::instance();
    const QString id = QString::number(db.editorTask());
    int rows = 0;
    for (auto _ : state) {
        rows = readBare(QStringLiteral("select * from TASKS where id = ") + id, 1);
        rows += readBare(
            QStringLiteral("select R.id, R.name from resources R join assignments A on A.id_resource "
                           "= R.id where A.id_task = ") +
                id,
            1000);
        rows += readBare(QStringLiteral("select * from mv_task_comments where id_task = ") + id +
                             QStringLiteral(" order by date_modified"),
                         1000);
    }
    state.counters["rows_read"] = rows;
}

// The list's view, read in bulk ----------------------------------------------------------------

constexpr int BulkRows = 10000;

// Every field of MV_TASKS for items of a type, with the task list's visibility condition for the
// administrator, who sees every item, so that the figure and its bare read read the same rows.
void readVisibleItems(benchmark::State &state, int taskType, int rows)
{
    Tdm_db &dm = TBenchDatabase::instance().dm();
    const QString sql =
        QStringLiteral("select mv_tasks.* from mv_tasks where is_delete=0 and task_type=%1 and ")
            .arg(taskType) +
        TOvPermissions::visibilityCondition(2, dm.rootTaskId(), QStringLiteral("mv_tasks.ID"),
                                            QStringLiteral("mv_tasks.ID_PARENT")) +
        QStringLiteral(" order by id");
    int read = 0;
    for (auto _ : state)
        read = readBare(sql, rows);
    state.counters["rows_read"] = read;
}

void BM_MvTasksVisibleRead(benchmark::State &state)
{
    readVisibleItems(state, 2, BulkRows);
}

// Reads up to `rows` rows of the select a task list (of the user, 0 the bench's user) made,
// bare, on every iteration.
void readListSelect(benchmark::State &state, bool filtered, qint64 user, int rows)
{
    TBenchDatabase::instance();
    QString sql;
    {
        TTaskList list(filtered, user);
        list.paint();
        sql = list.dataSet->selectSQL();
    }
    int read = 0;
    for (auto _ : state)
        read = readBare(sql, rows);
    state.counters["rows_read"] = read;
}

// The task list's own select, with the fields its default columns need, for the administrator.
void BM_ListSelectRead(benchmark::State &state)
{
    readListSelect(state, false, 2, BulkRows);
}

void BM_TasksBareRead(benchmark::State &state)
{
    TBenchDatabase::instance();
    int rows = 0;
    for (auto _ : state)
        rows = readBare(QStringLiteral("select * from TASKS where is_delete=0 and task_type=2 order by id"),
                        BulkRows);
    state.counters["rows_read"] = rows;
}

// The folders of MV_TASKS with the visibility condition, each with its count of sub-tasks, beside
// the same rows of TASKS read bare.
void BM_MvTasksFoldersRead(benchmark::State &state)
{
    readVisibleItems(state, 1, Folders + 1);
}

void BM_FoldersBareRead(benchmark::State &state)
{
    TBenchDatabase::instance();
    int rows = 0;
    for (auto _ : state)
        rows = readBare(QStringLiteral("select * from TASKS where is_delete=0 and task_type=1 order by id"),
                        Folders + 1);
    state.counters["rows_read"] = rows;
}

// The filter -----------------------------------------------------------------------------------

void BM_FilterFirstPage(benchmark::State &state)
{
    TBenchDatabase::instance();
    int rows = 0;
    int matching = 0;
    for (auto _ : state) {
        TTaskList list(true);
        state.SetIterationTime(list.paint());
        rows = list.dataSet->fetchedCount();
        list.settle();
        matching = list.grid.model()->rowCount();
    }
    state.counters["rows_read"] = rows;
    state.counters["rows_matching"] = matching;
}

void BM_FilterSqlAlone(benchmark::State &state)
{
    readListSelect(state, true, 0, ScreenRows);
}

// The filter's text written out by hand (the clock stands on Tuesday 2024-03-05).
QString concatenatedWhere(const QStringList &statusIds, const QStringList &users)
{
    const QString monthBegin = QStringLiteral("'2024-03-01 00:00:00'");
    const QString monthEnd = QStringLiteral("'2024-03-31 23:59:59'");
    QString w;
    auto add = [&w](const QString &s) {
        if (w.isEmpty())
            w = QString(QLatin1Char('(')) + s + QLatin1Char(')');
        else
            w = QString(QLatin1Char('(')) + w + QStringLiteral(") and (") + s + QLatin1Char(')');
    };
    add(QStringLiteral("Upper(name) like '%TASK%'"));
    add(QStringLiteral("(id_status in (") + statusIds.mid(0, 3).join(QLatin1Char(',')) +
        QStringLiteral(")) or (id_status is null)"));
    add(QStringLiteral("(priority in (300,500)) or (priority is null)"));
    add(QStringLiteral(
            "exists(select * from assignments A where (A.id_task = mv_tasks.id) and (A.id_resource in (") +
        users.join(QLatin1Char(',')) + QStringLiteral(")))"));
    add(QStringLiteral("(id_owner in (2)) or (id_owner is null)"));
    const QString due = QStringLiteral("(due_date between ") + monthBegin + QStringLiteral(" and ") +
                        monthEnd + QStringLiteral(") or (due_date is null)");
    const QString span = QStringLiteral("((begin_date between ") + monthBegin + QStringLiteral(" and ") +
                         monthEnd + QStringLiteral(") or (end_date between ") + monthBegin +
                         QStringLiteral(" and ") + monthEnd + QStringLiteral(")  or (begin_date<=") +
                         monthBegin + QStringLiteral(" and end_date>=") + monthEnd +
                         QStringLiteral(")) or (begin_date is null or end_date is null)");
    add(QLatin1Char('(') + due + QStringLiteral(") or (") + span + QLatin1Char(')'));
    add(QStringLiteral("exists(select * from assignments A left join resources R on R.id=A.id_resource where "
                       "(A.id_task = mv_tasks.id) and (R.department in ('Dept 0','Dept 1','Dept 2','Dept 3',"
                       "'Dept 4','Dept 5','Dept 6','Dept 7','Dept 8','Dept 9')))"));
    add(QStringLiteral("CREATED_DATE>='2024-03-06 00:00:00'"));
    add(QStringLiteral("(LAST_MODIFIED_DATE>='2024-03-06 00:00:00') or (LAST_MODIFIED_DATE is null)"));
    return QStringLiteral("((task_type = 1) or (") + w + QStringLiteral("))");
}

const QStringList FixedStatuses{QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14")};
const QStringList FixedUsers{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};

void BM_FilterBuildSql(benchmark::State &state)
{
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager manager;
    TOvFilterStandardConfig config;
    manager.setFactory(&factory);
    config.install(manager);
    config.setConnectedView(QStringLiteral("mv_tasks"));
    fillTenConditions(manager, FixedStatuses, FixedUsers);
    QString where;
    for (auto _ : state)
        benchmark::DoNotOptimize(where = manager.getWhere());
    if (where != concatenatedWhere(FixedStatuses, FixedUsers)) {
        std::fprintf(stderr, "model:\n%s\nconcatenated:\n%s\n", qPrintable(where),
                     qPrintable(concatenatedWhere(FixedStatuses, FixedUsers)));
        state.SkipWithError("the model and the hand-written text differ");
    }
}

void BM_FilterConcatenation(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(concatenatedWhere(FixedStatuses, FixedUsers));
}

BENCHMARK(BM_TaskListFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_TasksBareScreen)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_TasksBareScreenOffIndex)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SortName)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SortDueDate)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SortPriority)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SortStatus)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SortAssigned)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SortOwner)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GroupStatus)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GroupAssigned)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EditorBareRead)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MvTasksVisibleRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListSelectRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TasksBareRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MvTasksFoldersRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FoldersBareRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FilterFirstPage)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_FilterSqlAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FilterBuildSql)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterConcatenation)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OvLocalTimeZone::pin();
    QApplication app(argc, argv);
    // The date conditions are computed from a fixed day so that the hand-written text matches.
    TOvFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    const char *bare = "BM_TasksBareScreen";
    TOvRatioReporter reporter(
        {{"BM_TaskListFirstPaint", bare, "task list first paint / bare screen of TASKS"},
         {"BM_TaskListFirstPaint", "BM_TasksBareScreenOffIndex",
          "task list first paint / bare screen, flags off the index"},
         {"BM_SortName", bare, "sort by name / bare screen"},
         {"BM_SortDueDate", bare, "sort by due date / bare screen"},
         {"BM_SortPriority", bare, "sort by priority / bare screen"},
         {"BM_SortStatus", bare, "sort by status / bare screen"},
         {"BM_SortAssigned", bare, "sort by assignee / bare screen"},
         {"BM_SortOwner", bare, "sort by owner / bare screen"},
         {"BM_GroupStatus", bare, "group by status / bare screen"},
         {"BM_GroupAssigned", bare, "group by assignee / bare screen"},
         {"BM_EditorOpen", "BM_EditorBareRead", "task editor open / bare reads"},
         {"BM_MvTasksVisibleRead", "BM_TasksBareRead", "MV_TASKS 10,000 rows with visibility / TASKS bare"},
         {"BM_ListSelectRead", "BM_TasksBareRead", "task list select 10,000 rows / TASKS bare"},
         {"BM_MvTasksFoldersRead", "BM_FoldersBareRead", "MV_TASKS folders with visibility / TASKS bare"},
         {"BM_FilterFirstPage", "BM_FilterSqlAlone", "filter first page / its SQL alone"},
         {"BM_FilterBuildSql", "BM_FilterConcatenation", "filter SQL built / string concatenation"}});
    const int result = OvRunBenchmarks(argc, argv, reporter);
    g_list.reset();
    return result;
}
