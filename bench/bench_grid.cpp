// The task list grid and the resource list over a real database: 100,000 tasks and 5,000
// resources. Each figure is the time until the grid has painted its first page (count query,
// cursor, the rows in view, the paint) and the process's peak memory, beside reading one page
// of the same rows with a bare query in the same run. The 10,000-row view of the same database
// shows that memory does not grow with rows that were never scrolled to.
#include "bench/OvBenchRatio.h"
#include "bench/OvBenchTaskData.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvError.h"
#include "shared/OvLocalTimeZone.h"
#include "tests/support/OvTestDatabase.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/grid/OvRowSource.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int Folders = 10;
constexpr int TasksPerFolder = 10000;
constexpr int Resources = 5000;
constexpr int PageRows = 50;

// Peak resident memory of the process since the last reset, in MB (Linux).
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
double memoryMb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = key;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    return 0;
}

// A row source over one SELECT of the database, read forward page by page: what the
// controllers' dataset gives the grid. The bench keeps its own so that it measures the grid
// and the reading it causes, not a particular dataset.
class TBenchDbSource : public TOvRowSource
{
public:
    TBenchDbSource(TFbTransaction &transaction, QString view, QString fieldList, QString where, QString order)
        : m_transaction(transaction), m_view(std::move(view)), m_fieldList(std::move(fieldList)),
          m_where(std::move(where)), m_defaultOrder(std::move(order))
    {
        TFbQuery describe(m_transaction);
        describe.prepare(selectText(QStringLiteral("first 0 ")));
        for (int i = 0; i < describe.fieldCount(); ++i)
            m_fields.append({describe.fieldName(i), QMetaType::UnknownType});
    }

    QList<TOvFieldInfo> fields() const override { return m_fields; }
    bool isOpen() const override { return true; }
    bool hasCheapCounts() const override { return false; }

    int rowCount() override
    {
        if (m_count < 0)
            m_count = TFbQuery::scalar(m_transaction,
                                       QStringLiteral("select count(*) from ") + m_view + whereText())
                          .toInt();
        return m_count;
    }
    int fetchedCount() const override { return int(m_rows.size()); }
    bool fetchUpTo(int index) override
    {
        if (index < int(m_rows.size()))
            return true;
        if (m_atEnd)
            return false;
        if (!m_cursor) {
            m_cursor = std::make_unique<TFbQuery>(m_transaction);
            m_cursor->prepare(selectText());
            m_cursor->execute();
        }
        // Whole pages, as a dataset fetches them.
        const int target = (index / PageRows + 1) * PageRows;
        while (int(m_rows.size()) < target) {
            if (!m_cursor->next()) {
                m_atEnd = true;
                break;
            }
            std::vector<QVariant> row(size_t(m_fields.size()));
            for (int f = 0; f < m_fields.size(); ++f)
                row[size_t(f)] = m_cursor->value(f);
            m_rows.push_back(std::move(row));
        }
        return index < int(m_rows.size());
    }
    QVariant value(int index, int field) const override
    {
        if (index < 0 || index >= int(m_rows.size()) || field < 0 || field >= m_fields.size())
            return {};
        return m_rows[size_t(index)][size_t(field)];
    }

