// The upgrade of a version-1 database with 10,000 tasks with notes to version 22, beside a
// backup and restore of the same database (what an administrator would otherwise do to move
// the data).
#include "bench/OvBenchRatio.h"
#include "data/OvDbUpgrader.h"
#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "data/rtf/OvRtf.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbService.h"
#include "fb/FbTransaction.h"
#include "shared/OvLocalTimeZone.h"
#include "tests/support/OvTestDatabase.h"
#include "tests/support/OvUpgradeFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
const QString User = QStringLiteral("SYSDBA");
const QString Password = QStringLiteral("masterkey");
constexpr int Folders = 100;
constexpr int TasksPerFolder = 100;

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A version-1 database with 100 folders of 100 tasks, each task with a rich-text note, its plain
// copy and a line of old history; built once.
const QString &seed()
{
    static const QString path = [] {
        const QString file = OvUpgradeFixture::copyVersion1(workDir().path(), QStringLiteral("seed.gdb"));
        TFbDatabase db;
        db.attach(file, User, Password);
        db.setBlobCompression(false);
        TFbTransaction tr(db, TFbTransaction::writeParams());
        tr.start();
        const qint64 root =
            TFbQuery::scalar(tr, QStringLiteral("select id_root from get_roottask_id")).toLongLong();
        TFbQuery folder(tr);
        folder.prepare(
            QStringLiteral("insert into tasks (id_parent, name, task_type, id_owner) values (:p, :n, 1, 2) "
                           "returning id"));
        TFbQuery task(tr);
        task.prepare(
            QStringLiteral("insert into tasks (id_parent, name, task_type, id_owner, note, note_plain) "
                           "values (:p, :n, 2, 2, :note, :plain) returning id"));
        TFbQuery history(tr);
        history.prepare(
            QStringLiteral("execute procedure sp_tasks_log_i(:t, 'name', :n, current_timestamp, :t)"));
        for (int f = 0; f < Folders; ++f) {
            folder.setParam(QStringLiteral("p"), root);
            folder.setParam(QStringLiteral("n"), QStringLiteral("Folder %1").arg(f));
            folder.execute();
            folder.next();
            const qint64 folderId = folder.value(0).toLongLong();
            for (int t = 0; t < TasksPerFolder; ++t) {
                const QString text =
                    QStringLiteral("Note of task %1 in folder %2\nSecond line with more words").arg(t).arg(f);
                const QByteArray rtf = TOvRtfWriter::fromPlainText(text);
                task.setParam(QStringLiteral("p"), folderId);
                task.setParam(QStringLiteral("n"), QStringLiteral("Task %1.%2").arg(f).arg(t));
                task.setParam(QStringLiteral("note"), rtf);
                task.setParam(QStringLiteral("plain"), rtfToPlainText(rtf));
                task.execute();
                task.next();
                const qint64 taskId = task.value(0).toLongLong();
                task.close();
                history.setParam(QStringLiteral("t"), taskId);
                history.setParam(QStringLiteral("n"), QStringLiteral("Task %1.%2").arg(f).arg(t));
                history.execute();
            }
            folder.close();
        }
        tr.commit();
        db.detach();
        return file;
    }();
    return path;
}

QString freshCopy(const QString &name)
{
    const QString target = workDir().filePath(name);
    QFile::remove(target);
    QFile::copy(seed(), target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

void BM_Upgrade1To22_Model(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(QStringLiteral("steps.gdb"));
        state.ResumeTiming();
        TOvDbUpgrader::runSteps(path, User, Password, 1, TOvDbUpgrader::ClientVersion);
    }
}
BENCHMARK(BM_Upgrade1To22_Model)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole upgrade of the client: single-connection check, backup, steps, reconnect.
void BM_UpgradeWithBackup_Model(benchmark::State &state)
{
    TOvSilentDialogs dialogs;
    TOvSession session;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(QStringLiteral("client.gdb"));
        Tdm_db dm(dialogs, session);
        dm.connect(path, User, Password);
        TOvDbUpgrader upgrader(dm, dialogs);
        state.ResumeTiming();
        if (!upgrader.upgrade(1))
            state.SkipWithError(upgrader.lastError().toUtf8().constData());
        state.PauseTiming();
        dm.disconnect();
        QFile::remove(upgrader.lastBackupFile());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpgradeWithBackup_Model)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BackupRestore_Baseline(benchmark::State &state)
{
    const QString backup = workDir().filePath(QStringLiteral("seed.gbk"));
    const QString restored = workDir().filePath(QStringLiteral("restored.gdb"));
    TFbService service({}, User, Password);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(backup);
        QFile::remove(restored);
        state.ResumeTiming();
        service.backup(seed(), backup);
        service.restore(backup, restored);
    }
}
BENCHMARK(BM_BackupRestore_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    OvLocalTimeZone::pin();
    QCoreApplication app(argc, argv);
    seed(); // built before any timing
    TOvRatioReporter reporter({{"BM_Upgrade1To22_Model", "BM_BackupRestore_Baseline",
                                "upgrade 1->22, 10,000 tasks with notes / backup+restore"},
                               {"BM_UpgradeWithBackup_Model", "BM_BackupRestore_Baseline",
                                "client upgrade with its backup / backup+restore"}});
    return OvRunBenchmarks(argc, argv, reporter);
}
