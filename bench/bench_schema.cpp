// The database's own rules at work, each beside the bare writes or reads it cannot do without:
// inserting 10,000 tasks into a tree of 500 folders (closure rows, numbering, inherited rights)
// beside the same inserts into a table without triggers; moving and marking a 5,000-item
// subtree beside touching each of its rows once in a plain table; changing one right on the root
// for a group of 50 members over 10,000 items beside writing the 500,000 rows it stores; and
// reading 10,000 rows of MV_TASKS with the visibility condition of a list query beside the same
// rows read from TASKS alone.
#include "bench/OvBenchRatio.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvLocalTimeZone.h"
#include "tests/support/OvTestDatabase.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qint64 Root = 101;
constexpr qint64 FolderA = 100001; // top-level folders the moved subtree travels between
constexpr qint64 FolderB = 100002;
constexpr qint64 Subtree = 100003;
constexpr qint64 Group = 100004;

// A new database with tables without triggers for the baselines.
class TBenchDb
{
public:
    TBenchDb()
    {
        exec(QStringLiteral(
            "create table bench_plain (id bigint not null primary key, id_parent bigint, "
            "name varchar(512), task_type smallint, id_owner bigint, is_delete smallint default 0)"));
        exec(
            QStringLiteral("create table bench_rights (id_task bigint not null, id_resource bigint not null, "
                           "access_type smallint not null, is_data smallint, "
                           "primary key (id_task, id_resource, access_type))"));
        commit();
    }

    TFbTransaction &tr() { return m_db.write(); }
    void exec(const QString &sql)
    {
        TFbQuery query(tr());
        query.execute(sql);
    }
    qint64 count(const QString &sql) { return TFbQuery::scalar(tr(), sql).toLongLong(); }
    void commit() { m_db.write().commit(); }
    void rollback() { m_db.write().rollback(); }

    // folders folders directly under the root, each with subfolders, then tasks spread over all.
    void buildFolders(int top, int perTop)
    {
        exec(
            QStringLiteral(
                "execute block as declare i integer = 0; declare j integer; declare f bigint; begin "
                "while (i < %1) do begin f = gen_id(gen_main_id, 1); "
                "insert into tasks (id, id_parent, name, id_owner, task_type) values (:f, 101, 'Top', 2, 1); "
                "j = 0; while (j < %2) do begin "
                "insert into tasks (id_parent, name, id_owner, task_type) values (:f, 'Sub', 2, 1); "
                "j = j + 1; end i = i + 1; end end")
                .arg(top)
                .arg(perTop));
        commit();
    }

    static QString insertTasks(const QString &table, int count)
    {
        // Round-robin over every folder but the root.
        return QStringLiteral(
                   "execute block as declare i integer = 0; declare f bigint; begin "
                   "while (i < %2) do begin "
                   "for select id from tasks where task_type = 1 and id_parent is not null into :f do begin "
                   "if (i < %2) then insert into %1 (id, id_parent, name, id_owner, task_type) "
                   "values (gen_id(gen_main_id, 1), :f, 'Task', 2, 2); i = i + 1; end end end")
            .arg(table)
            .arg(count);
    }

    // A folder of 50 folders with 99 tasks each: 5,001 items.
    void buildSubtree()
    {
        exec(QStringLiteral(
                 "insert into tasks (id, id_parent, name, id_owner, task_type) values (%1, 101, 'A', 2, 1)")
                 .arg(FolderA));
        exec(QStringLiteral(
                 "insert into tasks (id, id_parent, name, id_owner, task_type) values (%1, 101, 'B', 2, 1)")
                 .arg(FolderB));
        exec(QStringLiteral(
                 "insert into tasks (id, id_parent, name, id_owner, task_type) values (%1, %2, 'X', 2, 1)")
                 .arg(Subtree)
                 .arg(FolderA));
        exec(QStringLiteral(
                 "execute block as declare i integer = 0; declare j integer; declare f bigint; begin "
                 "while (i < 50) do begin f = gen_id(gen_main_id, 1); "
                 "insert into tasks (id, id_parent, name, id_owner, task_type) values (:f, %1, 'F', 2, 1); "
                 "j = 0; while (j < 99) do begin "
                 "insert into tasks (id_parent, name, id_owner, task_type) values (:f, 'T', 2, 2); "
                 "j = j + 1; end i = i + 1; end end")
                 .arg(Subtree));
        // The same number of rows in the plain table.
        exec(QStringLiteral("insert into bench_plain (id, id_parent, name, id_owner, task_type) "
                            "select c.id_slave, 1, 'T', 2, 2 from task_tree_cnt c where c.id_parent = %1")
                 .arg(Subtree));
        commit();
    }

