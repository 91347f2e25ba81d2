// The filter model: buildWhere of a work filter with every condition kind, beside the same SQL
// text put together by plain string concatenation: built again unchanged, after one keystroke
// in the name condition (automatic applying builds on every one), and after every condition
// changed (a preset applied); saving and loading a filter document with 50 presets, beside
// serialising and parsing a document of the same size with QDomDocument.
#include "bench/OvBenchRatio.h"
#include "domain/filter/OvFilter.h"
#include "domain/filter/OvFilterConditions.h"
#include "domain/filter/OvFilterStandard.h"
#include "shared/OvClock.h"

#include <QCoreApplication>
#include <QDomDocument>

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

BENCHMARK(BM_BuildWhere_Model)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildWhere_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildWhereAfterKeystroke_Model)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildWhereAllChanged_Model)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDocument50_Model)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDocument50_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDocument50_Model)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDocument50_Baseline)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The date kinds are computed from a fixed day so that the hand-written text matches.
    TOvFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    TOvRatioReporter reporter(
        {{"BM_BuildWhere_Model", "BM_BuildWhere_Baseline", "BM_BuildWhere"},
         {"BM_BuildWhereAfterKeystroke_Model", "BM_BuildWhere_Baseline", "BM_BuildWhereAfterKeystroke"},
         {"BM_BuildWhereAllChanged_Model", "BM_BuildWhere_Baseline", "BM_BuildWhereAllChanged"},
         {"BM_SaveDocument50_Model", "BM_SaveDocument50_Baseline", "BM_SaveDocument50"},
         {"BM_LoadDocument50_Model", "BM_LoadDocument50_Baseline", "BM_LoadDocument50"}});
    return OvRunBenchmarks(argc, argv, reporter);
}
