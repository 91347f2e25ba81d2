#include "widgets/tree/OvMemoryTreeSource.h"

#include "widgets/grid/OvValueFormat.h"

TOvMemoryTreeSource::TOvMemoryTreeSource(const QList<TOvFieldInfo> &fields, const QVariant &rootKey,
                                         QObject *parent)
    : TOvTreeSource(parent), m_fields(fields), m_root(rootKey)
{
}

void TOvMemoryTreeSource::setRows(const QList<TRow> &rows)
{
    Q_EMIT aboutToRequery();
    m_rows = rows;
    for (TRow &row : m_rows)
        row.resize(m_fields.size());
    m_asked.clear();
    index();
    Q_EMIT requeried();
}

void TOvMemoryTreeSource::setOpen(bool open)
{
    if (m_open == open)
        return;
    Q_EMIT aboutToRequery();
    m_open = open;
    Q_EMIT requeried();
}

void TOvMemoryTreeSource::index()
{
    m_byParent.clear();
    m_byKey.clear();
    const int key = fieldIndex(m_keyField);
    const int parent = fieldIndex(m_parentField);
    if (key < 0 || parent < 0)
        return;
    for (int i = 0; i < m_rows.size(); ++i) {
        m_byKey.insert(m_rows[i][key].toString(), i);
        m_byParent[m_rows[i][parent].toString()].append(i);
    }
}

QList<TOvTreeSource::TRow> TOvMemoryTreeSource::children(const QVariant &parentKey)
{
    m_asked.append(parentKey);
    QList<TRow> list;
    if (!m_open)
        return list;
    for (int i : m_byParent.value(parentKey.toString()))
        list.append(m_rows[i]);
    return list;
}

bool TOvMemoryTreeSource::mayHaveChildren(const TRow &row) const
{
    const int key = fieldIndex(m_keyField);
    return key >= 0 && m_byParent.contains(row.value(key).toString());
}

QVariantList TOvMemoryTreeSource::pathTo(const QVariant &key)
{
    QVariantList path;
    const int parent = fieldIndex(m_parentField);
    QString current = key.toString();
    // A cycle in the rows ends the walk instead of looping.
    for (int guard = 0; guard <= m_rows.size(); ++guard) {
        const auto it = m_byKey.constFind(current);
        if (it == m_byKey.constEnd())
            return {};
        const TRow &row = m_rows[*it];
        path.prepend(row[fieldIndex(m_keyField)]);
        if (OvValues::compare(row[parent], m_root) == 0)
            return path;
        current = row[parent].toString();
    }
    return {};
}

QVariantList TOvMemoryTreeSource::summaries(const QList<TOvSummaryRequest> &requests)
{
    QVariantList result;
    for (const TOvSummaryRequest &request : requests) {
        const int field = fieldIndex(request.fieldName);
        QVariant acc;
        qlonglong count = 0;
        double sum = 0;
        for (const TRow &row : std::as_const(m_rows)) {
            const QVariant v = field >= 0 ? row[field] : QVariant();
            if (OvValues::isNull(v))
                continue;
            ++count;
            sum += v.toDouble();
            if (request.kind == TOvSummaryKind::Min && (!acc.isValid() || OvValues::compare(v, acc) < 0))
                acc = v;
            if (request.kind == TOvSummaryKind::Max && (!acc.isValid() || OvValues::compare(v, acc) > 0))
                acc = v;
        }
        switch (request.kind) {
        case TOvSummaryKind::Sum:
            result.append(count > 0 ? QVariant(sum) : QVariant());
            break;
        case TOvSummaryKind::Count:
            result.append(QVariant(count));
            break;
        case TOvSummaryKind::Average:
            result.append(count > 0 ? QVariant(sum / double(count)) : QVariant());
            break;
        case TOvSummaryKind::Min:
        case TOvSummaryKind::Max:
            result.append(acc);
            break;
        case TOvSummaryKind::None:
            result.append(QVariant());
            break;
        }
    }
    return result;
}
