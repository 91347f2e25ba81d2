#include "domain/customfields/CustomFields.h"

#include "domain/common/ArchXML.h"
#include "domain/common/OvBitmap.h"
#include "shared/OvError.h"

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
    xml.writeText(QStringLiteral("ID"), field.id());
    xml.writeText(QStringLiteral("Title"), field.title());
    xml.writeInteger(QStringLiteral("Kind"), field.kind());
    xml.writeBool(QStringLiteral("Requared"), field.requared());
    xml.writeBool(QStringLiteral("Filtering"), field.filtering());
    xml.writeBool(QStringLiteral("Grouping"), field.grouping());
    xml.writeBool(QStringLiteral("Active"), field.active());
    xml.writeInteger(QStringLiteral("Follow"), field.follow());
    if (field.hasDefaultValue())
        CFTypes::writeValue(xml, QStringLiteral("DefaultValue"), field.kind(), field.defaultValue());
    QDomElement items = doc.createElement(QStringLiteral("ListItems"));
    element.appendChild(items);
    for (const TCFFieldArrayItem &item : field.listItems()) {
        QDomElement itemElement = doc.createElement(QStringLiteral("Item"));
        items.appendChild(itemElement);
        TArchXML itemXml(itemElement);
        itemXml.writeText(QStringLiteral("Value"), item.value);
        itemXml.writeText(QStringLiteral("Title"), item.title);
        itemXml.writeText(QStringLiteral("Image"),
                          QString::fromLatin1(OvBitmap::toBmp(item.bitmap).toBase64()));
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TCFField

TCFField::TCFField(TCFManager &manager, quint8 kind, QString id)
    : m_manager(manager), m_id(std::move(id)), m_kind(kind)
{
}

qint64 TCFField::numericId(bool *ok) const
{
    const QString id = canonicalId(m_id);
    if (ok)
        *ok = !id.isEmpty();
    return id.isEmpty() ? 0 : id.toLongLong();
}

void TCFField::changed()
{
    m_manager.beginFieldUpdate();
    m_manager.recordChange(m_id, TCFManager::Changed);
    m_manager.endFieldUpdate();
}

void TCFField::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    changed();
}

void TCFField::setRequared(bool on)
{
    if (m_requared == on)
        return;
    m_requared = on;
    changed();
}

void TCFField::setFiltering(bool on)
{
    if (m_filtering == on)
        return;
    m_filtering = on;
    changed();
}

void TCFField::setGrouping(bool on)
{
    if (m_grouping == on)
        return;
    m_grouping = on;
    changed();
}

void TCFField::setActive(bool on)
{
    if (m_active == on)
        return;
    m_active = on;
    changed();
}

void TCFField::setFollow(int follow)
{
    if (m_follow == follow)
        return;
    m_follow = follow;
    changed();
}

void TCFField::setDefaultValue(const QVariant &value)
{
    const QVariant normalized = CFTypes::normalize(m_kind, value);
    if (CFTypes::sameValue(m_kind, m_defaultValue, normalized))
        return;
    m_defaultValue = normalized;
    changed();
}

int TCFField::addListItem(const QString &value, const QString &title, const QImage &bitmap)
{
    if (!OvBitmap::isSmall(bitmap))
        throw TOvError(OvBitmap::sizeMessage());
    m_items.append(TCFFieldArrayItem(value, title, bitmap));
    changed();
    return int(m_items.size()) - 1;
}

void TCFField::clearListItems()
{
    if (m_items.isEmpty())
        return;
    m_items.clear();
    changed();
}

void TCFField::setListItems(const QList<TCFFieldArrayItem> &items)
{
    for (const TCFFieldArrayItem &item : items) {
        if (!OvBitmap::isSmall(item.bitmap))
            throw TOvError(OvBitmap::sizeMessage());
    }
    if (m_items == items)
        return;
    m_items = items;
    changed();
}

int TCFField::indexOfValue(int value) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        bool ok = false;
        if (m_items.at(i).intValue(&ok) == value && ok)
            return i;
    }
    return -1;
}

int TCFField::imageIndexOfItem(int itemIndex) const
{
    return m_imageIndex.value(itemIndex, -1);
}

