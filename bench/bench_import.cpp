// The checklist import of a large file (10,000 tasks in 500 categories, 200 resources, 20,000
// assignments) beside inserting the same rows with plain prepared INSERT statements in one
// transaction. Each figure is time and the peak memory of the process during the run.
#include "../tests/exchange/OcxmlTestSupport.h"
#include "bench/OvBenchRatio.h"
#include "exchange/ImportOCXML.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvLocalTimeZone.h"
#include "tests/support/OvTestDatabase.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {
constexpr int TopCategories = 50;
constexpr int SubCategoriesEach = 9; // 50 + 450 = 500 categories
constexpr int TasksPerCategory = 20;
constexpr int Resources = 200;
constexpr int AssignmentsPerTask = 2;

QString categoryGuid(int n)
{
    return QStringLiteral("{C%1}").arg(n, 8, 10, QLatin1Char('0'));
}
QString taskGuid(int n)
{
    return QStringLiteral("{T%1}").arg(n, 8, 10, QLatin1Char('0'));
}
QString resourceGuid(int n)
{
    return QStringLiteral("{R%1}").arg(n, 8, 10, QLatin1Char('0'));
}
QString noteOf(int task)
{
    return QStringLiteral("Note of task %1: check the delivery and call back.").arg(task);
}
bool hasUrl(int task)
{
    return task % 10 == 0;
}

int categoryCount()
{
    return TopCategories * (1 + SubCategoriesEach);
}
int taskCount()
{
    return categoryCount() * TasksPerCategory;
}

// The task's resources: two different ones.
int resourceOf(int task, int k)
{
    return (task * 7 + k * 13) % Resources;
}

QByteArray makeChecklist()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OCXML><Body>\n"
                     "<CategoryManager><CategoryRoot><SubCategories>\n";
    int c = 0;
    for (int top = 0; top < TopCategories; ++top) {
        xml += "<Category><id>" + categoryGuid(c).toUtf8() + "</id><name>Area " + QByteArray::number(top) +
               "</name><SubCategories>\n";
        ++c;
        for (int s = 0; s < SubCategoriesEach; ++s, ++c)
            xml += "<Category><id>" + categoryGuid(c).toUtf8() + "</id><name>Topic " + QByteArray::number(c) +
                   "</name></Category>\n";
        xml += "</SubCategories></Category>\n";
    }
    xml += "</SubCategories></CategoryRoot></CategoryManager>\n<TaskManager><Tasks>\n";
    for (int t = 0; t < taskCount(); ++t) {
        xml +=
            "<Task><Id>" + taskGuid(t).toUtf8() + "</Id><Name>Task " + QByteArray::number(t) +
            "</Name><Priority>" + QByteArray::number(t % 6) + "</Priority><DueDate>2024-03-" +
            QByteArray::number(10 + t % 18) + " 09:30:00</DueDate><CategoryId>" +
            categoryGuid(t / TasksPerCategory).toUtf8() + "</CategoryId><Complete>" +
            QByteArray::number(t % 101) + "</Complete><Status>" + QByteArray::number(t % 6) + "</Status>" +
            (hasUrl(t) ? "<URL>https://example.org/task/" + QByteArray::number(t) + "</URL>" : QByteArray()) +
            "<EstimatedTime>1.5</EstimatedTime><ActualTime>0.5</ActualTime><NotePlainText>" +
            noteOf(t).toUtf8().toBase64() + "</NotePlainText></Task>\n";
    }
    xml += "</Tasks></TaskManager>\n<ResourceManager><Resources>\n";
    for (int r = 0; r < Resources; ++r)
        xml += "<Resource><id>" + resourceGuid(r).toUtf8() + "</id><name>Person " + QByteArray::number(r) +
               "</name><EMail>p" + QByteArray::number(r) + "@example.org</EMail><Department>Dept " +
               QByteArray::number(r % 10) + "</Department></Resource>\n";
    xml += "</Resources></ResourceManager>\n<AssignmentManager><Assignments>\n";
    for (int t = 0; t < taskCount(); ++t)
        for (int k = 0; k < AssignmentsPerTask; ++k)
            xml += "<Assignment><ResourceId>" + resourceGuid(resourceOf(t, k)).toUtf8() +
                   "</ResourceId><TaskId>" + taskGuid(t).toUtf8() + "</TaskId></Assignment>\n";
    xml += "</Assignments></AssignmentManager>\n</Body></OCXML>\n";
    return xml;
}

