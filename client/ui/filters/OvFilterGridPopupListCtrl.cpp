#include "OvFilterGridPopupListCtrl.h"

#include "OvFilter.h"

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
    m_manager->BeginUpdate();
    TOvFilterCondition *condition = m_manager->WorkItem().FindCondition(item->conditionName);
    if (!condition)
        condition = m_manager->WorkItem().CreateCondition(item->conditionName, item->conditionClassKey);
    if (condition) {
        if (value.isEmpty())
            condition->Reset();
        else if (onValuePicked)
            onValuePicked(*item, value, text);
    }
    m_manager->EndUpdate();
    if (m_manager->IsModified() && m_manager->UpdateCount() == 0)
        m_manager->Apply();
}
