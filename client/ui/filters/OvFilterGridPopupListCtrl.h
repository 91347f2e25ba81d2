#pragma once

#include "widgets/grid/OvGridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TOvFilterManager;

// One task list column whose header filter edits a condition of the work filter.
struct TOvFilterGridPopupListItem
{
    QString conditionName;
    QString conditionClassKey;
    QString column; // the grid column's field name
};

// The column header filters of the task list: what a bound column's drop-down lists and what
// picking an entry does to the work filter.
class TOvFilterGridPopupListCtrl
{
public:
    static const QString AllText; // "(All)"

    void setManager(TOvFilterManager *manager) { m_manager = manager; }
    // Binding switches filtering on for the column (the view does that when it sees the item).
    void bindColumn(const QString &column, const QString &conditionName, const QString &classKey);
    void unbindColumn(const QString &column);
    const TOvFilterGridPopupListItem *itemOf(const QString &column) const;
    const QList<TOvFilterGridPopupListItem> &items() const { return m_items; }
    // The bound columns whose condition narrows the work filter now (present, active, not
    // empty), for their headers.
    QStringList filteredColumns() const;

    // The entries of a bound column's drop-down: "(All)" with an empty value, then what
    // onFilterValues adds.
    QList<TOvGridValueItem> filterValues(const QString &column) const;
    // Applies a picked entry at once, also without automatic applying.
    void valuePicked(const QString &column, const QString &value, const QString &text);

    std::function<void(const TOvFilterGridPopupListItem &item, QList<TOvGridValueItem> &values)>
        onFilterValues;
    std::function<void(const TOvFilterGridPopupListItem &item, const QString &value, const QString &text)>
        onValuePicked;

private:
    TOvFilterManager *m_manager = nullptr;
    QList<TOvFilterGridPopupListItem> m_items;
};
