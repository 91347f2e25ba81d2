#pragma once

#include "widgets/grid/OvRowSource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class TFbQuery;
class TFbTransaction;

// A view's dataset: the rows of one SELECT in the read transaction, read forward page by page
// as the grid asks for them. The row count, sorting, column filters, footer summaries, filter
// value lists and group counts are each one SQL statement over the select (as a derived
// table), so nothing ever reads every row.
class TOvQueryDataSet : public TOvRowSource
{
    Q_OBJECT

public:
    explicit TOvQueryDataSet(TFbTransaction &transaction, QObject *parent = nullptr);
    ~TOvQueryDataSet() override;

    TFbTransaction &transaction() const { return m_transaction; }

    // The statement: a SELECT without ORDER BY, and the ORDER BY text apart. Takes effect at the
    // next open().
    void setSelectSQL(const QString &select, const QString &orderBy = {});
    const QString &selectSQL() const { return m_select; }
    const QString &orderBy() const { return m_orderBy; }
    // The statement that reads the rows (column filters and order included).
    QString statementText() const;

    // The select with only the given result fields (same rows), for the questions that need a
    // few fields of every row (count, summaries, groups, value lists): a view's computed columns
    // then cost nothing there. Empty from the provider, or no provider: the whole select.
    using TFieldSelect = std::function<QString(const QStringList &fields)>;
    void setFieldSelect(TFieldSelect provider) { m_fieldSelect = std::move(provider); }
    // An ordered read may test a costly row condition after ordering instead of before, so that
    // only the rows actually read pay for it: select is the statement without the condition, and
    // condition is written over its result fields as "DSV"."FIELD" (alias LateAlias). Both empty:
    // off. The rows, their order and every count stay those of the whole select.
    static const QString LateAlias;
    void setLateCondition(const QString &select, const QString &condition);

    void setKeyFieldName(const QString &name) { m_keyField = name; }
    QString keyFieldName() const override { return m_keyField; }

    // Runs the statement; rows are read when asked for. Errors propagate, leaving it closed.
    void open();
    void close();
    bool isOpen() const override { return m_open; }
    // While controls are disabled a close and open reach the grid as one re-read.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // A result longer than a page is counted after the first page was shown (default), or at
    // once. Until then rowCount() gives the rows read so far.
    bool deferredCount() const { return m_deferredCount; }
    void setDeferredCount(bool on) { m_deferredCount = on; }
    // The exact row count now (a count statement when it is not known yet).
    int ensureRowCount();
    bool rowCountKnown() const { return m_atEnd || m_rowCount >= 0; }
    // Counts now unless the row of the key was among the rows the grid was given.
    void ensureRowCountFor(const QVariant &key);

    // Rows read per step.
    int pageSize() const { return m_pageSize; }
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }

    // Sort field -> what to order by (the query model's field-name pairs). Unset: the field.
    using TOrderByMapper = std::function<QString(const QString &fieldName)>;
    void setOrderByMapper(TOrderByMapper mapper) { m_orderByMapper = std::move(mapper); }
    QString orderByFor(const QList<TOvSortField> &sort) const;
    // A new sort asked for by the grid: the owner may take over (rebuild its query and refresh,
    // answering true); otherwise the dataset re-reads itself with the new ORDER BY.
    using TSortRequestHandler = std::function<bool(const QList<TOvSortField> &sort)>;
    void setSortRequestHandler(TSortRequestHandler handler) { m_sortRequest = std::move(handler); }

    // Named parameters of the select itself (":id_task").
    void setParams(const QVariantMap &params) { m_params = params; }
    const QVariantMap &params() const { return m_params; }
    // Runs before footer summaries are read (the controller's hook).
    void setBeforeSummariesHook(std::function<void()> hook) { m_beforeSummaries = std::move(hook); }

    // Display formats handed over by the controller (Qt date/time format texts).
    void setDisplayFormats(const QString &dateTime, const QString &date, const QString &time);
    const QString &dateTimeFormat() const { return m_dateTimeFormat; }
    const QString &dateFormat() const { return m_dateFormat; }
    const QString &timeFormat() const { return m_timeFormat; }

    // A value of a read row by field name.
    QVariant value(int index, const QString &fieldName) const;
    // The row of a key among the rows read so far, -1 when not read (yet).
    int fetchedIndexOf(const QVariant &key) const;
    // How many statements the dataset has run (tests check what is asked of the server).
    int statementCount() const { return m_statementCount; }
    const QString &lastStatement() const { return m_lastStatement; }

    // TOvRowSource -------------------------------------------------------------------------
    QList<TOvFieldInfo> fields() const override { return m_fields; }
    int rowCount() override;
    // With a deferred count the grid paints the rows read so far and asks for the count and the
    // footer sums after that paint.
    bool hasCheapCounts() const override { return !m_deferredCount; }
    int exactRowCount() override { return ensureRowCount(); }
    int fetchedCount() const override { return int(m_rows.size()); }
    bool fetchUpTo(int index) override;
    QVariant value(int index, int field) const override;
    int findKey(const QVariant &key) override;
    QList<TOvSortField> sortOrder() const override { return m_sort; }
    void setSortOrder(const QList<TOvSortField> &order) override;
    QList<TOvColumnFilter> columnFilters() const override { return m_filters; }
    void setColumnFilters(const QList<TOvColumnFilter> &filters) override;
    QVariantList summaries(const QList<TOvSummaryRequest> &requests) override;
    QVariantList distinctValues(const QString &fieldName, bool datePart = false) override;
    QList<TOvGroupField> grouping() const override { return m_grouping; }
    void setGrouping(const QList<TOvGroupField> &groupFields) override;
    QList<TOvGroupCount> groupCounts(const QList<TOvSummaryRequest> &requests) override;

    // The SQL function of a summary kind ("SUM", "MIN", "MAX", "Count", "AVG").
    static QString summaryFunction(TOvSummaryKind kind);

