#include "OvCustomFieldValues.h"

#include "CustomFields.h"
#include "FbQuery.h"
#include "FbTransaction.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

const QString TOvCustomFieldValues::RequiredText = QStringLiteral("You need to fill '%1'.");

// ---------------------------------------------------------------------------------------------
// TOvCustomFieldRow

bool TOvCustomFieldRow::HasValue() const
{
    if (Kind == cfkDateTime)
        return CFTypes::Normalize(cfkDate, DatePart).isValid();
    return CFTypes::Normalize(Kind, Value).isValid();
}

bool TOvCustomFieldRow::IsFilled() const
{
    if (Kind == cfkDateTime)
        return HasValue() && CFTypes::Normalize(cfkTime, TimePart).isValid();
    return HasValue();
}

QVariant TOvCustomFieldRow::FieldValue() const
{
    if (Kind != cfkDateTime)
        return CFTypes::Normalize(Kind, Value);
    const QVariant date = CFTypes::Normalize(cfkDate, DatePart);
    if (!date.isValid())
        return {};
    const QVariant time = CFTypes::Normalize(cfkTime, TimePart);
    return QDateTime(date.toDate(), time.isValid() ? time.toTime() : QTime(0, 0));
}

void TOvCustomFieldRow::SetFieldValue(const QVariant &value)
{
    const QVariant v = CFTypes::Normalize(Kind, value);
    if (Kind != cfkDateTime) {
        Value = v;
        return;
    }
    Value = QVariant();
    DatePart = v.isValid() ? QVariant(v.toDateTime().date()) : QVariant();
    TimePart = v.isValid() ? QVariant(v.toDateTime().time()) : QVariant();
}

// ---------------------------------------------------------------------------------------------
// TOvCustomFieldValues

TOvCustomFieldValues::TOvCustomFieldValues(const TCFManager &manager) : m_manager(manager)
{
    for (int i = 0; i < manager.FieldCount(); ++i) {
        const TCFField *field = manager.FieldAt(i);
        bool numeric = false;
        field->NumericId(&numeric);
        if (!numeric)
            continue; // never stored, so no task can have a value for it
        TOvCustomFieldRow row;
        row.FieldId = field->Id();
        row.Kind = field->Kind();
        row.Title = field->Title();
        row.Active = field->Active();
        row.Requared = field->Requared();
        row.Follow = field->Follow();
        m_rows.append(row);
    }
    std::stable_sort(
        m_rows.begin(), m_rows.end(),
        [](const TOvCustomFieldRow &a, const TOvCustomFieldRow &b) { return a.Follow < b.Follow; });
}

int TOvCustomFieldValues::IndexOfField(const QString &fieldId) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).FieldId.compare(fieldId, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TOvCustomFieldValues::SetDefaults()
{
    for (TOvCustomFieldRow &row : m_rows) {
        const TCFField *field = m_manager.FindField(row.FieldId);
        row.SetFieldValue(field ? field->DefaultValue() : QVariant());
    }
}

void TOvCustomFieldValues::Load(TFbTransaction &transaction, qint64 taskId)
{
    if (!transaction.isActive())
        transaction.start();
    TFbQuery query(transaction);
    // One query per value table that the rows use, not one per field.
    for (int kind = 0; kind < CFTypes::KindCount; ++kind) {
        QHash<qint64, TOvCustomFieldRow *> rows;
        for (TOvCustomFieldRow &row : m_rows) {
            if (row.Kind != kind)
                continue;
            row.SetFieldValue(QVariant());
            rows.insert(row.FieldId.toLongLong(), &row);
        }
        if (rows.isEmpty())
            continue;
        query.execute(
            QStringLiteral("select id_cf, val from %1 where id_task=:id_task").arg(CFTypes::ValueTable(kind)),
            {{"id_task", taskId}});
        while (query.next()) {
            // Nothing keeps a pair from being stored twice; the first row read counts.
            if (TOvCustomFieldRow *row = rows.take(query.value(0).toLongLong()))
                row->SetFieldValue(query.value(1));
        }
        query.close();
    }
}

int TOvCustomFieldValues::Validate(QString *message) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const TOvCustomFieldRow &row = m_rows.at(i);
        if (row.Active && row.Requared && !row.IsFilled()) {
            if (message)
                *message = RequiredText.arg(row.Title);
            return i;
        }
    }
    if (message)
        message->clear();
    return -1;
}

QStringList TOvCustomFieldValues::BuildStatements(qint64 taskId) const
{
    QStringList statements;
    for (const TOvCustomFieldRow &row : m_rows) {
        const TCFField *field = m_manager.FindField(row.FieldId);
        if (!field || field->Kind() != row.Kind)
            continue; // deleted meanwhile
        const QString table = CFTypes::ValueTable(row.Kind);
        const QString fieldId = QString::number(field->NumericId());
        const QVariant value = row.FieldValue();
        if (value.isValid()) {
            statements.append(
                QStringLiteral("execute procedure %1_IU(%2,%3,%4)")
                    .arg(table, QString::number(taskId), fieldId, CFTypes::ValueLiteral(row.Kind, value)));
        } else {
            statements.append(QStringLiteral("update %1 set val=NULL where id_task=%2 and id_cf=%3")
                                  .arg(table, QString::number(taskId), fieldId));
        }
    }
    return statements;
}

QString TOvCustomFieldValues::DisplayText(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    const TCFField *field = m_manager.FindField(m_rows.at(index).FieldId);
    return field ? field->DisplayText(m_rows.at(index).FieldValue()) : QString();
}
