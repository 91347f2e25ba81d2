#include "domain/customfields/CustomFieldsDataObject.h"

#include "data/OvSession.h"
#include "domain/common/OvBitmap.h"
#include "domain/customfields/CustomFields.h"
#include "shared/OvClock.h"
#include "shared/OvError.h"

#include <QTime>

#include <algorithm>
#include <limits>

namespace {
const QString UniqueText = QStringLiteral("Value must be unique.");

void update(TCFField &field, const TCustomFieldsDataObjectItem &item)
{
    field.setTitle(item.title);
    field.setFollow(item.follow);
    field.setRequared(item.requared);
    field.setFiltering(item.filtering);
    field.setGrouping(item.grouping);
    field.setActive(item.active);
    field.setDefaultValue(item.defaultValue);
    field.setListItems(item.listItems);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TCustomFieldsDataObjectItem

TCustomFieldsDataObjectItem TCustomFieldsDataObjectItem::fromField(const TCFField &field)
{
    TCustomFieldsDataObjectItem item;
    item.id = field.id();
    item.title = field.title();
    item.kind = field.kind();
    item.requared = field.requared();
    item.filtering = field.filtering();
    item.grouping = field.grouping();
    item.active = field.active();
    item.follow = field.follow();
    item.defaultValue = field.defaultValue();
    item.listItems = field.listItems();
    return item;
}

TCFCheck TCustomFieldsDataObjectItem::validate() const
{
    if (title.trimmed().isEmpty())
        return TCFCheck::fill(QStringLiteral("Title"));
    if (!CFTypes::isValidKind(kind))
        return TCFCheck::fill(QStringLiteral("Type"));
    return {};
}

QString TCustomFieldsDataObjectItem::proposedListValue() const
{
    qint64 highest = 0;
    bool any = false;
    for (const TCustomFieldsDataObjectArrayItem &item : listItems) {
        bool ok = false;
        const qint64 value = item.value.trimmed().toLongLong(&ok);
        highest = any ? std::max(highest, ok ? value : 0) : (ok ? value : 0);
        any = true;
    }
    return QString::number(std::min<qint64>(highest, std::numeric_limits<int>::max() - 1) + 1);
}

TCFCheck TCustomFieldsDataObjectItem::validateListItem(int index, const QString &value, const QString &title,
                                                       const QImage &bitmap) const
{
    if (value.trimmed().isEmpty())
        return TCFCheck::fill(QStringLiteral("Value"));
    for (int i = 0; i < listItems.size(); ++i) {
        if (i != index && listItems.at(i).value.trimmed().compare(value.trimmed(), Qt::CaseInsensitive) == 0)
            return TCFCheck{UniqueText, QStringLiteral("Value")};
    }
    if (title.trimmed().isEmpty())
        return TCFCheck::fill(QStringLiteral("Title"));
    if (!OvBitmap::isSmall(bitmap))
        return TCFCheck{OvBitmap::sizeMessage(), QStringLiteral("Image")};
    return {};
}

// ---------------------------------------------------------------------------------------------
// TCustomFieldsDataObject

TCustomFieldsDataObject TCustomFieldsDataObject::fromManager(const TCFManager &manager)
{
    TCustomFieldsDataObject copy;
    for (int i = 0; i < manager.fieldCount(); ++i)
        copy.items.append(TCustomFieldsDataObjectItem::fromField(*manager.fieldAt(i)));
    return copy;
}

int TCustomFieldsDataObject::appendNew(TCustomFieldsDataObjectItem item)
{
    int highest = 0;
    for (const TCustomFieldsDataObjectItem &existing : std::as_const(items))
        highest = std::max(highest, existing.follow);
    item.follow = items.isEmpty() ? 1 : highest + 1;
    items.append(std::move(item));
    return int(items.size()) - 1;
}

void TCustomFieldsDataObject::remove(int index)
{
    if (index >= 0 && index < items.size())
        items.removeAt(index);
}

QList<int> TCustomFieldsDataObject::displayOrder() const
{
    QList<int> order;
    for (int i = 0; i < items.size(); ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return items.at(a).follow < items.at(b).follow; });
    return order;
}

bool TCustomFieldsDataObject::move(int index, int direction)
{
    QList<int> order = displayOrder();
    const qsizetype at = order.indexOf(index);
    const qsizetype other = at + (direction < 0 ? -1 : 1);
    if (at < 0 || other < 0 || other >= order.size())
        return false;
    TCustomFieldsDataObjectItem &a = items[order.at(at)];
    TCustomFieldsDataObjectItem &b = items[order.at(other)];
    if (a.follow == b.follow) {
        // Equal positions would swap into the same order: number them as shown first.
        for (int i = 0; i < order.size(); ++i)
            items[order.at(i)].follow = i + 1;
    }
    std::swap(a.follow, b.follow);
    return true;
}

void TCustomFieldsDataObject::applyTo(TCFManager &manager) const
{
    for (const TCustomFieldsDataObjectItem &item : items) {
        for (const TCustomFieldsDataObjectArrayItem &listItem : item.listItems) {
            if (!OvBitmap::isSmall(listItem.bitmap))
                throw TOvError(OvBitmap::sizeMessage());
        }
    }
    const auto inCopy = [this](const QString &id) {
        return std::any_of(items.begin(), items.end(), [&id](const TCustomFieldsDataObjectItem &item) {
            return item.id.compare(id, Qt::CaseInsensitive) == 0;
        });
    };

    TCFFieldUpdate bracket(manager);
    for (int i = manager.fieldCount() - 1; i >= 0; --i) {
        if (!inCopy(manager.fieldAt(i)->id()))
            manager.deleteField(i);
    }
    for (const TCustomFieldsDataObjectItem &item : items) {
        if (item.isNew()) {
            update(manager.addField(item.kind), item);
            continue;
        }
        TCFField *field = manager.findField(item.id);
        if (field && field->kind() == item.kind)
            update(*field, item);
    }
    bracket.close();
}

// ---------------------------------------------------------------------------------------------
// TCustomFieldDefaultPages

TCustomFieldDefaultPages TCustomFieldDefaultPages::forNewField()
{
    TCustomFieldDefaultPages pages;
    pages.checked.fill(true);
    const QDateTime now = TOvClock::currentDateTime();
    const QTime time(now.time().hour(), now.time().minute(), now.time().second());
    pages.dateValue = now.date();
    pages.timeValue = time;
    pages.dateTimeDate = now.date();
    pages.dateTimeTime = time;
    return pages;
}

TCustomFieldDefaultPages TCustomFieldDefaultPages::forItem(const TCustomFieldsDataObjectItem &item)
{
    TCustomFieldDefaultPages pages = forNewField();
    if (item.isNew())
        return pages;
    pages.checked.fill(false);
    const QVariant value = CFTypes::normalize(item.kind, item.defaultValue);
    if (!value.isValid() || !CFTypes::isValidKind(item.kind))
        return pages;
    pages.checked[item.kind] = true;
    switch (item.kind) {
    case cfkInteger:
        pages.integerValue = value.toInt();
        break;
    case cfkString:
        pages.stringValue = value.toString();
        break;
    case cfkDate:
        pages.dateValue = value.toDate();
        break;
    case cfkTime:
        pages.timeValue = value.toTime();
        break;
    case cfkDateTime:
        pages.dateTimeDate = value.toDateTime().date();
        pages.dateTimeTime = value.toDateTime().time();
        break;
    case cfkList:
        pages.listValue = value;
        break;
    case cfkCurrency:
        pages.currencyValue = value.toDouble();
        break;
    default:
        break;
    }
    return pages;
}

QVariant TCustomFieldDefaultPages::defaultFor(int kind) const
{
    if (!CFTypes::isValidKind(kind) || !checked[size_t(kind)])
        return {};
    switch (kind) {
    case cfkInteger:
        return integerValue;
    case cfkString:
        return stringValue;
    case cfkDate:
        return dateValue.isValid() ? QVariant(dateValue) : QVariant();
    case cfkTime:
        return timeValue.isValid() ? QVariant(timeValue) : QVariant();
    case cfkDateTime:
        return dateTimeDate.isValid()
                   ? QVariant(QDateTime(dateTimeDate, dateTimeTime.isValid() ? dateTimeTime : QTime(0, 0)))
                   : QVariant();
    case cfkList:
        return CFTypes::normalize(cfkList, listValue);
    case cfkCurrency:
        return currencyValue;
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// TCFEditCtrl

bool TCFEditCtrl::enabled() const
{
    return m_manager && m_session.isAdmin;
}

bool TCFEditCtrl::execute(const TDialog &dialog)
{
    if (!enabled() || !dialog)
        return false;
    TCustomFieldsDataObject copy = TCustomFieldsDataObject::fromManager(*m_manager);
    if (!dialog(copy))
        return false;
    copy.applyTo(*m_manager);
    return true;
}
