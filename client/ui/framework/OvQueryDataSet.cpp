#include "ui/framework/OvQueryDataSet.h"

#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QTimer>

namespace {
// Alias of the select when the dataset asks its questions over it.
const QString Alias = QStringLiteral("DS");

// Shows the wait cursor while a question runs.
class TWaitCursor
{
public:
    TWaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TWaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};
} // namespace

const QString TOvQueryDataSet::LateAlias = QStringLiteral("DSV");

TOvQueryDataSet::TOvQueryDataSet(TFbTransaction &transaction, QObject *parent)
    : TOvRowSource(parent), m_transaction(transaction)
{
}

TOvQueryDataSet::~TOvQueryDataSet() = default;

void TOvQueryDataSet::setSelectSQL(const QString &select, const QString &orderBy)
{
    m_select = select.trimmed();
    m_orderBy = orderBy.trimmed();
}

void TOvQueryDataSet::setLateCondition(const QString &select, const QString &condition)
{
    m_lateSelect = select.trimmed();
    m_lateCondition = condition.trimmed();
}

void TOvQueryDataSet::setDisplayFormats(const QString &dateTime, const QString &date, const QString &time)
{
    m_dateTimeFormat = dateTime;
    m_dateFormat = date;
    m_timeFormat = time;
}

QString TOvQueryDataSet::column(const QString &fieldName, const QString &alias) const
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        return {};
    QString name = m_fields.at(index).name;
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    return alias.isEmpty() ? quoted : alias + QLatin1Char('.') + quoted;
}

QString TOvQueryDataSet::derivedTable() const
{
    return QStringLiteral("(") + m_select + QStringLiteral(") ") + Alias;
}

QString TOvQueryDataSet::derivedTable(const QStringList &fields) const
{
    if (!m_fieldSelect)
        return derivedTable();
    QStringList wanted;
    auto want = [&](const QString &field) {
        const int index = fieldIndex(field);
        if (index >= 0 && !wanted.contains(m_fields.at(index).name, Qt::CaseInsensitive))
            wanted.append(m_fields.at(index).name);
    };
    for (const QString &field : fields)
        want(field);
    // A count needs no field at all, but a select needs one.
    if (wanted.isEmpty())
        want(m_keyField);
    if (wanted.isEmpty())
        return derivedTable();
    const QString narrow = m_fieldSelect(wanted);
    if (narrow.isEmpty())
        return derivedTable();
    return QStringLiteral("(") + narrow + QStringLiteral(") ") + Alias;
}

QStringList TOvQueryDataSet::filterFields(const QString &skipField) const
{
    QStringList fields;
    for (const TOvColumnFilter &filter : m_filters) {
        if (skipField.isEmpty() || filter.fieldName.compare(skipField, Qt::CaseInsensitive) != 0)
            fields.append(filter.fieldName);
    }
    return fields;
}

QString TOvQueryDataSet::filterCondition(QVariantMap &params, const QString &skipField,
                                         const QString &alias) const
{
    QStringList conditions;
    int number = 0;
    for (const TOvColumnFilter &filter : m_filters) {
        if (!skipField.isEmpty() && filter.fieldName.compare(skipField, Qt::CaseInsensitive) == 0)
            continue;
        const QString field = column(filter.fieldName, alias);
        if (field.isEmpty())
            continue;
        const QString expression = filter.datePart ? QStringLiteral("cast(%1 as date)").arg(field) : field;
        QStringList alternatives;
        if (!filter.values.isEmpty()) {
            QStringList markers;
            for (const QVariant &value : filter.values) {
                const QString name = QStringLiteral("ov_filter_%1").arg(number++);
                const bool dateOfMoment = filter.datePart && value.typeId() == QMetaType::QDateTime;
                params.insert(name, dateOfMoment ? QVariant(value.toDateTime().date()) : value);
                markers.append(QLatin1Char(':') + name);
            }
            alternatives.append(expression + QStringLiteral(" in (") + markers.join(QLatin1Char(',')) +
                                QLatin1Char(')'));
        }
        if (filter.blanks)
            alternatives.append(field + QStringLiteral(" is null"));
        if (!alternatives.isEmpty())
            conditions.append(QLatin1Char('(') + alternatives.join(QStringLiteral(" or ")) +
                              QLatin1Char(')'));
    }
    return conditions.join(QStringLiteral(" and "));
}

