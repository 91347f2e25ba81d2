#include "ui/calendar/ResourceOrderCheckListDataObject.h"

#include <QStringList>

#include <algorithm>

QList<TBaseCheckListDataObject::TItem> TResourceOrderCheckListDataObject::byPosition() const
{
    QList<TItem> sorted = m_items;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TItem &a, const TItem &b) { return a.position < b.position; });
    return sorted;
}

void TResourceOrderCheckListDataObject::applyDisplayOrder(const QList<TItem> &displayed)
{
    QList<int> positions;
    for (const TItem &item : m_items)
        positions.append(item.position);
    std::sort(positions.begin(), positions.end());
    QList<TItem> result = displayed;
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i].position = i < positions.size()  ? positions.at(i)
                             : positions.isEmpty() ? int(i)
                                                   : positions.last() + int(i - positions.size() + 1);
    m_items = result;
}

QString TResourceOrderCheckListDataObject::resourceListText() const
{
    QStringList parts;
    for (const TItem &item : byPosition())
        parts.append(QStringLiteral("%1,%2").arg(item.id).arg(item.visible ? 1 : 0));
    return parts.join(QLatin1Char(',')) + QLatin1Char(';');
}

QString TResourceOrderCheckListDataObject::hint() const
{
    QStringList names;
    bool all = true;
    for (const TItem &item : byPosition()) {
        if (item.visible)
            names.append(item.name);
        else
            all = false;
    }
    return all ? QStringLiteral("All") : names.join(QStringLiteral(", "));
}