// Peak resident memory of the process since the last reset, in MB (Linux).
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

struct TFixture
{
    TFixture()
    {
        path = TOvTestDatabase::copyTemplate(dir.path());
        db.attach(path, QString::fromLatin1(TOvTestDatabase::User),
                  QString::fromLatin1(TOvTestDatabase::Password));
    }
    QTemporaryDir dir;
    QString path;
    TFbDatabase db;
};

const QString &checklistFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("large.ocxml"));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(makeChecklist());
        return p;
    }();
    return path;
}

void BM_ImportChecklist(benchmark::State &state)
{
    const QString file = checklistFile();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<TFixture>();
        {
            TFbTransaction write(fixture->db, TFbTransaction::writeParams());
            TFbQuery sp(write);
            TFbQuery query(write);
            QDomDocument doc;
            TImportOCXML importer;
            importer.setXMLDoc(&doc);
            importer.setSPWrite(&sp);
            importer.setQueryWrite(&query);
            importer.setCurrentUserID(2);
            const qint64 root =
                [&] {
                    TFbTransaction tr(fixture->db, TFbTransaction::readParams());
                    tr.start();
                    return TFbQuery::scalar(tr, QStringLiteral("select id_root from GET_ROOTTASK_ID"));
                }()
                    .toLongLong();
            resetPeakMemory();
            state.ResumeTiming();

            const TImportOCXMLResult result = importer.import(file, root);

            state.PauseTiming();
            peak = std::max(peak, peakMemoryMb());
            if (!result.imported || result.tasks.created != taskCount() ||
                result.assignments.created != taskCount() * AssignmentsPerTask)
                state.SkipWithError(("import failed: " + result.reason).toUtf8().constData());
        }
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1048576.0;
}
BENCHMARK(BM_ImportChecklist)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows with prepared INSERT statements and known parents, in one transaction.
void BM_PlainInserts(benchmark::State &state)
{
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<TFixture>();
        const qint64 root =
            [&] {
                TFbTransaction tr(fixture->db, TFbTransaction::readParams());
                tr.start();
                return TFbQuery::scalar(tr, QStringLiteral("select id_root from GET_ROOTTASK_ID"));
            }()
                .toLongLong();
        resetPeakMemory();
        state.ResumeTiming();
        {
            TFbTransaction tr(fixture->db, TFbTransaction::writeParams());
            tr.start();
            TFbQuery folder(tr);
            folder.prepare(QStringLiteral(
                "insert into tasks (name, id_parent, guid, id_owner, task_type) values (:name, "
                ":parent, :guid, 2, 1) returning id"));
            std::vector<qint64> categoryIds;
            std::vector<qint64> topIds;
            auto addFolder = [&](const QString &guid, const QString &name, qint64 parent) {
                folder.setParam(QStringLiteral("name"), name);
                folder.setParam(QStringLiteral("parent"), parent);
                folder.setParam(QStringLiteral("guid"), guid);
                folder.execute();
                folder.next();
                return folder.value(0).toLongLong();
            };
            int c = 0;
            for (int top = 0; top < TopCategories; ++top) {
                const qint64 topId = addFolder(categoryGuid(c++), QStringLiteral("Area %1").arg(top), root);
                categoryIds.push_back(topId);
                for (int s = 0; s < SubCategoriesEach; ++s, ++c)
                    categoryIds.push_back(
                        addFolder(categoryGuid(c), QStringLiteral("Topic %1").arg(c), topId));
            }
            TFbQuery task(tr);
            task.prepare(QStringLiteral("insert into tasks (id_parent, name, due_date, complete, note_plain, "
                                        "id_owner, id_status, task_type, "
                                        "is_have_duedate, priority, estimated_time, actual_time, guid) "
                                        "values (:parent, :name, :due, :complete, "
                                        ":note, 2, (select first 1 id from statuses order by follow), 2, 1, "
                                        ":priority, 1.5, 0.5, :guid) "
                                        "returning id"));
            TFbQuery attachment(tr);
            attachment.prepare(
                QStringLiteral("insert into attachments (id, name, kind) values (:id, :name, 1)"));
            TFbQuery link(tr);
            link.prepare(
                QStringLiteral("insert into task_attachments (id_task, id_attachment) values (:task, :id)"));
            TFbQuery nextId(tr);
            nextId.prepare(QStringLiteral("select gen_id(gen_main_id, 1) from rdb$database"));
            std::vector<qint64> taskIds;
            for (int t = 0; t < taskCount(); ++t) {
                task.setParam(QStringLiteral("parent"), categoryIds[size_t(t / TasksPerCategory)]);
                task.setParam(QStringLiteral("name"), QStringLiteral("Task %1").arg(t));
                task.setParam(QStringLiteral("due"), QStringLiteral("2024-03-%1 09:30:00").arg(10 + t % 18));
                task.setParam(QStringLiteral("complete"), t % 101);
                task.setParam(QStringLiteral("note"), noteOf(t));
                task.setParam(QStringLiteral("priority"), 100 + 100 * (t % 6));
                task.setParam(QStringLiteral("guid"), taskGuid(t));
                task.execute();
                task.next();
                taskIds.push_back(task.value(0).toLongLong());
                if (hasUrl(t)) {
                    nextId.execute();
                    nextId.next();
                    const qint64 id = nextId.value(0).toLongLong();
                    nextId.close();
                    attachment.setParam(QStringLiteral("id"), id);
                    attachment.setParam(QStringLiteral("name"),
                                        QStringLiteral("https://example.org/task/%1").arg(t));
                    attachment.execute();
                    link.setParam(QStringLiteral("task"), taskIds.back());
                    link.setParam(QStringLiteral("id"), id);
                    link.execute();
                }
            }
            TFbQuery resource(tr);
            resource.prepare(
                QStringLiteral("insert into resources (name, email, is_user, is_resource, department, guid) "
                               "values (:name, :email, 0, 1, :dept, :guid) returning id"));
            std::vector<qint64> resourceIds;
            for (int r = 0; r < Resources; ++r) {
                resource.setParam(QStringLiteral("name"), QStringLiteral("Person %1").arg(r));
                resource.setParam(QStringLiteral("email"), QStringLiteral("p%1@example.org").arg(r));
                resource.setParam(QStringLiteral("dept"), QStringLiteral("Dept %1").arg(r % 10));
                resource.setParam(QStringLiteral("guid"), resourceGuid(r));
                resource.execute();
                resource.next();
                resourceIds.push_back(resource.value(0).toLongLong());
            }
            TFbQuery assignment(tr);
            assignment.prepare(
                QStringLiteral("insert into assignments (id_task, id_resource) values (:task, :resource)"));
            for (int t = 0; t < taskCount(); ++t) {
                for (int k = 0; k < AssignmentsPerTask; ++k) {
                    assignment.setParam(QStringLiteral("task"), taskIds[size_t(t)]);
                    assignment.setParam(QStringLiteral("resource"), resourceIds[size_t(resourceOf(t, k))]);
                    assignment.execute();
                }
            }
            tr.commit();
            state.PauseTiming();
        }
        peak = std::max(peak, peakMemoryMb());
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_PlainInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    OvLocalTimeZone::pin();
    QApplication app(argc, argv);
    TOvRatioReporter reporter({{"BM_ImportChecklist", "BM_PlainInserts", "import / plain inserts"}});
    reporter.withCounter("peak_MB");
    return OvRunBenchmarks(argc, argv, reporter);
}