void TCFField::rebuildImages()
{
    m_images.clear();
    m_imageIndex.clear();
    for (const TCFFieldArrayItem &item : std::as_const(m_items)) {
        if (item.bitmap.isNull()) {
            m_imageIndex.append(-1);
        } else {
            m_imageIndex.append(int(m_images.size()));
            m_images.append(item.bitmap);
        }
    }
}

QString TCFField::displayText(const QVariant &value, const QLocale &locale) const
{
    const QVariant v = CFTypes::normalize(m_kind, value);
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
        const int index = indexOfValue(v.toInt());
        return index < 0 ? QString() : apostrophe % m_items.at(index).title % apostrophe;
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

void TCFManager::beginFieldUpdate()
{
    if (m_updateCount == 0) {
        m_changes.clear();
        if (onBeginUpdate)
            onBeginUpdate();
    }
    ++m_updateCount;
}

void TCFManager::endFieldUpdate()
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
            saveDefinitions();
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
    if (onEndUpdate)
        onEndUpdate();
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
        if (onFieldDeleted)
            onFieldDeleted(change.id);
        return;
    }
    TCFField *field = findField(change.id);
    if (!field)
        return; // added and deleted again in one bracket
    if (added && onFieldAdded)
        onFieldAdded(*field);
    if ((change.flags & Changed) && onFieldChanged)
        onFieldChanged(*field);
}

TCFField *TCFManager::fieldAt(int index) const
{
    return index >= 0 && index < fieldCount() ? m_fields[size_t(index)].get() : nullptr;
}

TCFField *TCFManager::findField(const QString &id) const
{
    return m_byId.value(keyOf(id), nullptr);
}

int TCFManager::indexOfField(const QString &id) const
{
    const TCFField *field = findField(id);
    for (int i = 0; field && i < fieldCount(); ++i) {
        if (m_fields[size_t(i)].get() == field)
            return i;
    }
    return -1;
}

QString TCFManager::newFieldId()
{
    QString id = onNewId ? onNewId() : QString();
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    return id;
}

TCFField &TCFManager::addField(quint8 kind, const QString &id)
{
    if (!CFTypes::isValidKind(kind))
        throw TOvError(QStringLiteral("Unknown custom field type %1").arg(kind));
    if (!id.isEmpty() && findField(id))
        throw TOvError(QStringLiteral("A custom field with the id %1 exists already").arg(id));
    TCFFieldUpdate bracket(*this);
    const QString newId = id.isEmpty() ? newFieldId() : id;
    if (findField(newId))
        throw TOvError(QStringLiteral("A custom field with the id %1 exists already").arg(newId));
    m_fields.push_back(std::unique_ptr<TCFField>(new TCFField(*this, kind, newId)));
    TCFField &field = *m_fields.back();
    m_byId.insert(keyOf(newId), &field);
    m_knownIds.insert(keyOf(newId));
    recordChange(newId, Added);
    bracket.close();
    return field;
}

void TCFManager::deleteField(int index)
{
    if (index < 0 || index >= fieldCount())
        return;
    TCFFieldUpdate bracket(*this);
    const QString id = m_fields[size_t(index)]->id();
    recordChange(id, Deleted);
    m_byId.remove(keyOf(id));
    m_fields.erase(m_fields.begin() + index);
    bracket.close();
}

void TCFManager::clearFieldList()
{
    TCFFieldUpdate bracket(*this);
    while (fieldCount() > 0)
        deleteField(fieldCount() - 1);
    bracket.close();
}

QByteArray TCFManager::definitionDocument(const QList<const TCFField *> &fields)
{
    QDomDocument doc;
    QDomElement body = TArchXML::newDocument(doc, RootName);
    QDomElement manager = doc.createElement(QStringLiteral("CFManager"));
    body.appendChild(manager);
    QDomElement list = doc.createElement(QStringLiteral("Fields"));
    manager.appendChild(list);
    for (const TCFField *field : fields)
        writeField(doc, list, *field);
    return doc.toByteArray(2);
}

