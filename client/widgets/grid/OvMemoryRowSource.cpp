#include "widgets/grid/OvMemoryRowSource.h"

#include "widgets/grid/OvValueFormat.h"

#include <algorithm>

TOvMemoryRowSource::TOvMemoryRowSource(const QList<TOvFieldInfo> &fields, QObject *parent)
    : TOvRowSource(parent), m_fields(fields)
{
    m_compare = [](const QString &, const QVariant &a, const QVariant &b) { return OvValues::compare(a, b); };
}

void TOvMemoryRowSource::setKeyFieldName(const QString &name)
{
    m_keyField = name;
}

void TOvMemoryRowSource::setRows(const QList<TRow> &rows)
{
    m_all = rows;
    for (TRow &row : m_all)
        row.resize(m_fields.size());
    requery();
}

bool TOvMemoryRowSource::setValue(const QVariant &key, const QString &fieldName, const QVariant &value)
{
    const int keyField = fieldIndex(m_keyField);
    const int field = fieldIndex(fieldName);
    if (keyField < 0 || field < 0)
        return false;
    for (int i = 0; i < m_all.size(); ++i) {
        if (OvValues::compare(m_all[i][keyField], key) != 0)
            continue;
        m_all[i][field] = value;
        const int position = m_order.indexOf(i);
        if (position >= 0 && position < m_fetched)
            Q_EMIT rowsChanged(position, position);
        return true;
    }
    return false;
}

void TOvMemoryRowSource::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    requery();
}

void TOvMemoryRowSource::setPageSize(int rows)
{
    m_pageSize = std::max(0, rows);
}

void TOvMemoryRowSource::setCompare(TCompare compare)
{
    m_compare = std::move(compare);
}

int TOvMemoryRowSource::rowCount()
{
    return m_open ? int(m_order.size()) : 0;
}

bool TOvMemoryRowSource::fetchUpTo(int index)
{
    if (!m_open || index < 0)
        return false;
    const int total = int(m_order.size());
    if (index < m_fetched)
        return true;
    int target = total;
    if (m_pageSize > 0)
        target = std::min(total, (index / m_pageSize + 1) * m_pageSize);
    m_fetched = std::max(m_fetched, target);
    return index < m_fetched;
}

QVariant TOvMemoryRowSource::value(int index, int field) const
{
    if (index < 0 || index >= m_fetched || field < 0 || field >= m_fields.size())
        return {};
    return m_all[m_order[index]][field];
}

void TOvMemoryRowSource::setSortOrder(const QList<TOvSortField> &order)
{
    m_sort = order;
    requery();
}

void TOvMemoryRowSource::setColumnFilters(const QList<TOvColumnFilter> &filters)
{
    m_filters = filters;
    requery();
}

void TOvMemoryRowSource::setGrouping(const QList<TOvGroupField> &groupFields)
{
    m_grouping = groupFields;
    requery();
}

namespace {
bool matches(const QVariant &value, const TOvColumnFilter &filter)
{
    if (OvValues::isBlank(value))
        return filter.blanks;
    const QVariant v = filter.datePart ? OvValues::datePart(value) : value;
    for (const QVariant &wanted : filter.values) {
        if (OvValues::compare(v, filter.datePart ? OvValues::datePart(wanted) : wanted) == 0)
            return true;
    }
    return false;
}

bool passes(const QVariantList &row, const QList<TOvColumnFilter> &filters, const QList<int> &fields,
            int skip)
{
    for (int i = 0; i < filters.size(); ++i) {
        if (i == skip || fields[i] < 0)
            continue;
        if (!matches(row[fields[i]], filters[i]))
            return false;
    }
    return true;
}

// Aggregates of one set of rows; Average needs the sum and the count of non-null values.
struct TAccumulator
{
    QVariant sum;
    QVariant min;
    QVariant max;
    int count = 0;

    void add(const QVariant &v)
    {
        if (OvValues::isNull(v))
            return;
        ++count;
        if (OvValues::isNumeric(v)) {
            const bool integral = v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float &&
                                  (!sum.isValid() || sum.typeId() == QMetaType::LongLong);
            if (integral)
                sum = QVariant(qlonglong((sum.isValid() ? sum.toLongLong() : 0) + v.toLongLong()));
            else
                sum = QVariant((sum.isValid() ? sum.toDouble() : 0.0) + v.toDouble());
        }
        if (!min.isValid() || OvValues::compare(v, min) < 0)
            min = v;
        if (!max.isValid() || OvValues::compare(v, max) > 0)
            max = v;
    }

    QVariant result(TOvSummaryKind kind) const
    {
        switch (kind) {
        case TOvSummaryKind::Sum:
            return sum;
        case TOvSummaryKind::Min:
            return min;
        case TOvSummaryKind::Max:
            return max;
        case TOvSummaryKind::Count:
            return QVariant(qlonglong(count));
        case TOvSummaryKind::Average:
            return count > 0 && sum.isValid() ? QVariant(sum.toDouble() / count) : QVariant();
        case TOvSummaryKind::None:
            break;
        }
        return {};
    }
};
} // namespace