private:
    // A result field as SQL over the derived table, or empty when the name is no field.
    QString column(const QString &fieldName, const QString &alias = QStringLiteral("DS")) const;
    QString derivedTable() const;
    // The derived table of the select narrowed to the fields (all fields when it cannot be).
    QString derivedTable(const QStringList &fields) const;
    // The fields that the column filters look at.
    QStringList filterFields(const QString &skipField = {}) const;
    bool lateOrdered() const;
    QString lateStatementText() const;
    // The column filters as a WHERE condition, leaving out the filters of one field.
    // Parameters of the filter values are added to params.
    QString filterCondition(QVariantMap &params, const QString &skipField = {},
                            const QString &alias = QStringLiteral("DS")) const;
    QString groupExpression(const TOvGroupField &field, const QString &alias = QStringLiteral("DS")) const;
    // The order of the rows; with unqualified set the terms name the select's fields without the
    // derived table's alias (for an ORDER BY of the select itself).
    QString fullOrderBy(bool unqualified = false) const;
    bool wrapped() const { return !m_filters.isEmpty() || !m_grouping.isEmpty(); }
    void requery();
    void execute();
    int countRows();
    // Prepares and runs a statement of the dataset with the select's and the given parameters.
    void runStatement(TFbQuery &query, const QString &sql, const QVariantMap &extra,
                      bool prepareOnly = false);
    void beginChange();
    void endChange();

    // The row count and footer sums of a result stay valid while only its order or grouping
    // changes: a re-read for a new sort or grouping keeps them instead of asking again.
    bool sameTotals() const;
    void keepTotals(int count);

    TFbTransaction &m_transaction;
    std::unique_ptr<TFbQuery> m_query;
    QString m_select;
    QString m_orderBy;
    QString m_keyField = QStringLiteral("ID");
    QList<TOvFieldInfo> m_fields;
    std::vector<QVariantList> m_rows;
    int m_pageSize = 50;
    int m_rowCount = -1; // unknown until counted
    bool m_deferredCount = true;
    bool m_provisional = false; // the grid was given the rows read so far as the count
    int m_reportedCount = 0;
    int m_generation = 0; // counts re-reads, so that a late count of an old result is dropped
    bool m_open = false;
    bool m_atEnd = false;
    int m_disabled = 0;
    bool m_changePending = false;
    QList<TOvSortField> m_sort;
    QList<TOvColumnFilter> m_filters;
    QList<TOvGroupField> m_grouping;
    QVariantMap m_params;
    std::function<void()> m_beforeSummaries;
    TOrderByMapper m_orderByMapper;
    TSortRequestHandler m_sortRequest;
    TFieldSelect m_fieldSelect;
    QString m_lateSelect;
    QString m_lateCondition;
    bool m_pendingExecute = false; // the rows statement is prepared, and runs at the first fetch
    bool m_keepTotals = false;     // set while a sort or grouping re-reads the same rows
    QString m_totalsSelect;
    QList<TOvColumnFilter> m_totalsFilters;
    QVariantMap m_totalsParams;
    int m_totalsCount = -1;
    QList<std::pair<QList<TOvSummaryRequest>, QVariantList>> m_totalsSums;
    QString m_dateTimeFormat;
    QString m_dateFormat;
    QString m_timeFormat;
    int m_statementCount = 0;
    QString m_lastStatement;
};