    void buildGroupOfFifty()
    {
        exec(QStringLiteral("insert into access_groups (id, name) values (%1, 'Fifty')").arg(Group));
        exec(
            QStringLiteral("execute block as declare i integer = 0; declare r bigint; begin "
                           "while (i < 50) do begin r = gen_id(gen_main_id, 1); "
                           "insert into resources (id, name, is_user) values (:r, 'Member', 1); "
                           "insert into resource_ag (id_resource, id_ag) values (:r, %1); i = i + 1; end end")
                .arg(Group));
        commit();
    }

private:
    TOvTestDatabase m_db;
};

// ---- Inserting 10,000 tasks into a tree of 500 folders ----------------------------------------

void insertBench(benchmark::State &state, bool model)
{
    TBenchDb db;
    db.buildFolders(20, 24); // 20 top-level folders with 24 folders each: 500 folders
    const QString sql =
        TBenchDb::insertTasks(model ? QStringLiteral("tasks") : QStringLiteral("bench_plain"), 10000);
    for (auto _ : state) {
        db.exec(sql);
        state.PauseTiming();
        if (db.count(model ? QStringLiteral("select count(*) from tasks where task_type = 2")
                           : QStringLiteral("select count(*) from bench_plain")) != 10000)
            state.SkipWithError("not every task was inserted");
        db.rollback();
        state.ResumeTiming();
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate);
}
void BM_Insert10000TasksInto500Folders_Model(benchmark::State &state)
{
    insertBench(state, true);
}
void BM_Insert10000TasksInto500Folders_Baseline(benchmark::State &state)
{
    insertBench(state, false);
}
BENCHMARK(BM_Insert10000TasksInto500Folders_Model)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_Insert10000TasksInto500Folders_Baseline)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// ---- Moving a 5,000-item subtree, and marking it deleted --------------------------------------

void BM_Move5000ItemSubtree_Model(benchmark::State &state)
{
    TBenchDb db;
    db.buildSubtree();
    bool underA = true;
    for (auto _ : state) {
        db.exec(QStringLiteral("update tasks set id_parent = %1 where id = %2")
                    .arg(underA ? FolderB : FolderA)
                    .arg(Subtree));
        db.commit();
        underA = !underA;
    }
    if (db.count(QStringLiteral("select count(*) from task_tree_cnt where id_parent = %1")
                     .arg(underA ? FolderA : FolderB)) != 5002)
        state.SkipWithError("the subtree did not move");
}
void BM_Move5000ItemSubtree_Baseline(benchmark::State &state)
{
    TBenchDb db;
    db.buildSubtree();
    int parent = 1;
    for (auto _ : state) {
        db.exec(QStringLiteral("update bench_plain set id_parent = %1").arg(++parent));
        db.commit();
    }
}
BENCHMARK(BM_Move5000ItemSubtree_Model)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(BM_Move5000ItemSubtree_Baseline)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

