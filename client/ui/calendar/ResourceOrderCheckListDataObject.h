#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The items of a check-list drop-down: a name and a checked flag, in display order.
class TBaseCheckListDataObject
{
public:
    struct TItem
    {
        qint64 id = 0;
        QString name;
        int position = 0;
        bool visible = true;
        bool operator==(const TItem &) const = default;
    };

    virtual ~TBaseCheckListDataObject() = default;

    const QList<TItem> &items() const { return m_items; }
    void setItems(QList<TItem> items) { m_items = std::move(items); }
    void clear() { m_items.clear(); }
    bool isEmpty() const { return m_items.isEmpty(); }

protected:
    QList<TItem> m_items;
};

// The user's order and visibility of the calendar's resource columns.
class TResourceOrderCheckListDataObject : public TBaseCheckListDataObject
{
public:
    // The items in position order.
    QList<TItem> byPosition() const;
    // Takes the items in their new display order with their checked flags: each gets the
    // position the item at its place had before, so the set of positions is kept.
    void applyDisplayOrder(const QList<TItem> &displayed);
    // "id,1,id,0;" in position order, what the order procedure reads.
    QString resourceListText() const;
    // "All" when every item is visible, otherwise the visible names in position order.
    QString hint() const;
};