void TOvMemoryRowSource::requery()
{
    Q_EMIT aboutToRequery();
    ++m_requeries;
    m_fetched = 0;
    m_order.clear();
    if (m_open) {
        QList<int> filterFields;
        for (const TOvColumnFilter &f : m_filters)
            filterFields.append(fieldIndex(f.fieldName));
        for (int i = 0; i < m_all.size(); ++i) {
            if (passes(m_all[i], m_filters, filterFields, -1))
                m_order.append(i);
        }
        // The order: each group level (by its order field, then by its value), then the sort.
        struct TKey
        {
            int field;
            Qt::SortOrder order;
            bool datePart;
            QString name;
        };
        QList<TKey> keys;
        for (const TOvGroupField &g : m_grouping) {
            if (!g.orderFieldName.isEmpty())
                keys.append({fieldIndex(g.orderFieldName), g.order, false, g.orderFieldName});
            keys.append({fieldIndex(g.fieldName), g.order, g.datePart, g.fieldName});
        }
        for (const TOvSortField &s : m_sort)
            keys.append({fieldIndex(s.fieldName), s.order, false, s.fieldName});
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            for (const TKey &k : keys) {
                if (k.field < 0)
                    continue;
                QVariant va = m_all[a][k.field];
                QVariant vb = m_all[b][k.field];
                if (k.datePart) {
                    va = OvValues::datePart(va);
                    vb = OvValues::datePart(vb);
                }
                int c = m_compare(k.name, va, vb);
                if (c != 0)
                    return k.order == Qt::AscendingOrder ? c < 0 : c > 0;
            }
            return false;
        });
    }
    Q_EMIT requeried();
}

QVariantList TOvMemoryRowSource::summaries(const QList<TOvSummaryRequest> &requests)
{
    QVariantList result;
    for (const TOvSummaryRequest &request : requests) {
        const int field = fieldIndex(request.fieldName);
        TAccumulator acc;
        if (field >= 0 && m_open) {
            for (int i : m_order)
                acc.add(m_all[i][field]);
        }
        result.append(field >= 0 ? acc.result(request.kind) : QVariant());
    }
    return result;
}

QVariantList TOvMemoryRowSource::distinctValues(const QString &fieldName, bool datePart)
{
    const int field = fieldIndex(fieldName);
    if (field < 0 || !m_open)
        return {};
    QList<int> filterFields;
    int skip = -1;
    for (int i = 0; i < m_filters.size(); ++i) {
        filterFields.append(fieldIndex(m_filters[i].fieldName));
        if (filterFields.last() == field)
            skip = i;
    }
    QVariantList values;
    for (const TRow &row : m_all) {
        if (!passes(row, m_filters, filterFields, skip))
            continue;
        const QVariant v = datePart ? OvValues::datePart(row[field]) : row[field];
        if (OvValues::isNull(v))
            continue;
        values.append(v);
    }
    std::sort(values.begin(), values.end(),
              [&](const QVariant &a, const QVariant &b) { return m_compare(fieldName, a, b) < 0; });
    values.erase(
        std::unique(values.begin(), values.end(),
                    [&](const QVariant &a, const QVariant &b) { return m_compare(fieldName, a, b) == 0; }),
        values.end());
    return values;
}

QList<TOvGroupCount> TOvMemoryRowSource::groupCounts(const QList<TOvSummaryRequest> &requests)
{
    QList<TOvGroupCount> groups;
    if (m_grouping.isEmpty() || !m_open)
        return groups;
    QList<int> groupFields;
    for (const TOvGroupField &g : m_grouping)
        groupFields.append(fieldIndex(g.fieldName));
    QList<int> summaryFields;
    for (const TOvSummaryRequest &r : requests)
        summaryFields.append(fieldIndex(r.fieldName));
    QList<TAccumulator> accs;
    auto close = [&] {
        if (groups.isEmpty())
            return;
        for (int i = 0; i < requests.size(); ++i)
            groups.last().summaries.append(summaryFields[i] >= 0 ? accs[i].result(requests[i].kind)
                                                                 : QVariant());
    };
    for (int index : m_order) {
        const TRow &row = m_all[index];
        QVariantList values;
        for (int i = 0; i < groupFields.size(); ++i) {
            const QVariant v = groupFields[i] >= 0 ? row[groupFields[i]] : QVariant();
            values.append(m_grouping[i].datePart ? OvValues::datePart(v) : v);
        }
        bool same = !groups.isEmpty();
        for (int i = 0; same && i < values.size(); ++i)
            same = m_compare(m_grouping[i].fieldName, values[i], groups.last().values[i]) == 0;
        if (!same) {
            close();
            groups.append({values, 0, {}});
            accs = QList<TAccumulator>(requests.size());
        }
        ++groups.last().rowCount;
        for (int i = 0; i < requests.size(); ++i) {
            if (summaryFields[i] >= 0)
                accs[i].add(row[summaryFields[i]]);
        }
    }
    close();
    return groups;
}