    QList<TOvSortField> sortOrder() const override { return m_sort; }
    void setSortOrder(const QList<TOvSortField> &order) override
    {
        m_sort = order;
        requery();
    }
    QList<TOvColumnFilter> columnFilters() const override { return m_filters; }
    void setColumnFilters(const QList<TOvColumnFilter> &filters) override
    {
        m_filters = filters;
        requery();
    }
    QVariantList summaries(const QList<TOvSummaryRequest> &requests) override
    {
        if (requests.isEmpty())
            return {};
        QStringList terms;
        for (const TOvSummaryRequest &r : requests)
            terms.append(function(r.kind) + QLatin1Char('(') + checkedField(r.fieldName) + QLatin1Char(')'));
        TFbQuery query(m_transaction);
        query.prepare(QStringLiteral("select ") + terms.join(QStringLiteral(", ")) +
                      QStringLiteral(" from ") + m_view + whereText());
        query.execute();
        QVariantList values;
        if (query.next()) {
            for (int i = 0; i < query.fieldCount(); ++i)
                values.append(query.value(i));
        }
        return values;
    }
    QVariantList distinctValues(const QString &fieldName, bool) override
    {
        const QString field = checkedField(fieldName);
        TFbQuery query(m_transaction);
        query.prepare(QStringLiteral("select distinct ") + field + QStringLiteral(" from ") + m_view +
                      whereText() + QStringLiteral(" order by ") + field);
        query.execute();
        QVariantList values;
        while (query.next()) {
            if (query.value(0).isValid())
                values.append(query.value(0));
        }
        return values;
    }
    QList<TOvGroupField> grouping() const override { return {}; }
    void setGrouping(const QList<TOvGroupField> &) override {}
    QList<TOvGroupCount> groupCounts(const QList<TOvSummaryRequest> &) override { return {}; }

private:
    static QString function(TOvSummaryKind kind)
    {
        switch (kind) {
        case TOvSummaryKind::Min:
            return QStringLiteral("MIN");
        case TOvSummaryKind::Max:
            return QStringLiteral("MAX");
        case TOvSummaryKind::Count:
            return QStringLiteral("Count");
        case TOvSummaryKind::Average:
            return QStringLiteral("AVG");
        default:
            return QStringLiteral("SUM");
        }
    }
    // Only names of the result's own fields reach the SQL text.
    QString checkedField(const QString &name) const
    {
        const int index = fieldIndex(name);
        if (index < 0)
            throw TOvError(QStringLiteral("Unknown field: %1").arg(name));
        return m_fields[index].name;
    }
    QString whereText() const { return m_where.isEmpty() ? QString() : QStringLiteral(" where ") + m_where; }
    QString selectText(const QString &first = {}) const
    {
        QStringList order;
        for (const TOvSortField &s : m_sort)
            order.append(checkedField(s.fieldName) +
                         (s.order == Qt::DescendingOrder ? QStringLiteral(" desc") : QString()));
        const QString orderBy = order.isEmpty() ? m_defaultOrder : order.join(QLatin1Char(','));
        return QStringLiteral("select ") + first + m_fieldList + QStringLiteral(" from ") + m_view +
               whereText() + (orderBy.isEmpty() ? QString() : QStringLiteral(" order by ") + orderBy);
    }
    void requery()
    {
        Q_EMIT aboutToRequery();
        m_cursor.reset();
        m_rows.clear();
        m_atEnd = false;
        m_count = -1;
        Q_EMIT requeried();
    }

    TFbTransaction &m_transaction;
    QString m_view;
    QString m_fieldList;
    QString m_where;
    QString m_defaultOrder;
    QList<TOvFieldInfo> m_fields;
    QList<TOvSortField> m_sort;
    QList<TOvColumnFilter> m_filters;
    std::unique_ptr<TFbQuery> m_cursor;
    std::vector<std::vector<QVariant>> m_rows;
    int m_count = -1;
    bool m_atEnd = false;
};

// What the task list reads from its view (the note stays out while the preview is hidden).
const QString TaskFields = QStringLiteral(
    "ID, ID_PARENT, TASK_NUMBER, INFO_CODE, NAME, ID_STATUS, COMPLETE, PRIORITY, DUE_DATE, ESTIMATED_TIME, "
    "ACTUAL_TIME, DISP_OWNER, ASSIGNED_STR, LAST_MODIFIED_DATE, DISP_PARENT, FOLLOW, STATUS_FOLLOW, "
    "TASK_TYPE, "
    "IS_HAVE_DUEDATE, IS_HAVE_DATETIME, ATTACHMENT_URL");
const QString ResourceFields =
    QStringLiteral("ID, NAME, EMAIL, DEPARTMENT, JOBTITLE, PHONE, IS_USER, IS_ADMIN");

struct TDatabase
{
    TDatabase()
    {
        path = TOvTestDatabase::copyTemplate(dir.path());
        db.attach(path, QString::fromLatin1(TOvTestDatabase::User),
                  QString::fromLatin1(TOvTestDatabase::Password));
        TFbTransaction write(db, TFbTransaction::writeParams());
        write.start();
        TFbQuery fill(write);
        fill.setNamedParams(false);
        fill.execute(OvBenchTaskData::fillSql(Folders, TasksPerFolder, Resources));
        write.commit();
        read = std::make_unique<TFbTransaction>(db, TFbTransaction::readParams());
        read->start();
        firstFolder =
            TFbQuery::scalar(*read, QStringLiteral("select min(id) from tasks where task_type = 1 and "
                                                   "name = 'Folder 0'"))
                .toLongLong();
    }
    QTemporaryDir dir;
    QString path;
    TFbDatabase db;
    std::unique_ptr<TFbTransaction> read;
    qint64 firstFolder = 0;
};

TDatabase &database()
{
    static TDatabase db;
    return db;
}

QString taskWhere(bool tenThousand)
{
    QString where = QStringLiteral("task_type = 2 and is_delete = 0");
    if (tenThousand)
        where += QStringLiteral(" and id_parent = %1").arg(database().firstFolder);
    return where;
}

