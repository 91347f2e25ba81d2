// Creating a database from the schema script beside a bare CREATE DATABASE, and one nextId
// round trip beside the cheapest query there is.
#include "bench/OvBenchRatio.h"
#include "data/OvDbCreator.h"
#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvLocalTimeZone.h"
#include "tests/support/OvTestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
const QString User = QStringLiteral("SYSDBA");
const QString Password = QStringLiteral("masterkey");

void BM_CreateDatabase_Baseline(benchmark::State &state)
{
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("empty%1.gdb").arg(n++));
        TFbDatabase db;
        db.create(path, User, Password);
        db.drop();
    }
}
BENCHMARK(BM_CreateDatabase_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CreateDatabase_Model(benchmark::State &state)
{
    QTemporaryDir dir;
    TOvSilentDialogs dialogs;
    int n = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("full%1.gdb").arg(n++));
        TOvDbCreator creator(dialogs);
        if (!creator.createDatabase({path, User, Password, QStringLiteral("Bench"), QStringLiteral("1")},
                                    false))
            state.SkipWithError(creator.lastError().toUtf8().constData());
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateDatabase_Model)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RoundTrip_Baseline(benchmark::State &state)
{
    TOvTestDatabase testDb;
    TFbTransaction &tr = testDb.read();
    for (auto _ : state)
        benchmark::DoNotOptimize(TFbQuery::scalar(tr, QStringLiteral("select 1 from rdb$database")));
}
BENCHMARK(BM_RoundTrip_Baseline)->Unit(benchmark::kMicrosecond);

void BM_RoundTrip_Model(benchmark::State &state)
{
    TOvTestDatabase testDb;
    testDb.detach();
    TOvSilentDialogs dialogs;
    TOvSession session;
    Tdm_db dm(dialogs, session);
    dm.connect(testDb.path(), User, Password);
    for (auto _ : state)
        benchmark::DoNotOptimize(dm.nextId());
}
BENCHMARK(BM_RoundTrip_Model)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    OvLocalTimeZone::pin();
    QCoreApplication app(argc, argv);
    // Creating from the schema script beside a bare CREATE DATABASE; nextId beside the
    // cheapest round trip.
    TOvRatioReporter reporter;
    return OvRunBenchmarks(argc, argv, reporter);
}