QString TOvQueryDataSet::groupExpression(const TOvGroupField &field, const QString &alias) const
{
    const QString name = column(field.fieldName, alias);
    if (name.isEmpty())
        return {};
    return field.datePart ? QStringLiteral("cast(%1 as date)").arg(name) : name;
}

QString TOvQueryDataSet::orderByFor(const QList<TOvSortField> &sort) const
{
    QStringList terms;
    for (const TOvSortField &field : sort) {
        // Only fields of the result are sorted by; what they map to is the owner's SQL.
        const int index = fieldIndex(field.fieldName);
        if (index < 0)
            continue;
        const QString name = m_fields.at(index).name;
        QString term = m_orderByMapper ? m_orderByMapper(name) : name;
        if (term.isEmpty())
            continue;
        if (field.order == Qt::DescendingOrder)
            term += QStringLiteral(" desc");
        terms.append(term);
    }
    return terms.join(QLatin1Char(','));
}

QString TOvQueryDataSet::fullOrderBy(bool unqualified) const
{
    const QString alias = unqualified ? QString() : Alias;
    QStringList terms;
    for (const TOvGroupField &field : m_grouping) {
        const QString desc = field.order == Qt::DescendingOrder ? QStringLiteral(" desc") : QString();
        const QString order = column(field.orderFieldName, alias);
        if (!order.isEmpty())
            terms.append(order + desc);
        const QString expression = groupExpression(field, alias);
        if (!expression.isEmpty())
            terms.append(expression + desc);
    }
    // The designed order where the grid asks for none (or for nothing the result has).
    const QString requested = orderByFor(m_sort);
    const QString sort = requested.isEmpty() ? m_orderBy : requested;
    if (!sort.isEmpty())
        terms.append(sort);
    return terms.join(QLatin1Char(','));
}

bool TOvQueryDataSet::lateOrdered() const
{
    if (m_lateSelect.isEmpty() || m_lateCondition.isEmpty())
        return false;
    // The date of a field is an expression, which the select's own ORDER BY cannot take over a
    // computed field: such a grouping is read the whole way.
    for (const TOvGroupField &field : m_grouping) {
        if (field.datePart)
            return false;
    }
    return !fullOrderBy(true).isEmpty();
}

QString TOvQueryDataSet::lateStatementText() const
{
    // The select ordered first (the engine sorts only the table's own rows, or reads them along
    // an index), then the condition and the column filters on the rows as they come: a page
    // costs the condition of the rows up to it. ROWS keeps the engine from moving the condition
    // into the ordered select.
    QVariantMap params;
    QString text = QStringLiteral("select ") + LateAlias + QStringLiteral(".* from (") + m_lateSelect +
                   QStringLiteral(" order by ") + fullOrderBy(true) +
                   QStringLiteral(" rows 1 to 2147483647) ") + LateAlias + QStringLiteral(" where ");
    const QString filters = filterCondition(params, {}, LateAlias);
    if (!filters.isEmpty())
        text += filters + QStringLiteral(" and ");
    return text + QLatin1Char('(') + m_lateCondition + QLatin1Char(')');
}

QString TOvQueryDataSet::statementText() const
{
    if (lateOrdered())
        return lateStatementText();
    QVariantMap params;
    QString text;
    if (wrapped()) {
        text = QStringLiteral("select ") + Alias + QStringLiteral(".* from ") + derivedTable();
        const QString condition = filterCondition(params);
        if (!condition.isEmpty())
            text += QStringLiteral(" where ") + condition;
    } else {
        text = m_select;
    }
    const QString order = fullOrderBy();
    if (!order.isEmpty())
        text += QStringLiteral(" order by ") + order;
    return text;
}

void TOvQueryDataSet::runStatement(TFbQuery &query, const QString &sql, const QVariantMap &extra,
                                   bool prepareOnly)
{
    if (!m_transaction.isActive())
        m_transaction.start();
    ++m_statementCount;
    m_lastStatement = sql;
    query.prepare(sql);
    const QStringList &names = query.paramNames();
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
        if (names.contains(it.key(), Qt::CaseInsensitive))
            query.setParam(it.key(), it.value());
    }
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        query.setParam(it.key(), it.value());
    if (!prepareOnly)
        query.execute();
}

bool TOvQueryDataSet::sameTotals() const
{
    return m_totalsSelect == m_select && m_totalsFilters == m_filters && m_totalsParams == m_params;
}

void TOvQueryDataSet::keepTotals(int count)
{
    m_totalsCount = count;
    if (m_rowCount < 0 && !m_atEnd)
        m_rowCount = count;
}

