#include "CustomFieldsDataObject.h"

#include "CustomFields.h"
#include "OvBitmap.h"
#include "OvClock.h"
#include "OvError.h"
#include "OvSession.h"

#include <QTime>

#include <algorithm>
#include <limits>

namespace {
const QString UniqueText = QStringLiteral("Value must be unique.");

void update(TCFField &field, const TCustomFieldsDataObjectItem &item)
{
    field.SetTitle(item.Title);
    field.SetFollow(item.Follow);
    field.SetRequared(item.Requared);
    field.SetFiltering(item.Filtering);
    field.SetGrouping(item.Grouping);
    field.SetActive(item.Active);
    field.SetDefaultValue(item.DefaultValue);
    field.SetListItems(item.ListItems);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TCustomFieldsDataObjectItem

TCustomFieldsDataObjectItem TCustomFieldsDataObjectItem::FromField(const TCFField &field)
{
    TCustomFieldsDataObjectItem item;
    item.Id = field.Id();
    item.Title = field.Title();
    item.Kind = field.Kind();
    item.Requared = field.Requared();
    item.Filtering = field.Filtering();
    item.Grouping = field.Grouping();
    item.Active = field.Active();
    item.Follow = field.Follow();
    item.DefaultValue = field.DefaultValue();
    item.ListItems = field.ListItems();
    return item;
}

TCFCheck TCustomFieldsDataObjectItem::Validate() const
{
    if (Title.trimmed().isEmpty())
        return TCFCheck::Fill(QStringLiteral("Title"));
    if (!CFTypes::IsValidKind(Kind))
        return TCFCheck::Fill(QStringLiteral("Type"));
    return {};
}

QString TCustomFieldsDataObjectItem::ProposedListValue() const
{
    qint64 highest = 0;
    bool any = false;
    for (const TCustomFieldsDataObjectArrayItem &item : ListItems) {
        bool ok = false;
        const qint64 value = item.Value.trimmed().toLongLong(&ok);
        highest = any ? std::max(highest, ok ? value : 0) : (ok ? value : 0);
        any = true;
    }
    return QString::number(std::min<qint64>(highest, std::numeric_limits<int>::max() - 1) + 1);
}

TCFCheck TCustomFieldsDataObjectItem::ValidateListItem(int index, const QString &value, const QString &title,
                                                       const QImage &bitmap) const
{
    if (value.trimmed().isEmpty())
        return TCFCheck::Fill(QStringLiteral("Value"));
    for (int i = 0; i < ListItems.size(); ++i) {
        if (i != index && ListItems.at(i).Value.trimmed().compare(value.trimmed(), Qt::CaseInsensitive) == 0)
            return TCFCheck{UniqueText, QStringLiteral("Value")};
    }
    if (title.trimmed().isEmpty())
        return TCFCheck::Fill(QStringLiteral("Title"));
    if (!OvBitmap::IsSmall(bitmap))
        return TCFCheck{OvBitmap::SizeMessage(), QStringLiteral("Image")};
    return {};
}

// ---------------------------------------------------------------------------------------------
// TCustomFieldsDataObject

TCustomFieldsDataObject TCustomFieldsDataObject::FromManager(const TCFManager &manager)
{
    TCustomFieldsDataObject copy;
    for (int i = 0; i < manager.FieldCount(); ++i)
        copy.Items.append(TCustomFieldsDataObjectItem::FromField(*manager.FieldAt(i)));
    return copy;
}

int TCustomFieldsDataObject::AppendNew(TCustomFieldsDataObjectItem item)
{
    int highest = 0;
    for (const TCustomFieldsDataObjectItem &existing : std::as_const(Items))
        highest = std::max(highest, existing.Follow);
    item.Follow = Items.isEmpty() ? 1 : highest + 1;
    Items.append(std::move(item));
    return int(Items.size()) - 1;
}

void TCustomFieldsDataObject::Remove(int index)
{
    if (index >= 0 && index < Items.size())
        Items.removeAt(index);
}

QList<int> TCustomFieldsDataObject::DisplayOrder() const
{
    QList<int> order;
    for (int i = 0; i < Items.size(); ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return Items.at(a).Follow < Items.at(b).Follow; });
    return order;
}

bool TCustomFieldsDataObject::Move(int index, int direction)
{
    QList<int> order = DisplayOrder();
    const qsizetype at = order.indexOf(index);
    const qsizetype other = at + (direction < 0 ? -1 : 1);
    if (at < 0 || other < 0 || other >= order.size())
        return false;
    TCustomFieldsDataObjectItem &a = Items[order.at(at)];
    TCustomFieldsDataObjectItem &b = Items[order.at(other)];
    if (a.Follow == b.Follow) {
        // Equal positions would swap into the same order: number them as shown first.
        for (int i = 0; i < order.size(); ++i)
            Items[order.at(i)].Follow = i + 1;
    }
    std::swap(a.Follow, b.Follow);
    return true;
}

void TCustomFieldsDataObject::ApplyTo(TCFManager &manager) const
{
    for (const TCustomFieldsDataObjectItem &item : Items) {
        for (const TCustomFieldsDataObjectArrayItem &listItem : item.ListItems) {
            if (!OvBitmap::IsSmall(listItem.Bitmap))
                throw TOvError(OvBitmap::SizeMessage());
        }
    }
    const auto inCopy = [this](const QString &id) {
        return std::any_of(Items.begin(), Items.end(), [&id](const TCustomFieldsDataObjectItem &item) {
            return item.Id.compare(id, Qt::CaseInsensitive) == 0;
        });
    };

    TCFFieldUpdate bracket(manager);
    for (int i = manager.FieldCount() - 1; i >= 0; --i) {
        if (!inCopy(manager.FieldAt(i)->Id()))
            manager.DeleteField(i);
    }
    for (const TCustomFieldsDataObjectItem &item : Items) {
        if (item.IsNew()) {
            update(manager.AddField(item.Kind), item);
            continue;
        }
        TCFField *field = manager.FindField(item.Id);
        if (field && field->Kind() == item.Kind)
            update(*field, item);
    }
    bracket.Close();
}

// ---------------------------------------------------------------------------------------------
// TCustomFieldDefaultPages

TCustomFieldDefaultPages TCustomFieldDefaultPages::ForNewField()
{
    TCustomFieldDefaultPages pages;
    pages.Checked.fill(true);
    const QDateTime now = TOvClock::currentDateTime();
    const QTime time(now.time().hour(), now.time().minute(), now.time().second());
    pages.DateValue = now.date();
    pages.TimeValue = time;
    pages.DateTimeDate = now.date();
    pages.DateTimeTime = time;
    return pages;
}

TCustomFieldDefaultPages TCustomFieldDefaultPages::ForItem(const TCustomFieldsDataObjectItem &item)
{
    TCustomFieldDefaultPages pages = ForNewField();
    if (item.IsNew())
        return pages;
    pages.Checked.fill(false);
    const QVariant value = CFTypes::Normalize(item.Kind, item.DefaultValue);
    if (!value.isValid() || !CFTypes::IsValidKind(item.Kind))
        return pages;
    pages.Checked[item.Kind] = true;
    switch (item.Kind) {
    case cfkInteger:
        pages.IntegerValue = value.toInt();
        break;
    case cfkString:
        pages.StringValue = value.toString();
        break;
    case cfkDate:
        pages.DateValue = value.toDate();
        break;
    case cfkTime:
        pages.TimeValue = value.toTime();
        break;
    case cfkDateTime:
        pages.DateTimeDate = value.toDateTime().date();
        pages.DateTimeTime = value.toDateTime().time();
        break;
    case cfkList:
        pages.ListValue = value;
        break;
    case cfkCurrency:
        pages.CurrencyValue = value.toDouble();
        break;
    default:
        break;
    }
    return pages;
}

QVariant TCustomFieldDefaultPages::DefaultFor(int kind) const
{
    if (!CFTypes::IsValidKind(kind) || !Checked[size_t(kind)])
        return {};
    switch (kind) {
    case cfkInteger:
        return IntegerValue;
    case cfkString:
        return StringValue;
    case cfkDate:
        return DateValue.isValid() ? QVariant(DateValue) : QVariant();
    case cfkTime:
        return TimeValue.isValid() ? QVariant(TimeValue) : QVariant();
    case cfkDateTime:
        return DateTimeDate.isValid()
                   ? QVariant(QDateTime(DateTimeDate, DateTimeTime.isValid() ? DateTimeTime : QTime(0, 0)))
                   : QVariant();
    case cfkList:
        return CFTypes::Normalize(cfkList, ListValue);
    case cfkCurrency:
        return CurrencyValue;
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// TCFEditCtrl

bool TCFEditCtrl::Enabled() const
{
    return m_manager && m_session.isAdmin;
}

bool TCFEditCtrl::Execute(const TDialog &dialog)
{
    if (!Enabled() || !dialog)
        return false;
    TCustomFieldsDataObject copy = TCustomFieldsDataObject::FromManager(*m_manager);
    if (!dialog(copy))
        return false;
    copy.ApplyTo(*m_manager);
    return true;
}