void BM_Mark5000ItemSubtreeDeleted_Model(benchmark::State &state)
{
    TBenchDb db;
    db.buildSubtree();
    for (auto _ : state) {
        db.exec(QStringLiteral("execute procedure sp_mark_task_as_delete(%1)").arg(Subtree));
        state.PauseTiming();
        if (db.count(QStringLiteral("select count(*) from tasks where is_delete = 1")) != 5001)
            state.SkipWithError("the subtree was not marked");
        db.rollback();
        state.ResumeTiming();
    }
}
void BM_Mark5000ItemSubtreeDeleted_Baseline(benchmark::State &state)
{
    TBenchDb db;
    db.buildSubtree();
    for (auto _ : state) {
        db.exec(QStringLiteral("update bench_plain set is_delete = 1"));
        state.PauseTiming();
        db.rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Mark5000ItemSubtreeDeleted_Model)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Mark5000ItemSubtreeDeleted_Baseline)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// ---- One right on the root for a group of 50 members over 10,000 items ------------------------

void BM_RootRightForFiftyMembers_Model(benchmark::State &state)
{
    TBenchDb db;
    db.buildFolders(20, 24);
    db.exec(TBenchDb::insertTasks(QStringLiteral("tasks"),
                                  9500)); // with the folders: 10,000 items below the root
    db.commit();
    db.buildGroupOfFifty();
    db.exec(
        QStringLiteral("insert into task_ag (id_task, id_ag, access_type, is_data) values (101, %1, 5, 0)")
            .arg(Group));
    db.commit();
    if (db.count(QStringLiteral("select count(*) from tasks")) != 10001)
        state.SkipWithError("the tree has the wrong size");
    // Alternately allow and deny: 500,000 grants written, then withdrawn.
    for (auto _ : state) {
        db.exec(QStringLiteral("update task_ag set is_data = 1 - is_data where id_task = 101 and id_ag = %1 "
                               "and access_type = 5")
                    .arg(Group));
        db.commit();
    }
}
void BM_RootRightForFiftyMembers_Baseline(benchmark::State &state)
{
    TBenchDb db;
    db.buildFolders(20, 24);
    db.exec(TBenchDb::insertTasks(QStringLiteral("tasks"), 9500));
    db.commit();
    db.buildGroupOfFifty();
    bool present = false;
    for (auto _ : state) {
        if (present)
            db.exec(QStringLiteral("delete from bench_rights"));
        else
            db.exec(QStringLiteral(
                        "insert into bench_rights (id_task, id_resource, access_type, is_data) select t.id, "
                        "m.id_resource, 5, 1 from tasks t cross join resource_ag m where m.id_ag = %1 and "
                        "t.id <> 101")
                        .arg(Group));
        db.commit();
        present = !present;
    }
}
BENCHMARK(BM_RootRightForFiftyMembers_Model)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_RootRightForFiftyMembers_Baseline)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

// ---- Reading 10,000 rows of MV_TASKS with the visibility condition ----------------------------

void readBench(benchmark::State &state, bool model)
{
    TBenchDb db;
    db.buildFolders(20, 24);
    db.exec(TBenchDb::insertTasks(QStringLiteral("tasks"), 10000));
    db.commit();
    const QString sql =
        model ? QStringLiteral("select * from mv_tasks where task_type = 2 and is_delete = 0 and "
                               "(select result from SP_CHECK_TASK_VISIBILITY(2,mv_tasks.id))=1")
              : QStringLiteral("select * from tasks where task_type = 2 and is_delete = 0");
    TFbTransaction read(db.tr().database(), TFbTransaction::readParams());
    read.start();
    for (auto _ : state) {
        TFbQuery query(read);
        query.execute(sql);
        int rows = 0;
        while (query.next()) {
            benchmark::DoNotOptimize(query.value(0));
            ++rows;
        }
        if (rows != 10000)
            state.SkipWithError("wrong number of rows");
    }
}
void BM_Read10000Rows_Model(benchmark::State &state)
{
    readBench(state, true);
}
void BM_Read10000Rows_Baseline(benchmark::State &state)
{
    readBench(state, false);
}
BENCHMARK(BM_Read10000Rows_Model)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Read10000Rows_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    OvLocalTimeZone::pin();
    QCoreApplication app(argc, argv);
    TOvRatioReporter reporter;
    return OvRunBenchmarks(argc, argv, reporter);
}