void TOvQueryDataSet::execute()
{
    auto query = std::make_unique<TFbQuery>(m_transaction);
    QVariantMap params;
    if (wrapped())
        filterCondition(params);
    // Grouped rows are often not shown (closed groups): they are read, and sorted, only when
    // first asked for. The fields are known from the prepared statement.
    const bool defer = !m_grouping.isEmpty();
    runStatement(*query, statementText(), params, defer);
    QList<TOvFieldInfo> fields;
    for (int i = 0; i < query->fieldCount(); ++i)
        fields.append(TOvFieldInfo{query->fieldName(i), query->fieldType(i)});
    m_fields = fields;
    m_query = std::move(query);
    m_pendingExecute = defer;
    m_rows.clear();
    m_atEnd = false;
    m_rowCount = -1;
    m_provisional = false;
    ++m_generation;
    if (m_keepTotals && sameTotals()) {
        m_rowCount = m_totalsCount;
    } else {
        m_totalsSelect = m_select;
        m_totalsFilters = m_filters;
        m_totalsParams = m_params;
        m_totalsCount = -1;
        m_totalsSums.clear();
    }
}

void TOvQueryDataSet::beginChange()
{
    if (m_disabled > 0)
        m_changePending = true;
    else
        emit aboutToRequery();
}

void TOvQueryDataSet::endChange()
{
    if (m_disabled == 0)
        emit requeried();
}

void TOvQueryDataSet::open()
{
    beginChange();
    struct TEnd
    {
        TOvQueryDataSet &set;
        ~TEnd() { set.endChange(); }
    } end{*this};
    m_query.reset();
    m_rows.clear();
    m_open = false;
    execute();
    m_open = true;
}

void TOvQueryDataSet::close()
{
    if (!m_open && !m_query)
        return;
    beginChange();
    m_query.reset();
    m_rows.clear();
    m_open = false;
    m_atEnd = false;
    m_rowCount = -1;
    m_provisional = false;
    ++m_generation;
    endChange();
}

void TOvQueryDataSet::disableControls()
{
    if (m_disabled++ == 0) {
        m_changePending = false;
        emit aboutToRequery();
    }
}

void TOvQueryDataSet::enableControls()
{
    if (m_disabled == 0)
        return;
    if (--m_disabled == 0) {
        m_changePending = false;
        emit requeried();
    }
}

void TOvQueryDataSet::requery()
{
    if (!m_open)
        return;
    beginChange();
    struct TEnd
    {
        TOvQueryDataSet &set;
        ~TEnd() { set.endChange(); }
    } end{*this};
    m_query.reset();
    m_open = false;
    execute();
    m_open = true;
}

int TOvQueryDataSet::countRows()
{
    QVariantMap params;
    QString sql = QStringLiteral("select count(*) from ") + derivedTable(filterFields());
    const QString condition = filterCondition(params);
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    TFbQuery query(m_transaction);
    runStatement(query, sql, params);
    const int count = query.next() ? query.value(0).toInt() : 0;
    m_totalsCount = count;
    return count;
}

int TOvQueryDataSet::rowCount()
{
    if (!m_open)
        return 0;
    if (m_atEnd)
        return int(m_rows.size());
    if (m_rowCount < 0) {
        if (!m_deferredCount)
            return ensureRowCount();
        // The first page first: a result that fits needs no count at all, and a longer one is
        // shown at once and counted when the event loop runs next.
        fetchUpTo(m_pageSize - 1);
        if (m_atEnd)
            return int(m_rows.size());
        m_reportedCount = int(m_rows.size());
        if (!m_provisional) {
            m_provisional = true;
            const int generation = m_generation;
            QTimer::singleShot(0, this, [this, generation] {
                if (generation == m_generation)
                    ensureRowCount();
            });
        }
        return int(m_rows.size());
    }
    // Rows added since the count was taken are shown all the same.
    return qMax(m_rowCount, int(m_rows.size()));
}

void TOvQueryDataSet::ensureRowCountFor(const QVariant &key)
{
    if (rowCountKnown() || !m_provisional)
        return;
    const int index = fetchedIndexOf(key);
    if (index < 0 || index >= m_reportedCount)
        ensureRowCount();
}