QList<TOvGridColumn> taskColumns()
{
    const QList<std::pair<const char *, const char *>> list = {{"TASK_NUMBER", "ID"},
                                                               {"INFO_CODE", "Info"},
                                                               {"NAME", "Name"},
                                                               {"ID_STATUS", "Status"},
                                                               {"COMPLETE", "Complete"},
                                                               {"PRIORITY", "Priority"},
                                                               {"DUE_DATE", "Due Date"},
                                                               {"ESTIMATED_TIME", "Estimated Time"},
                                                               {"DISP_OWNER", "Owner"},
                                                               {"ASSIGNED_STR", "Assigned"},
                                                               {"LAST_MODIFIED_DATE", "Date Last Modified"},
                                                               {"DISP_PARENT", "Task Group"}};
    QList<TOvGridColumn> columns;
    for (const auto &[field, caption] : list) {
        TOvGridColumn c;
        c.name = QStringLiteral("GVColumn_") + QString::fromLatin1(field);
        c.fieldName = QString::fromLatin1(field);
        c.caption = QString::fromLatin1(caption);
        c.width = 90;
        if (c.fieldName == QLatin1String("COMPLETE"))
            c.kind = TOvCellKind::Progress;
        columns.append(c);
    }
    return columns;
}

QList<TOvGridColumn> resourceColumns()
{
    QList<TOvGridColumn> columns;
    for (const char *field : {"NAME", "EMAIL", "DEPARTMENT", "JOBTITLE", "PHONE"}) {
        TOvGridColumn c;
        c.name = QStringLiteral("GVColumn_") + QString::fromLatin1(field);
        c.fieldName = QString::fromLatin1(field);
        c.caption = c.fieldName;
        columns.append(c);
    }
    return columns;
}

// Shows a grid over the source until its first page is painted.
int paintFirstPage(TOvRowSource &source, const QList<TOvGridColumn> &columns, bool footer)
{
    TOvGridView grid;
    grid.setColumns(columns);
    if (footer) {
        grid.setFooterSummaries({{QStringLiteral("GVColumn_ESTIMATED_TIME"), {}, TOvSummaryKind::Sum, {}},
                                 {QStringLiteral("GVColumn_TASK_NUMBER"), {}, TOvSummaryKind::Count, {}}});
        grid.setFooterVisible(true);
    }
    grid.resize(1200, 700);
    grid.setSource(&source);
    grid.show();
    // The first paint, done at once rather than when the event loop gets to it.
    const QPixmap picture = grid.grab();
    benchmark::DoNotOptimize(picture.cacheKey());
    return source.fetchedCount();
}

// The same, until the count and the footer sums that follow the first paint are in too.
int paintAndSettle(TOvRowSource &source, const QList<TOvGridColumn> &columns)
{
    TOvGridView grid;
    grid.setColumns(columns);
    grid.setFooterSummaries({{QStringLiteral("GVColumn_ESTIMATED_TIME"), {}, TOvSummaryKind::Sum, {}},
                             {QStringLiteral("GVColumn_TASK_NUMBER"), {}, TOvSummaryKind::Count, {}}});
    grid.setFooterVisible(true);
    grid.resize(1200, 700);
    grid.setSource(&source);
    grid.show();
    const QPixmap picture = grid.grab();
    // The count and the sums follow the first paint.
    QApplication::processEvents();
    QApplication::processEvents();
    benchmark::DoNotOptimize(picture.cacheKey());
    if (grid.model()->rowCount() != Folders * TasksPerFolder ||
        grid.footerText("GVColumn_TASK_NUMBER").isEmpty())
        return -1;
    return source.fetchedCount();
}

void report(benchmark::State &state, double peak, double grew, int rows)
{
    state.counters["peak_MB"] = peak;
    state.counters["grew_MB"] = grew;
    state.counters["rows_read"] = rows;
}

void BM_TaskGridFirstPaint(benchmark::State &state, bool tenThousand)
{
    TDatabase &db = database();
    double peak = 0;
    double grew = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakMemory();
        const double before = memoryMb("VmRSS:");
        state.ResumeTiming();
        {
            TBenchDbSource source(*db.read, QStringLiteral("MV_TASKS"), TaskFields, taskWhere(tenThousand),
                                  QStringLiteral("FOLLOW"));
            rows = paintFirstPage(source, taskColumns(), true);
            state.PauseTiming();
            peak = std::max(peak, memoryMb("VmHWM:"));
            grew = std::max(grew, memoryMb("VmHWM:") - before);
            state.ResumeTiming();
        }
    }
    report(state, peak, grew, rows);
}

