#pragma once

#include "domain/customfields/CFTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TCFManager;
class TFbTransaction;

// One custom field row of the task editor: the field's caption and flags and the value being
// edited. A date-and-time field is edited as a date and a time of day.
struct TOvCustomFieldRow
{
    QString fieldId;
    quint8 kind = cfkInteger;
    QString title;
    bool active = false;
    bool requared = false;
    int follow = 0;
    // The value of every type but date and time, in its type's form; null for none.
    QVariant value;
    // Date and time: the two editors.
    QVariant datePart;
    QVariant timePart;

    // The row's caption: the title and ":" (the date editor's for date and time).
    QString caption() const { return title + QLatin1Char(':'); }
    // Caption of the time editor of a date-and-time row.
    static QString timeCaption() { return QStringLiteral("Time:"); }
    bool visible() const { return active; }

    // Whether a value is written: for date and time the date is needed (a missing time counts
    // as midnight).
    bool hasValue() const;
    // What a required field needs: for date and time both editors.
    bool isFilled() const;
    // The value in its type's form (date and time joined); null without one.
    QVariant fieldValue() const;
    // Sets the editors from a value of the type (null clears them).
    void setFieldValue(const QVariant &newValue);
};

// The custom field values of one task as the task editor reads, checks and writes them: one
// row per field that can hold values, in display order.
class TOvCustomFieldValues
{
public:
    static const QString RequiredText; // "You need to fill '%s'."

    explicit TOvCustomFieldValues(const TCFManager &manager);

    int rowCount() const { return int(m_rows.size()); }
    TOvCustomFieldRow &row(int index) { return m_rows[index]; }
    const TOvCustomFieldRow &row(int index) const { return m_rows.at(index); }
    const QList<TOvCustomFieldRow> &rows() const { return m_rows; }
    // -1 when the field has no row.
    int indexOfField(const QString &fieldId) const;

    // A new task: every row starts with its field's default.
    void setDefaults();
    // An existing task: the stored value of every row, null where none is stored.
    void load(TFbTransaction &transaction, qint64 taskId);

    // The first active, required row without a value, or -1; message gets the text to show.
    int validate(QString *message = nullptr) const;

    // The statements that store the rows for the task: an upsert per row with a value, and for a
    // row without one an update that sets the stored value to null (the row stays). Rows whose
    // field no longer exists are left out, and so are those isStored (when given) refuses: a
    // field another client deleted is still known here but has no definition row to refer to.
    QStringList buildStatements(qint64 taskId,
                                const std::function<bool(const QString &fieldId)> &isStored = {}) const;

    // The change log text of a row's current value (the field's displayText).
    QString displayText(int index) const;

private:
    const TCFManager &m_manager;
    QList<TOvCustomFieldRow> m_rows;
};