int TOvQueryDataSet::ensureRowCount()
{
    if (!m_open)
        return 0;
    if (m_atEnd)
        return int(m_rows.size());
    if (m_rowCount < 0)
        m_rowCount = countRows();
    if (m_provisional) {
        // The grid was given the rows read so far: it takes the whole count now, keeping its
        // rows, focus and selection.
        m_provisional = false;
        beginChange();
        endChange();
    }
    return qMax(m_rowCount, int(m_rows.size()));
}

bool TOvQueryDataSet::fetchUpTo(int index)
{
    if (!m_open || index < 0)
        return false;
    const int target = (index / m_pageSize + 1) * m_pageSize;
    if (m_pendingExecute && int(m_rows.size()) < target && !m_atEnd) {
        m_pendingExecute = false;
        if (!m_transaction.isActive())
            m_transaction.start();
        m_query->execute();
    }
    while (int(m_rows.size()) < target && !m_atEnd) {
        if (!m_query->next()) {
            m_atEnd = true;
            m_query->close();
            m_rowCount = int(m_rows.size());
            break;
        }
        QVariantList row;
        row.reserve(m_query->fieldCount());
        for (int i = 0; i < m_query->fieldCount(); ++i)
            row.append(m_query->value(i));
        m_rows.push_back(std::move(row));
    }
    return index < int(m_rows.size());
}

QVariant TOvQueryDataSet::value(int index, int field) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return {};
    const QVariantList &row = m_rows.at(size_t(index));
    return field >= 0 && field < row.size() ? row.at(field) : QVariant();
}

QVariant TOvQueryDataSet::value(int index, const QString &fieldName) const
{
    return value(index, fieldIndex(fieldName));
}

int TOvQueryDataSet::fetchedIndexOf(const QVariant &key) const
{
    const int field = fieldIndex(m_keyField);
    if (field < 0 || !key.isValid())
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].at(field) == key)
            return int(i);
    }
    return -1;
}

int TOvQueryDataSet::findKey(const QVariant &key)
{
    int index = fetchedIndexOf(key);
    if (index >= 0 || !m_open)
        return index;
    const int field = fieldIndex(m_keyField);
    if (field < 0)
        return -1;
    // Reads forward page by page from where reading stopped.
    while (!m_atEnd) {
        const int from = int(m_rows.size());
        fetchUpTo(from);
        for (int i = from; i < int(m_rows.size()); ++i) {
            if (m_rows[size_t(i)].at(field) == key)
                return i;
        }
    }
    return -1;
}