// One page of the same rows with a bare query: what the first paint is measured against.
void BM_TaskPageBareQuery(benchmark::State &state, bool tenThousand)
{
    TDatabase &db = database();
    double peak = 0;
    double grew = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakMemory();
        const double before = memoryMb("VmRSS:");
        state.ResumeTiming();
        TFbQuery query(*db.read);
        query.prepare(QStringLiteral("select first %1 ").arg(PageRows) + TaskFields +
                      QStringLiteral(" from MV_TASKS where ") + taskWhere(tenThousand) +
                      QStringLiteral(" order by FOLLOW"));
        query.execute();
        std::vector<std::vector<QVariant>> page;
        while (query.next()) {
            std::vector<QVariant> row(size_t(query.fieldCount()));
            for (int f = 0; f < query.fieldCount(); ++f)
                row[size_t(f)] = query.value(f);
            page.push_back(std::move(row));
        }
        rows = int(page.size());
        state.PauseTiming();
        peak = std::max(peak, memoryMb("VmHWM:"));
        grew = std::max(grew, memoryMb("VmHWM:") - before);
        state.ResumeTiming();
    }
    report(state, peak, grew, rows);
}

void BM_TaskGrid100k_Model(benchmark::State &state)
{
    BM_TaskGridFirstPaint(state, false);
}
void BM_TaskGrid100k_Baseline(benchmark::State &state)
{
    BM_TaskPageBareQuery(state, false);
}
void BM_TaskGrid10k_Model(benchmark::State &state)
{
    BM_TaskGridFirstPaint(state, true);
}
void BM_TaskGrid10k_Baseline(benchmark::State &state)
{
    BM_TaskPageBareQuery(state, true);
}

void BM_TaskGrid100kSettled_Model(benchmark::State &state)
{
    TDatabase &db = database();
    int rows = 0;
    for (auto _ : state) {
        TBenchDbSource source(*db.read, QStringLiteral("MV_TASKS"), TaskFields, taskWhere(false),
                              QStringLiteral("FOLLOW"));
        rows = paintAndSettle(source, taskColumns());
        if (rows < 0)
            state.SkipWithError("count or footer missing after the first paint");
    }
    state.counters["rows_read"] = rows;
}

void BM_ResourceList5000_Model(benchmark::State &state)
{
    TDatabase &db = database();
    double peak = 0;
    double grew = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakMemory();
        const double before = memoryMb("VmRSS:");
        state.ResumeTiming();
        {
            TBenchDbSource source(*db.read, QStringLiteral("MV_RESOURCES"), ResourceFields,
                                  QStringLiteral("is_delete = 0"), QStringLiteral("NAME"));
            rows = paintFirstPage(source, resourceColumns(), false);
        }
        state.PauseTiming();
        peak = std::max(peak, memoryMb("VmHWM:"));
        grew = std::max(grew, memoryMb("VmHWM:") - before);
        state.ResumeTiming();
    }
    report(state, peak, grew, rows);
}

// Every resource with a bare query (what a list that loads all its rows reads).
void BM_ResourceList5000_Baseline(benchmark::State &state)
{
    TDatabase &db = database();
    double peak = 0;
    double grew = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakMemory();
        const double before = memoryMb("VmRSS:");
        state.ResumeTiming();
        TFbQuery query(*db.read);
        query.prepare(QStringLiteral("select ") + ResourceFields +
                      QStringLiteral(" from MV_RESOURCES where is_delete = 0 order by NAME"));
        query.execute();
        std::vector<std::vector<QVariant>> all;
        while (query.next()) {
            std::vector<QVariant> row(size_t(query.fieldCount()));
            for (int f = 0; f < query.fieldCount(); ++f)
                row[size_t(f)] = query.value(f);
            all.push_back(std::move(row));
        }
        rows = int(all.size());
        state.PauseTiming();
        peak = std::max(peak, memoryMb("VmHWM:"));
        grew = std::max(grew, memoryMb("VmHWM:") - before);
        state.ResumeTiming();
    }
    report(state, peak, grew, rows);
}

BENCHMARK(BM_TaskGrid100k_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TaskGrid100k_Model)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TaskGrid100kSettled_Model)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TaskGrid10k_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TaskGrid10k_Model)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ResourceList5000_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ResourceList5000_Model)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OvLocalTimeZone::pin();
    QApplication app(argc, argv);
    // Build the database before the first figure, outside every measurement.
    database();
    TOvRatioReporter reporter(
        {{"BM_TaskGrid100k_Model", "BM_TaskGrid100k_Baseline", "task grid 100k / one page"},
         {"BM_TaskGrid10k_Model", "BM_TaskGrid10k_Baseline", "task grid 10k / one page"},
         {"BM_TaskGrid100k_Model", "BM_TaskGrid10k_Model", "task grid 100k / 10k rows"},
         {"BM_TaskGrid100kSettled_Model", "BM_TaskGrid100k_Baseline",
          "task grid 100k with count and sums / one page"},
         {"BM_ResourceList5000_Model", "BM_ResourceList5000_Baseline",
          "resource list 5000 / all rows bare"}});
    reporter.withCounter("peak_MB").withCounter("grew_MB").withCounter("rows_read");
    return OvRunBenchmarks(argc, argv, reporter);
}