void TCFManager::saveDefinitions()
{
    if (m_mode == SingleDocument) {
        QList<const TCFField *> all;
        for (const std::unique_ptr<TCFField> &field : m_fields)
            all.append(field.get());
        if (onSaveAll)
            onSaveAll(definitionDocument(all));
        return;
    }
    QStringList leftOver = onListIds ? onListIds() : QStringList();
    for (const std::unique_ptr<TCFField> &field : m_fields) {
        if (onSaveField)
            onSaveField(field->id(), definitionDocument({field.get()}));
        m_knownIds.insert(keyOf(field->id()));
        leftOver.removeIf([&field](const QString &id) { return keyOf(id) == keyOf(field->id()); });
    }
    leftOver.removeIf([this](const QString &id) { return !m_knownIds.contains(keyOf(id)); });
    if (!leftOver.isEmpty() && onDeleteFields) {
        onDeleteFields(leftOver);
        for (const QString &id : std::as_const(leftOver))
            m_knownIds.remove(keyOf(id));
    }
}

void TCFManager::loadDefinitions()
{
    TCFFieldUpdate bracket(*this);
    // What was just read is not written back; an unreadable document stays as it is.
    if (m_updateCount == 1)
        m_loading = true;
    clearFieldList();
    if (m_mode == SingleDocument) {
        if (onLoadAll)
            loadDocument(onLoadAll(), true);
    } else {
        const QStringList ids = onListIds ? onListIds() : QStringList();
        for (const QString &id : ids) {
            const QByteArray document = onLoadField ? onLoadField(id) : QByteArray();
            if (!document.isEmpty())
                loadDocument(document, false);
        }
    }
    bracket.close();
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
    const int before = fieldCount();
    if (!allFields) {
        loadField(first);
    } else {
        for (QDomElement e = first; !e.isNull(); e = e.nextSiblingElement(QStringLiteral("Field")))
            loadField(e);
    }
    return fieldCount() - before;
}

void TCFManager::loadField(const QDomElement &element)
{
    const TArchXML xml(element);
    const qint64 kind = xml.readInteger(QStringLiteral("Kind"));
    const QString id = canonicalId(xml.readText(QStringLiteral("ID")));
    if (id.isEmpty() || !CFTypes::isValidKind(int(kind)) || findField(id))
        return;
    TCFField &field = addField(quint8(kind), id);
    field.setTitle(xml.readText(QStringLiteral("Title")));
    field.setRequared(xml.readBool(QStringLiteral("Requared")));
    field.setFiltering(xml.readBool(QStringLiteral("Filtering")));
    field.setGrouping(xml.readBool(QStringLiteral("Grouping")));
    field.setActive(xml.readBool(QStringLiteral("Active")));
    field.setFollow(clampToInt(xml.readInteger(QStringLiteral("Follow"))));
    field.setDefaultValue(CFTypes::readValue(xml, QStringLiteral("DefaultValue"), int(kind)));
    QList<TCFFieldArrayItem> items;
    const QDomElement list = xml.child(QStringLiteral("ListItems"));
    for (QDomElement e = list.firstChildElement(QStringLiteral("Item")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Item"))) {
        const TArchXML itemXml(e);
        // A picture that is damaged or too large is left out; the item stays.
        const QImage bitmap =
            OvBitmap::fromBmp(QByteArray::fromBase64(itemXml.readText(QStringLiteral("Image")).toLatin1()));
        items.append(TCFFieldArrayItem(itemXml.readText(QStringLiteral("Value")),
                                       itemXml.readText(QStringLiteral("Title")), bitmap));
    }
    field.setListItems(items);
}

// ---------------------------------------------------------------------------------------------
// TCFFieldUpdate

TCFFieldUpdate::TCFFieldUpdate(TCFManager &manager) : m_manager(manager)
{
    m_manager.beginFieldUpdate();
}

TCFFieldUpdate::~TCFFieldUpdate()
{
    if (!m_open)
        return;
    try {
        m_manager.endFieldUpdate();
    } catch (...) {
        // Only reached while another exception leaves the scope, or when Close() was not called.
    }
}

void TCFFieldUpdate::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_manager.endFieldUpdate();
}
