#include "ui/filters/OvFilterGridPopupListCtrl.h"

#include "domain/filter/OvFilter.h"

const QString TOvFilterGridPopupListCtrl::AllText = QStringLiteral("(All)");

void TOvFilterGridPopupListCtrl::bindColumn(const QString &column, const QString &conditionName,
                                            const QString &classKey)
{
    unbindColumn(column);
    m_items.append({conditionName, classKey, column});
}

void TOvFilterGridPopupListCtrl::unbindColumn(const QString &column)
{
    m_items.removeIf([&](const TOvFilterGridPopupListItem &item) { return item.column == column; });
}

const TOvFilterGridPopupListItem *TOvFilterGridPopupListCtrl::itemOf(const QString &column) const
{
    for (const auto &item : m_items)
        if (item.column.compare(column, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

QStringList TOvFilterGridPopupListCtrl::filteredColumns() const
{
    QStringList columns;
    if (!m_manager)
        return columns;
    for (const auto &item : m_items) {
        const TOvFilterCondition *condition = m_manager->workItem().findCondition(item.conditionName);
        if (condition && condition->active() && !condition->isEmpty())
            columns.append(item.column);
    }
    return columns;
}

QList<TOvGridValueItem> TOvFilterGridPopupListCtrl::filterValues(const QString &column) const
{
    QList<TOvGridValueItem> values;
    const TOvFilterGridPopupListItem *item = itemOf(column);
    if (!item)
        return values;
    values.append({QString(), AllText, {}});
    if (onFilterValues)
        onFilterValues(*item, values);
    return values;
}

void TOvFilterGridPopupListCtrl::valuePicked(const QString &column, const QString &value, const QString &text)
{
    const TOvFilterGridPopupListItem *item = itemOf(column);
    if (!item || !m_manager)
        return;
    m_manager->beginUpdate();
    TOvFilterCondition *condition = m_manager->workItem().findCondition(item->conditionName);
    if (!condition)
        condition = m_manager->workItem().createCondition(item->conditionName, item->conditionClassKey);
    if (condition) {
        if (value.isEmpty())
            condition->reset();
        else if (onValuePicked)
            onValuePicked(*item, value, text);
    }
    m_manager->endUpdate();
    if (m_manager->isModified() && m_manager->updateCount() == 0)
        m_manager->apply();
}