namespace {
// Sets a flag for the duration of a scope.
class TFlagScope
{
public:
    explicit TFlagScope(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~TFlagScope() { m_flag = m_old; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    bool &m_flag;
    bool m_old;
};
} // namespace

void TOvQueryDataSet::setSortOrder(const QList<TOvSortField> &order)
{
    if (order == m_sort)
        return;
    m_sort = order;
    const TFlagScope same(m_keepTotals);
    if (m_sortRequest && m_sortRequest(order))
        return;
    requery();
}

void TOvQueryDataSet::setColumnFilters(const QList<TOvColumnFilter> &filters)
{
    if (filters == m_filters)
        return;
    m_filters = filters;
    requery();
}

void TOvQueryDataSet::setGrouping(const QList<TOvGroupField> &groupFields)
{
    if (groupFields == m_grouping)
        return;
    m_grouping = groupFields;
    const TFlagScope same(m_keepTotals);
    requery();
}

QString TOvQueryDataSet::summaryFunction(TOvSummaryKind kind)
{
    switch (kind) {
    case TOvSummaryKind::Sum:
        return QStringLiteral("SUM");
    case TOvSummaryKind::Min:
        return QStringLiteral("MIN");
    case TOvSummaryKind::Max:
        return QStringLiteral("MAX");
    case TOvSummaryKind::Count:
        return QStringLiteral("Count");
    case TOvSummaryKind::Average:
        return QStringLiteral("AVG");
    case TOvSummaryKind::None:
        break;
    }
    return {};
}

QVariantList TOvQueryDataSet::summaries(const QList<TOvSummaryRequest> &requests)
{
    QVariantList result;
    for (qsizetype i = 0; i < requests.size(); ++i)
        result.append(QVariant());
    if (!m_open || requests.isEmpty())
        return result;
    if (m_beforeSummaries)
        m_beforeSummaries();
    QStringList terms;
    QList<int> positions; // result index of each term
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QString function = summaryFunction(requests.at(i).kind);
        const QString field = column(requests.at(i).fieldName);
        if (function.isEmpty() || field.isEmpty())
            continue;
        terms.append(function + QLatin1Char('(') + field + QLatin1Char(')'));
        positions.append(int(i));
    }
    if (terms.isEmpty())
        return result;
    if (sameTotals()) {
        for (const auto &[asked, values] : std::as_const(m_totalsSums)) {
            if (asked == requests)
                return values;
        }
    }
    // The row count comes with the sums: the same pass over the rows.
    terms.append(QStringLiteral("count(*)"));
    const TWaitCursor wait;
    QVariantMap params;
    QStringList fields = filterFields();
    for (const TOvSummaryRequest &request : requests)
        fields.append(request.fieldName);
    QString sql = QStringLiteral("Select ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" From ") +
                  derivedTable(fields);
    const QString condition = filterCondition(params);
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    TFbQuery query(m_transaction);
    runStatement(query, sql, params);
    if (query.next()) {
        for (qsizetype i = 0; i < positions.size(); ++i)
            result[positions.at(i)] = query.value(int(i));
        keepTotals(query.value(int(positions.size())).toInt());
    }
    if (sameTotals())
        m_totalsSums.append({requests, result});
    return result;
}

QVariantList TOvQueryDataSet::distinctValues(const QString &fieldName, bool datePart)
{
    const QString field = column(fieldName);
    if (!m_open || field.isEmpty())
        return {};
    const QString expression = datePart ? QStringLiteral("cast(%1 as date)").arg(field) : field;
    QVariantMap params;
    QString condition = filterCondition(params, fieldName);
    const QString notNull = field + QStringLiteral(" is not null");
    condition = condition.isEmpty() ? notNull : condition + QStringLiteral(" and ") + notNull;
    QStringList fields = filterFields(fieldName);
    fields.append(fieldName);
    const QString sql = QStringLiteral("Select DISTINCT ") + expression + QStringLiteral(" From ") +
                        derivedTable(fields) + QStringLiteral(" where ") + condition +
                        QStringLiteral(" order by ") + expression;
    const TWaitCursor wait;
    TFbQuery query(m_transaction);
    runStatement(query, sql, params);
    QVariantList values;
    while (query.next())
        values.append(query.value(0));
    return values;
}

QList<TOvGroupCount> TOvQueryDataSet::groupCounts(const QList<TOvSummaryRequest> &requests)
{
    QStringList groups;
    QStringList order;
    for (const TOvGroupField &field : m_grouping) {
        const QString expression = groupExpression(field);
        if (expression.isEmpty())
            continue;
        const QString desc = field.order == Qt::DescendingOrder ? QStringLiteral(" desc") : QString();
        const QString orderField = column(field.orderFieldName);
        if (!orderField.isEmpty())
            order.append(QStringLiteral("min(") + orderField + QLatin1Char(')') + desc);
        order.append(expression + desc);
        groups.append(expression);
    }
    if (!m_open || groups.isEmpty())
        return {};
    QStringList terms = groups;
    terms.append(QStringLiteral("count(*)"));
    QList<int> positions;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QString function = summaryFunction(requests.at(i).kind);
        const QString field = column(requests.at(i).fieldName);
        if (function.isEmpty() || field.isEmpty())
            continue;
        terms.append(function + QLatin1Char('(') + field + QLatin1Char(')'));
        positions.append(int(i));
    }
    QVariantMap params;
    QStringList fields = filterFields();
    for (const TOvGroupField &field : m_grouping)
        fields << field.fieldName << field.orderFieldName;
    for (const TOvSummaryRequest &request : requests)
        fields.append(request.fieldName);
    QString sql = QStringLiteral("select ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                  derivedTable(fields);
    const QString condition = filterCondition(params);
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    sql += QStringLiteral(" group by ") + groups.join(QLatin1Char(',')) + QStringLiteral(" order by ") +
           order.join(QLatin1Char(','));
    const TWaitCursor wait;
    TFbQuery query(m_transaction);
    runStatement(query, sql, params);
    QList<TOvGroupCount> result;
    const int groupCount = int(groups.size());
    while (query.next()) {
        TOvGroupCount group;
        for (int i = 0; i < groupCount; ++i)
            group.values.append(query.value(i));
        group.rowCount = query.value(groupCount).toInt();
        for (qsizetype i = 0; i < requests.size(); ++i)
            group.summaries.append(QVariant());
        for (qsizetype i = 0; i < positions.size(); ++i)
            group.summaries[positions.at(i)] = query.value(groupCount + 1 + int(i));
        result.append(group);
    }
    return result;
}
