#include "domain/customfields/OvCustomFieldValues.h"

#include "domain/customfields/CustomFields.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

const QString TOvCustomFieldValues::RequiredText = QStringLiteral("You need to fill '%1'.");

// ---------------------------------------------------------------------------------------------
// TOvCustomFieldRow

bool TOvCustomFieldRow::hasValue() const
{
    if (kind == cfkDateTime)
        return CFTypes::normalize(cfkDate, datePart).isValid();
    return CFTypes::normalize(kind, value).isValid();
}

bool TOvCustomFieldRow::isFilled() const
{
    if (kind == cfkDateTime)
        return hasValue() && CFTypes::normalize(cfkTime, timePart).isValid();
    return hasValue();
}

QVariant TOvCustomFieldRow::fieldValue() const
{
    if (kind != cfkDateTime)
        return CFTypes::normalize(kind, value);
    const QVariant date = CFTypes::normalize(cfkDate, datePart);
    if (!date.isValid())
        return {};
    const QVariant time = CFTypes::normalize(cfkTime, timePart);
    return QDateTime(date.toDate(), time.isValid() ? time.toTime() : QTime(0, 0));
}

void TOvCustomFieldRow::setFieldValue(const QVariant &newValue)
{
    const QVariant v = CFTypes::normalize(kind, newValue);
    if (kind != cfkDateTime) {
        value = v;
        return;
    }
    value = QVariant();
    datePart = v.isValid() ? QVariant(v.toDateTime().date()) : QVariant();
    timePart = v.isValid() ? QVariant(v.toDateTime().time()) : QVariant();
}

// ---------------------------------------------------------------------------------------------
// TOvCustomFieldValues

TOvCustomFieldValues::TOvCustomFieldValues(const TCFManager &manager) : m_manager(manager)
{
    for (int i = 0; i < manager.fieldCount(); ++i) {
        const TCFField *field = manager.fieldAt(i);
        bool numeric = false;
        field->numericId(&numeric);
        if (!numeric)
            continue; // never stored, so no task can have a value for it
        TOvCustomFieldRow row;
        row.fieldId = field->id();
        row.kind = field->kind();
        row.title = field->title();
        row.active = field->active();
        row.requared = field->requared();
        row.follow = field->follow();
        m_rows.append(row);
    }
    std::stable_sort(
        m_rows.begin(), m_rows.end(),
        [](const TOvCustomFieldRow &a, const TOvCustomFieldRow &b) { return a.follow < b.follow; });
}

int TOvCustomFieldValues::indexOfField(const QString &fieldId) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).fieldId.compare(fieldId, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TOvCustomFieldValues::setDefaults()
{
    for (TOvCustomFieldRow &row : m_rows) {
        const TCFField *field = m_manager.findField(row.fieldId);
        row.setFieldValue(field ? field->defaultValue() : QVariant());
    }
}

void TOvCustomFieldValues::load(TFbTransaction &transaction, qint64 taskId)
{
    if (!transaction.isActive())
        transaction.start();
    TFbQuery query(transaction);
    // One query per value table that the rows use, not one per field.
    for (int kind = 0; kind < CFTypes::KindCount; ++kind) {
        QHash<qint64, TOvCustomFieldRow *> rows;
        for (TOvCustomFieldRow &row : m_rows) {
            if (row.kind != kind)
                continue;
            row.setFieldValue(QVariant());
            rows.insert(row.fieldId.toLongLong(), &row);
        }
        if (rows.isEmpty())
            continue;
        query.execute(
            QStringLiteral("select id_cf, val from %1 where id_task=:id_task").arg(CFTypes::valueTable(kind)),
            {{"id_task", taskId}});
        while (query.next()) {
            // Nothing keeps a pair from being stored twice; the first row read counts.
            if (TOvCustomFieldRow *row = rows.take(query.value(0).toLongLong()))
                row->setFieldValue(query.value(1));
        }
        query.close();
    }
}

int TOvCustomFieldValues::validate(QString *message) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const TOvCustomFieldRow &row = m_rows.at(i);
        if (row.active && row.requared && !row.isFilled()) {
            if (message)
                *message = RequiredText.arg(row.title);
            return i;
        }
    }
    if (message)
        message->clear();
    return -1;
}

QStringList
TOvCustomFieldValues::buildStatements(qint64 taskId,
                                      const std::function<bool(const QString &fieldId)> &isStored) const
{
    QStringList statements;
    for (const TOvCustomFieldRow &row : m_rows) {
        const TCFField *field = m_manager.findField(row.fieldId);
        if (!field || field->kind() != row.kind || (isStored && !isStored(row.fieldId)))
            continue; // deleted meanwhile
        const QString table = CFTypes::valueTable(row.kind);
        const QString fieldId = QString::number(field->numericId());
        const QVariant value = row.fieldValue();
        if (value.isValid()) {
            statements.append(
                QStringLiteral("execute procedure %1_IU(%2,%3,%4)")
                    .arg(table, QString::number(taskId), fieldId, CFTypes::valueLiteral(row.kind, value)));
        } else {
            statements.append(QStringLiteral("update %1 set val=NULL where id_task=%2 and id_cf=%3")
                                  .arg(table, QString::number(taskId), fieldId));
        }
    }
    return statements;
}

QString TOvCustomFieldValues::displayText(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    const TCFField *field = m_manager.findField(m_rows.at(index).fieldId);
    return field ? field->displayText(m_rows.at(index).fieldValue()) : QString();
}
