#pragma once

#include <QObject>
#include <QString>

class TCFManager;
class TOvCustomFieldValues;
class TOvPropertyGrid;

// The rows of the task editor's custom fields in a property grid: one row per field with the
// editor of its type (a date and a time row for date and time), hidden for an inactive field.
// The values live in a TOvCustomFieldValues; the grid only shows and edits them.
class TOvCustomFieldRowsCtrl : public QObject
{
    Q_OBJECT

public:
    TOvCustomFieldRowsCtrl(TOvPropertyGrid &grid, QObject *parent = nullptr);

    // Builds the rows of values (nothing for none) and shows their values.
    void setValues(TOvCustomFieldValues *values, const TCFManager *manager);
    TOvCustomFieldValues *values() const { return m_values; }
    // values -> grid.
    void showValues();
    // Hands the open cell editor's value over and copies the grid into the values.
    void readValues();
    // Focuses the row of value index (the date row of a date and time field).
    bool focusRow(int index);
    // Clears the value of the focused row (both parts of a date and time field).
    void clearCurrent();
    // Whether the focused row is a value row that can be cleared.
    bool canClearCurrent() const;

    static QString rowName(const QString &fieldId);
    static QString timeRowName(const QString &fieldId);

signals:
    // The user changed a value.
    void changed();

private:
    int indexOfRow(const QString &name) const;

    TOvPropertyGrid &m_grid;
    TOvCustomFieldValues *m_values = nullptr;
    bool m_showing = false;
};
