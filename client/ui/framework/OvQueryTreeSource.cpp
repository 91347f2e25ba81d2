#include "ui/framework/OvQueryTreeSource.h"

#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "ui/framework/OvQueryDataSet.h"

namespace {
const QString Alias = QStringLiteral("DS");
}

TOvQueryTreeSource::TOvQueryTreeSource(TFbTransaction &transaction, QObject *parent)
    : TOvTreeSource(parent), m_transaction(transaction)
{
}

TOvQueryTreeSource::~TOvQueryTreeSource() = default;

QString TOvQueryTreeSource::column(const QString &fieldName) const
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        return {};
    QString name = m_fields.at(index).name;
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return Alias + QStringLiteral(".\"") + name + QLatin1Char('"');
}

void TOvQueryTreeSource::open()
{
    emit aboutToRequery();
    struct TEnd
    {
        TOvQueryTreeSource &source;
        ~TEnd() { emit source.requeried(); }
    } end{*this};
    m_open = false;
    if (!m_transaction.isActive())
        m_transaction.start();
    // The field list only: no row is read here.
    TFbQuery query(m_transaction);
    ++m_statementCount;
    query.prepare(QStringLiteral("select * from (") + m_select + QStringLiteral(") ") + Alias +
                  QStringLiteral(" where 1=0"));
    QList<TOvFieldInfo> fields;
    for (int i = 0; i < query.fieldCount(); ++i)
        fields.append(TOvFieldInfo{query.fieldName(i), query.fieldType(i)});
    m_fields = fields;
    m_open = true;
}

void TOvQueryTreeSource::close()
{
    emit aboutToRequery();
    m_open = false;
    emit requeried();
}

QList<TOvTreeSource::TRow> TOvQueryTreeSource::children(const QVariant &parentKey)
{
    const QString parent = column(m_parentField);
    const QString key = column(m_keyField);
    if (!m_open || parent.isEmpty() || key.isEmpty())
        return {};
    TFbQuery query(m_transaction);
    ++m_statementCount;
    const QString from = QStringLiteral("select * from (") + m_select + QStringLiteral(") ") + Alias;
    if (parentKey.isValid() && !parentKey.isNull()) {
        query.prepare(from + QStringLiteral(" where ") + parent + QStringLiteral("=:ov_parent order by ") +
                      parent + QLatin1Char(',') + key);
        query.setParam(QStringLiteral("ov_parent"), parentKey);
    } else {
        query.prepare(from + QStringLiteral(" where ") + parent + QStringLiteral(" is null order by ") + key);
    }
    query.execute();
    QList<TRow> rows;
    while (query.next()) {
        TRow row;
        row.reserve(query.fieldCount());
        for (int i = 0; i < query.fieldCount(); ++i)
            row.append(query.value(i));
        rows.append(row);
    }
    return rows;
}

bool TOvQueryTreeSource::mayHaveChildren(const TRow &row) const
{
    const int flag = m_childFlagField.isEmpty() ? -1 : fieldIndex(m_childFlagField);
    if (flag < 0 || flag >= row.size())
        return true;
    const QVariant value = row.at(flag);
    return value.isNull() || value.toInt() != 0;
}

QVariantList TOvQueryTreeSource::pathTo(const QVariant &key)
{
    const QString parent = column(m_parentField);
    const QString keyColumn = column(m_keyField);
    if (!m_open || parent.isEmpty() || keyColumn.isEmpty() || !key.isValid())
        return {};
    const QString sql = QStringLiteral("select ") + parent + QStringLiteral(" from (") + m_select +
                        QStringLiteral(") ") + Alias + QStringLiteral(" where ") + keyColumn +
                        QStringLiteral("=:ov_key");
    QVariantList path;
    QVariant current = key;
    // Walks up to the root; a cycle or a missing node ends the walk with nothing.
    for (int depth = 0; depth < 1000; ++depth) {
        TFbQuery query(m_transaction);
        ++m_statementCount;
        query.prepare(sql);
        query.setParam(QStringLiteral("ov_key"), current);
        query.execute();
        if (!query.next())
            return {};
        path.prepend(current);
        const QVariant up = query.value(0);
        if (!up.isValid() || up == m_rootKey)
            return path;
        if (path.contains(up))
            return {};
        current = up;
    }
    return {};
}

QVariantList TOvQueryTreeSource::summaries(const QList<TOvSummaryRequest> &requests)
{
    QVariantList result;
    for (qsizetype i = 0; i < requests.size(); ++i)
        result.append(QVariant());
    QStringList terms;
    QList<int> positions;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QString function = TOvQueryDataSet::summaryFunction(requests.at(i).kind);
        const QString field = column(requests.at(i).fieldName);
        if (function.isEmpty() || field.isEmpty())
            continue;
        terms.append(function + QLatin1Char('(') + field + QLatin1Char(')'));
        positions.append(int(i));
    }
    if (!m_open || terms.isEmpty())
        return result;
    TFbQuery query(m_transaction);
    ++m_statementCount;
    query.execute(QStringLiteral("Select ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" From (") +
                  m_select + QStringLiteral(") ") + Alias);
    if (query.next()) {
        for (qsizetype i = 0; i < positions.size(); ++i)
            result[positions.at(i)] = query.value(int(i));
    }
    return result;
}
