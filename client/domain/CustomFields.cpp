#include "CustomFields.h"

#include "ArchXML.h"
#include "OvBitmap.h"
#include "OvError.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringBuilder>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace {
const QString RootName = QStringLiteral("OVCF");

QString keyOf(const QString &id)
{
    return id.toUpper();
}

int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Only decimal numbers are taken as ids: they are written into SQL text by the views.
QString canonicalId(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !std::all_of(trimmed.begin(), trimmed.end(),
                                          [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return {};
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    return ok && number > 0 ? QString::number(number) : QString();
}

void writeField(QDomDocument &doc, QDomElement &parent, const TCFField &field)
{
    QDomElement element = doc.createElement(QStringLiteral("Field"));
    parent.appendChild(element);
    TArchXML xml(element);
    xml.WriteText(QStringLiteral("ID"), field.Id());
    xml.WriteText(QStringLiteral("Title"), field.Title());
    xml.WriteInteger(QStringLiteral("Kind"), field.Kind());
    xml.WriteBool(QStringLiteral("Requared"), field.Requared());
    xml.WriteBool(QStringLiteral("Filtering"), field.Filtering());
    xml.WriteBool(QStringLiteral("Grouping"), field.Grouping());
    xml.WriteBool(QStringLiteral("Active"), field.Active());
    xml.WriteInteger(QStringLiteral("Follow"), field.Follow());
    if (field.HasDefaultValue())
        CFTypes::WriteValue(xml, QStringLiteral("DefaultValue"), field.Kind(), field.DefaultValue());
    QDomElement items = doc.createElement(QStringLiteral("ListItems"));
    element.appendChild(items);
    for (const TCFFieldArrayItem &item : field.ListItems()) {
        QDomElement itemElement = doc.createElement(QStringLiteral("Item"));
        items.appendChild(itemElement);
        TArchXML itemXml(itemElement);
        itemXml.WriteText(QStringLiteral("Value"), item.Value);
        itemXml.WriteText(QStringLiteral("Title"), item.Title);
        itemXml.WriteText(QStringLiteral("Image"),
                          QString::fromLatin1(OvBitmap::ToBmp(item.Bitmap).toBase64()));
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TCFField

TCFField::TCFField(TCFManager &manager, quint8 kind, QString id)
    : m_manager(manager), m_id(std::move(id)), m_kind(kind)
{
}

qint64 TCFField::NumericId(bool *ok) const
{
    const QString id = canonicalId(m_id);
    if (ok)
        *ok = !id.isEmpty();
    return id.isEmpty() ? 0 : id.toLongLong();
}

void TCFField::changed()
{
    m_manager.BeginFieldUpdate();
    m_manager.recordChange(m_id, TCFManager::Changed);
    m_manager.EndFieldUpdate();
}

void TCFField::SetTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    changed();
}

void TCFField::SetRequared(bool on)
{
    if (m_requared == on)
        return;
    m_requared = on;
    changed();
}

void TCFField::SetFiltering(bool on)
{
    if (m_filtering == on)
        return;
    m_filtering = on;
    changed();
}

void TCFField::SetGrouping(bool on)
{
    if (m_grouping == on)
        return;
    m_grouping = on;
    changed();
}

void TCFField::SetActive(bool on)
{
    if (m_active == on)
        return;
    m_active = on;
    changed();
}

void TCFField::SetFollow(int follow)
{
    if (m_follow == follow)
        return;
    m_follow = follow;
    changed();
}

void TCFField::SetDefaultValue(const QVariant &value)
{
    const QVariant normalized = CFTypes::Normalize(m_kind, value);
    if (CFTypes::SameValue(m_kind, m_defaultValue, normalized))
        return;
    m_defaultValue = normalized;
    changed();
}

int TCFField::AddListItem(const QString &value, const QString &title, const QImage &bitmap)
{
    if (!OvBitmap::IsSmall(bitmap))
        throw TOvError(OvBitmap::SizeMessage());
    m_items.append(TCFFieldArrayItem(value, title, bitmap));
    changed();
    return int(m_items.size()) - 1;
}

void TCFField::ClearListItems()
{
    if (m_items.isEmpty())
        return;
    m_items.clear();
    changed();
}

void TCFField::SetListItems(const QList<TCFFieldArrayItem> &items)
{
    for (const TCFFieldArrayItem &item : items) {
        if (!OvBitmap::IsSmall(item.Bitmap))
            throw TOvError(OvBitmap::SizeMessage());
    }
    if (m_items == items)
        return;
    m_items = items;
    changed();
}

int TCFField::IndexOfValue(int value) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        bool ok = false;
        if (m_items.at(i).IntValue(&ok) == value && ok)
            return i;
    }
    return -1;
}

int TCFField::ImageIndexOfItem(int itemIndex) const
{
    return m_imageIndex.value(itemIndex, -1);
}

void TCFField::rebuildImages()
{
    m_images.clear();
    m_imageIndex.clear();
    for (const TCFFieldArrayItem &item : std::as_const(m_items)) {
        if (item.Bitmap.isNull()) {
            m_imageIndex.append(-1);
        } else {
            m_imageIndex.append(int(m_images.size()));
            m_images.append(item.Bitmap);
        }
    }
}

QString TCFField::DisplayText(const QVariant &value, const QLocale &locale) const
{
    const QVariant v = CFTypes::Normalize(m_kind, value);
    if (!v.isValid())
        return {};
    const QString apostrophe = QStringLiteral("'");
    switch (m_kind) {
    case cfkInteger:
        return QString::number(v.toInt());
    case cfkString:
        return apostrophe % v.toString() % apostrophe;
    case cfkDate:
        return locale.toString(v.toDate(), QLocale::ShortFormat);
    case cfkTime:
        return locale.toString(v.toTime(), QLocale::ShortFormat);
    case cfkDateTime: {
        const QDateTime moment = v.toDateTime();
        return locale.toString(moment.date(), QLocale::ShortFormat) % QLatin1Char(' ') %
               locale.toString(moment.time(), QLocale::ShortFormat);
    }
    case cfkList: {
        const int index = IndexOfValue(v.toInt());
        return index < 0 ? QString() : apostrophe % m_items.at(index).Title % apostrophe;
    }
    case cfkCurrency:
        return locale.toCurrencyString(v.toDouble());
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// TCFManager

TCFManager::TCFManager(TStorageMode mode) : m_mode(mode)
{
}

TCFManager::~TCFManager() = default;

void TCFManager::BeginFieldUpdate()
{
    if (m_updateCount == 0) {
        m_changes.clear();
        if (OnBeginUpdate)
            OnBeginUpdate();
    }
    ++m_updateCount;
}

void TCFManager::EndFieldUpdate()
{
    if (m_updateCount <= 0)
        return;
    if (m_updateCount > 1) {
        --m_updateCount;
        return;
    }
    try {
        for (const std::unique_ptr<TCFField> &field : m_fields)
            field->rebuildImages();
        if (!m_changes.isEmpty() && !m_loading)
            SaveDefinitions();
        const QList<TChange> changes = m_changes.values();
        for (const TChange &change : changes)
            announce(change);
    } catch (...) {
        finishBracket();
        throw;
    }
    finishBracket();
}

void TCFManager::finishBracket()
{
    m_changes.clear();
    m_updateCount = 0;
    m_loading = false;
    if (OnEndUpdate)
        OnEndUpdate();
}

void TCFManager::recordChange(const QString &id, int flag)
{
    if (m_updateCount == 0) {
        announce(TChange{id, flag});
        return;
    }
    TChange &change = m_changes[keyOf(id)];
    change.id = id;
    change.flags |= flag;
}

void TCFManager::announce(const TChange &change)
{
    const bool added = change.flags & Added;
    if ((change.flags & Deleted) && !added) {
        if (OnFieldDeleted)
            OnFieldDeleted(change.id);
        return;
    }
    TCFField *field = FindField(change.id);
    if (!field)
        return; // added and deleted again in one bracket
    if (added && OnFieldAdded)
        OnFieldAdded(*field);
    if ((change.flags & Changed) && OnFieldChanged)
        OnFieldChanged(*field);
}

TCFField *TCFManager::FieldAt(int index) const
{
    return index >= 0 && index < FieldCount() ? m_fields[size_t(index)].get() : nullptr;
}

TCFField *TCFManager::FindField(const QString &id) const
{
    return m_byId.value(keyOf(id), nullptr);
}

int TCFManager::IndexOfField(const QString &id) const
{
    const TCFField *field = FindField(id);
    for (int i = 0; field && i < FieldCount(); ++i) {
        if (m_fields[size_t(i)].get() == field)
            return i;
    }
    return -1;
}

QString TCFManager::NewFieldId()
{
    QString id = OnNewId ? OnNewId() : QString();
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    return id;
}

TCFField &TCFManager::AddField(quint8 kind, const QString &id)
{
    if (!CFTypes::IsValidKind(kind))
        throw TOvError(QStringLiteral("Unknown custom field type %1").arg(kind));
    if (!id.isEmpty() && FindField(id))
        throw TOvError(QStringLiteral("A custom field with the id %1 exists already").arg(id));
    TCFFieldUpdate bracket(*this);
    const QString newId = id.isEmpty() ? NewFieldId() : id;
    if (FindField(newId))
        throw TOvError(QStringLiteral("A custom field with the id %1 exists already").arg(newId));
    m_fields.push_back(std::unique_ptr<TCFField>(new TCFField(*this, kind, newId)));
    TCFField &field = *m_fields.back();
    m_byId.insert(keyOf(newId), &field);
    m_knownIds.insert(keyOf(newId));
    recordChange(newId, Added);
    bracket.Close();
    return field;
}

void TCFManager::DeleteField(int index)
{
    if (index < 0 || index >= FieldCount())
        return;
    TCFFieldUpdate bracket(*this);
    const QString id = m_fields[size_t(index)]->Id();
    recordChange(id, Deleted);
    m_byId.remove(keyOf(id));
    m_fields.erase(m_fields.begin() + index);
    bracket.Close();
}

void TCFManager::ClearFieldList()
{
    TCFFieldUpdate bracket(*this);
    while (FieldCount() > 0)
        DeleteField(FieldCount() - 1);
    bracket.Close();
}

QByteArray TCFManager::DefinitionDocument(const QList<const TCFField *> &fields)
{
    QDomDocument doc;
    QDomElement body = TArchXML::NewDocument(doc, RootName);
    QDomElement manager = doc.createElement(QStringLiteral("CFManager"));
    body.appendChild(manager);
    QDomElement list = doc.createElement(QStringLiteral("Fields"));
    manager.appendChild(list);
    for (const TCFField *field : fields)
        writeField(doc, list, *field);
    return doc.toByteArray(2);
}

void TCFManager::SaveDefinitions()
{
    if (m_mode == SingleDocument) {
        QList<const TCFField *> all;
        for (const std::unique_ptr<TCFField> &field : m_fields)
            all.append(field.get());
        if (OnSaveAll)
            OnSaveAll(DefinitionDocument(all));
        return;
    }
    QStringList leftOver = OnListIds ? OnListIds() : QStringList();
    for (const std::unique_ptr<TCFField> &field : m_fields) {
        if (OnSaveField)
            OnSaveField(field->Id(), DefinitionDocument({field.get()}));
        m_knownIds.insert(keyOf(field->Id()));
        leftOver.removeIf([&field](const QString &id) { return keyOf(id) == keyOf(field->Id()); });
    }
    leftOver.removeIf([this](const QString &id) { return !m_knownIds.contains(keyOf(id)); });
    if (!leftOver.isEmpty() && OnDeleteFields) {
        OnDeleteFields(leftOver);
        for (const QString &id : std::as_const(leftOver))
            m_knownIds.remove(keyOf(id));
    }
}

void TCFManager::LoadDefinitions()
{
    TCFFieldUpdate bracket(*this);
    // What was just read is not written back; an unreadable document stays as it is.
    if (m_updateCount == 1)
        m_loading = true;
    ClearFieldList();
    if (m_mode == SingleDocument) {
        if (OnLoadAll)
            loadDocument(OnLoadAll(), true);
    } else {
        const QStringList ids = OnListIds ? OnListIds() : QStringList();
        for (const QString &id : ids) {
            const QByteArray document = OnLoadField ? OnLoadField(id) : QByteArray();
            if (!document.isEmpty())
                loadDocument(document, false);
        }
    }
    bracket.Close();
}

int TCFManager::loadDocument(const QByteArray &document, bool allFields)
{
    QDomDocument doc;
    if (!doc.setContent(document))
        return 0;
    const QDomElement root = doc.documentElement();
    if (root.tagName() != RootName)
        return 0;
    const QDomElement fields = root.firstChildElement(QStringLiteral("Body"))
                                   .firstChildElement(QStringLiteral("CFManager"))
                                   .firstChildElement(QStringLiteral("Fields"));
    const QDomElement first = fields.firstChildElement();
    if (first.isNull() || first.tagName() != QLatin1String("Field"))
        return 0;
    const int before = FieldCount();
    if (!allFields) {
        loadField(first);
    } else {
        for (QDomElement e = first; !e.isNull(); e = e.nextSiblingElement(QStringLiteral("Field")))
            loadField(e);
    }
    return FieldCount() - before;
}

void TCFManager::loadField(const QDomElement &element)
{
    const TArchXML xml(element);
    const qint64 kind = xml.ReadInteger(QStringLiteral("Kind"));
    const QString id = canonicalId(xml.ReadText(QStringLiteral("ID")));
    if (id.isEmpty() || !CFTypes::IsValidKind(int(kind)) || FindField(id))
        return;
    TCFField &field = AddField(quint8(kind), id);
    field.SetTitle(xml.ReadText(QStringLiteral("Title")));
    field.SetRequared(xml.ReadBool(QStringLiteral("Requared")));
    field.SetFiltering(xml.ReadBool(QStringLiteral("Filtering")));
    field.SetGrouping(xml.ReadBool(QStringLiteral("Grouping")));
    field.SetActive(xml.ReadBool(QStringLiteral("Active")));
    field.SetFollow(clampToInt(xml.ReadInteger(QStringLiteral("Follow"))));
    field.SetDefaultValue(CFTypes::ReadValue(xml, QStringLiteral("DefaultValue"), int(kind)));
    QList<TCFFieldArrayItem> items;
    const QDomElement list = xml.Child(QStringLiteral("ListItems"));
    for (QDomElement e = list.firstChildElement(QStringLiteral("Item")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Item"))) {
        const TArchXML itemXml(e);
        // A picture that is damaged or too large is left out; the item stays.
        const QImage bitmap =
            OvBitmap::FromBmp(QByteArray::fromBase64(itemXml.ReadText(QStringLiteral("Image")).toLatin1()));
        items.append(TCFFieldArrayItem(itemXml.ReadText(QStringLiteral("Value")),
                                       itemXml.ReadText(QStringLiteral("Title")), bitmap));
    }
    field.SetListItems(items);
}

// ---------------------------------------------------------------------------------------------
// TCFFieldUpdate

TCFFieldUpdate::TCFFieldUpdate(TCFManager &manager) : m_manager(manager)
{
    m_manager.BeginFieldUpdate();
}

TCFFieldUpdate::~TCFFieldUpdate()
{
    if (!m_open)
        return;
    try {
        m_manager.EndFieldUpdate();
    } catch (...) {
        // Only reached while another exception leaves the scope, or when Close() was not called.
    }
}

void TCFFieldUpdate::Close()
{
    if (!m_open)
        return;
    m_open = false;
    m_manager.EndFieldUpdate();
}
