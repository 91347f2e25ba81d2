#include "domain/filter/OvFilter.h"

#include "domain/common/ArchXML.h"

#include "data/OvEvents.h"
#include "domain/filter/OvFilterConditions.h"
#include "domain/filter/OvFilterXml.h"
#include "shared/OvClock.h"
#include "shared/OvError.h"

#include <QDomElement>
#include <QVarLengthArray>

using namespace OvFilterXml;

namespace {
const QString WorkItemName = QStringLiteral("WorkItem");
const QString RootName = QStringLiteral("OVFILTER");

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TOvFilterUpdateBracket

TOvFilterUpdateBracket::TOvFilterUpdateBracket(TOvFilterManager *manager) : m_manager(manager)
{
    if (m_manager)
        m_manager->beginUpdate();
}

TOvFilterUpdateBracket::~TOvFilterUpdateBracket()
{
    if (m_manager)
        --m_manager->m_updateCount;
}

void TOvFilterUpdateBracket::end()
{
    TOvFilterManager *manager = m_manager;
    m_manager = nullptr;
    if (manager)
        manager->endUpdate();
}

// ---------------------------------------------------------------------------------------------
// TOvFilterCondition

TOvFilterManager *TOvFilterCondition::manager() const
{
    return m_owner ? m_owner->manager() : nullptr;
}

namespace {

quint64 nextConditionRevision()
{
    // The user-interface thread only, like the rest of the filter model.
    static quint64 counter = 0;
    return ++counter;
}

// The day of the WHERE being built; invalid outside a build.
QDate &buildDay()
{
    static QDate day;
    return day;
}

} // namespace

QDate TOvFilterCondition::today()
{
    const QDate day = buildDay();
    return day.isValid() ? day : TOvClock::currentDate();
}

TOvFilterCondition::TOvFilterCondition() : m_revision(nextConditionRevision())
{
}

void TOvFilterCondition::dataChanged()
{
    m_revision = nextConditionRevision();
    if (m_owner)
        m_owner->notifyChanged();
}

QString TOvFilterCondition::getSQL() const
{
    if (isEmpty() || !m_active)
        return {};
    const QDate today = dependsOnToday() ? TOvFilterCondition::today() : QDate();
    if (m_sqlRevision != m_revision || m_sqlDay != today) {
        m_sql = buildSQL();
        m_sqlRevision = m_revision;
        m_sqlDay = today;
    }
    QString sql = m_sql;
    TOvFilterManager *manager = this->manager();
    if (manager && manager->onConditionSQL)
        manager->onConditionSQL(*this, sql);
    return sql;
}

bool TOvFilterCondition::setName(const QString &name)
{
    if (m_name == name)
        return true;
    if (m_owner) {
        const TOvFilterCondition *other = m_owner->findCondition(name);
        if (other && other != this)
            return false;
    }
    m_name = name;
    dataChanged();
    return true;
}

void TOvFilterCondition::setHard(bool hard)
{
    if (m_hard == hard)
        return;
    m_hard = hard;
    dataChanged();
}

void TOvFilterCondition::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    dataChanged();
}

void TOvFilterCondition::setFieldName(int index, const QString &expression)
{
    if (m_fieldNames.contains(index) && m_fieldNames.value(index) == expression)
        return;
    m_fieldNames.insert(index, expression);
    dataChanged();
}

void TOvFilterCondition::setFieldNames(const QMap<int, QString> &fieldNames)
{
    if (m_fieldNames == fieldNames)
        return;
    m_fieldNames = fieldNames;
    dataChanged();
}

void TOvFilterCondition::reset()
{
    if (isEmpty())
        return;
    TOvFilterUpdateBracket bracket(manager());
    clear();
    dataChanged();
    bracket.end();
}

bool TOvFilterCondition::assign(const TOvFilterCondition &source)
{
    if (&source == this)
        return true;
    if (m_owner) {
        const TOvFilterCondition *other = m_owner->findCondition(source.name());
        if (other && other != this)
            return false;
    }
    TOvFilterUpdateBracket bracket(manager());
    setActive(source.active());
    setName(source.name());
    setHard(source.hard());
    setFieldNames(source.fieldNames());
    assignData(source);
    bracket.end();
    return true;
}

bool TOvFilterCondition::sameAs(const TOvFilterCondition &other) const
{
    return m_hard == other.m_hard && sameText(m_name, other.m_name) &&
           sameText(classKey(), other.classKey()) && sameData(other);
}

void TOvFilterCondition::saveToXml(QDomElement &element) const
{
    writeText(element, QStringLiteral("Name"), m_name);
    writeText(element, QStringLiteral("ClassName"), classKey());
    writeBool(element, QStringLiteral("Hard"), m_hard);
    writeBool(element, QStringLiteral("Active"), m_active);
    QDomElement fields = addChild(element, QStringLiteral("FieldNames"));
    for (auto it = m_fieldNames.cbegin(); it != m_fieldNames.cend(); ++it) {
        QDomElement item = addChild(fields, QStringLiteral("item"));
        writeInteger(item, QStringLiteral("id"), it.key());
        writeText(item, QStringLiteral("name"), it.value());
    }
    saveData(element);
}

void TOvFilterCondition::loadFromXml(const QDomElement &element)
{
    setHard(readBool(element, QStringLiteral("Hard")));
    if (has(element, QStringLiteral("Active")))
        setActive(readBool(element, QStringLiteral("Active")));
    const QDomElement fields = element.firstChildElement(QStringLiteral("FieldNames"));
    if (!fields.isNull()) {
        QMap<int, QString> stored;
        for (QDomElement item = fields.firstChildElement(QStringLiteral("item")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("item"))) {
            stored.insert(toIntegerOrThrow(readText(item, QStringLiteral("id"))),
                          readText(item, QStringLiteral("name")));
        }
        setFieldNames(stored);
    }
    loadData(element);
}

// ---------------------------------------------------------------------------------------------
// TOvFilterConditionFactory_Concrete

std::unique_ptr<TOvFilterCondition>
TOvFilterConditionFactory_Concrete::createCondition(const QString &classKey)
{
    using Maker = std::unique_ptr<TOvFilterCondition> (*)();
    static const std::pair<QString, Maker> makers[] = {
        {QStringLiteral("TOvFilterCondition_Integer"),
         [] { return std::unique_ptr<TOvFilterCondition>(new TOvFilterCondition_Integer); }},
        {QStringLiteral("TOvFilterCondition_String"),
         [] { return std::unique_ptr<TOvFilterCondition>(new TOvFilterCondition_String); }},
        {QStringLiteral("TOvFilterCondition_Array"),
         [] { return std::unique_ptr<TOvFilterCondition>(new TOvFilterCondition_Array); }},
        {QStringLiteral("TOvFilterCondition_Date"),
         [] { return std::unique_ptr<TOvFilterCondition>(new TOvFilterCondition_Date); }},
        {QStringLiteral("TOvFilterCondition_DateOnly"),
         [] { return std::unique_ptr<TOvFilterCondition>(new TOvFilterCondition_DateOnly); }},
        {QStringLiteral("TOvFilterCondition_Date3"),
         [] { return std::unique_ptr<TOvFilterCondition>(new TOvFilterCondition_Date3); }},
        {QStringLiteral("TOvFilterCondition_Time"),
         [] { return std::unique_ptr<TOvFilterCondition>(new TOvFilterCondition_Time); }},
        {QStringLiteral("TOvFilterCondition_Float"),
         [] { return std::unique_ptr<TOvFilterCondition>(new TOvFilterCondition_Float); }},
    };
    for (const auto &[key, make] : makers) {
        if (sameText(key, classKey))
            return make();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TOvFilterStructManager

TOvFilterStructItem *TOvFilterStructManager::add(const QString &name, const QString &classKey, int code,
                                                 const QString &editorClass)
{
    if (findByName(name))
        return nullptr;
    auto item = std::make_unique<TOvFilterStructItem>();
    item->name = name;
    item->classKey = classKey;
    item->code = code;
    item->editorClass = editorClass;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

void TOvFilterStructManager::remove(const QString &name)
{
    std::erase_if(m_items, [&](const auto &item) { return sameText(item->name, name); });
}

const TOvFilterStructItem *TOvFilterStructManager::findByName(const QString &name) const
{
    for (const auto &item : m_items) {
        if (sameText(item->name, name))
            return item.get();
    }
    return nullptr;
}

const TOvFilterStructItem *TOvFilterStructManager::findByCode(int code) const
{
    for (const auto &item : m_items) {
        if (item->code == code)
            return item.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TOvFilterEventsProxy_ToEvent

static_assert(int(TOvFilterEventsProxy_ToEvent::EventFilterChanged) == int(OvEventCode::WorkFilterChanged));
static_assert(int(TOvFilterEventsProxy_ToEvent::EventFilterItemsChanged) ==
              int(OvEventCode::FilterPresetsChanged));
static_assert(int(TOvFilterEventsProxy_ToEvent::EventFilterApplied) == int(OvEventCode::FilterApplied));

TOvFilterEventsProxy_ToEvent::TOvFilterEventsProxy_ToEvent(TOvEventManager &bus)
    : m_post([&bus](int code, qint64 value) {
          TOvEventBatch batch(bus);
          bus.post(quint8(code), value);
      })
{
}

void TOvFilterEventsProxy_ToEvent::post(int code)
{
    if (m_post)
        m_post(code, -1);
}

void TOvFilterEventsProxy_ToEvent::filterChanged(TOvFilterManager &)
{
    post(EventFilterChanged);
}

void TOvFilterEventsProxy_ToEvent::filterApplied(TOvFilterManager &, const QString &)
{
    post(EventFilterApplied);
}

void TOvFilterEventsProxy_ToEvent::itemsChanged(TOvFilterManager &)
{
    post(EventFilterItemsChanged);
}

// ---------------------------------------------------------------------------------------------
// TOvFilterItem

TOvFilterCondition *TOvFilterItem::conditionAt(int index) const
{
    return index >= 0 && index < conditionCount() ? m_conditions.at(index).get() : nullptr;
}

void TOvFilterItem::notifyChanged()
{
    if (!m_manager)
        return;
    TOvFilterUpdateBracket bracket(m_manager);
    if (m_manager->itemCount() > 0 && &m_manager->workItem() == this)
        m_manager->changed();
    else
        m_manager->itemsChanged();
    bracket.end();
}

TOvFilterCondition *TOvFilterItem::addCondition(const QString &name, const QString &classKey)
{
    if (!m_manager || !m_manager->factory() || findCondition(name))
        return nullptr;
    std::unique_ptr<TOvFilterCondition> condition = m_manager->factory()->createCondition(classKey);
    if (!condition)
        return nullptr;
    condition->m_owner = this;
    condition->m_name = name;
    m_conditions.push_back(std::move(condition));
    notifyChanged();
    return m_conditions.back().get();
}

TOvFilterCondition *TOvFilterItem::createCondition(const QString &name, const QString &classKey)
{
    QString key = classKey;
    if (key.isEmpty() && m_manager) {
        if (const TOvFilterStructItem *kind = m_manager->structManager().findByName(name))
            key = kind->classKey;
    }
    if (key.isEmpty())
        return nullptr;
    TOvFilterCondition *condition = addCondition(name, key);
    if (condition && m_manager && m_manager->onConditionCreated)
        m_manager->onConditionCreated(*condition);
    return condition;
}

TOvFilterCondition *TOvFilterItem::findCondition(const QString &name) const
{
    return conditionAt(indexOfCondition(name));
}

int TOvFilterItem::indexOfCondition(const QString &name) const
{
    for (int i = 0; i < conditionCount(); ++i) {
        if (sameText(m_conditions.at(i)->name(), name))
            return i;
    }
    return -1;
}

void TOvFilterItem::deleteCondition(int index)
{
    if (index < 0 || index >= conditionCount())
        return;
    m_conditions.erase(m_conditions.begin() + index);
    notifyChanged();
}

void TOvFilterItem::clearConditions(bool withHard)
{
    const auto removed = std::erase_if(
        m_conditions, [withHard](const auto &condition) { return withHard || !condition->hard(); });
    if (removed > 0)
        notifyChanged();
}

void TOvFilterItem::resetConditions(bool withHard)
{
    TOvFilterUpdateBracket bracket(m_manager);
    for (const auto &condition : m_conditions) {
        if (withHard || !condition->hard())
            condition->reset();
    }
    bracket.end();
}

int TOvFilterItem::hardCount() const
{
    return int(std::count_if(m_conditions.begin(), m_conditions.end(),
                             [](const auto &condition) { return condition->hard(); }));
}

void TOvFilterItem::assignFrom(const TOvFilterItem &source, bool withHard)
{
    if (&source == this)
        return;
    TOvFilterUpdateBracket bracket(m_manager);
    clearConditions(withHard);
    for (const auto &from : source.m_conditions) {
        if (from->hard() && !withHard)
            continue;
        TOvFilterCondition *condition = addCondition(from->name(), from->classKey());
        if (condition)
            condition->assign(*from);
    }
    bracket.end();
}

bool TOvFilterItem::sameAs(const TOvFilterItem &other, bool withHard) const
{
    const auto concerned = [withHard](const TOvFilterItem &item) {
        return withHard ? item.conditionCount() : item.conditionCount() - item.hardCount();
    };
    if (concerned(*this) != concerned(other))
        return false;
    for (const auto &condition : m_conditions) {
        if (condition->hard() && !withHard)
            continue;
        const TOvFilterCondition *match = other.findCondition(condition->name());
        if (!match || !condition->sameAs(*match))
            return false;
    }
    return true;
}

QString TOvFilterItem::buildWhere()
{
    // Notifications raised by the hook while building must not re-enter Apply().
    struct TBuildingFlag
    {
        TOvFilterManager *manager;
        bool previous;
        QDate previousDay;
        explicit TBuildingFlag(TOvFilterManager *m)
            : manager(m), previous(m && m->m_buildingWhere), previousDay(buildDay())
        {
            if (manager)
                manager->m_buildingWhere = true;
            buildDay() = TOvClock::currentDate();
        }
        ~TBuildingFlag()
        {
            if (manager)
                manager->m_buildingWhere = previous;
            buildDay() = previousDay;
        }
    } flag(m_manager);

    if (m_manager && m_manager->onBeforeBuildWhere)
        m_manager->onBeforeBuildWhere(*this);

    const bool anyNonEmpty = std::any_of(m_conditions.begin(), m_conditions.end(),
                                         [](const auto &condition) { return !condition->isEmpty(); });
    if (!anyNonEmpty)
        return {};
    // Each further text wraps what came before: "(" S1 ")", then "(" ... ") and (" S2 ")", and
    // so on. The wrapping is written in one pass, since this runs on every change of a filter.
    QVarLengthArray<QString, 24> parts;
    qsizetype length = 0;
    for (const auto &condition : m_conditions) {
        QString sql = condition->getSQL();
        if (sql.isEmpty())
            continue;
        length += sql.size() + 8;
        parts.append(std::move(sql));
    }
    QString where;
    if (!parts.isEmpty()) {
        const QLatin1String separator(") and (");
        where.reserve(length + parts.size());
        where.fill(QLatin1Char('('), parts.size());
        where.append(parts.front());
        where.append(QLatin1Char(')'));
        for (qsizetype i = 1; i < parts.size(); ++i) {
            where.append(separator);
            where.append(parts.at(i));
            where.append(QLatin1Char(')'));
        }
    }
    if (m_manager && m_manager->onWhereBuilt)
        m_manager->onWhereBuilt(where);
    return where;
}

void TOvFilterItem::saveToXml(QDomElement &element) const
{
    writeText(element, QStringLiteral("Name"), m_name);
    QDomElement conditions = addChild(element, QStringLiteral("Conditions"));
    for (const auto &condition : m_conditions) {
        QDomElement child = addChild(conditions, QStringLiteral("Condition"));
        condition->saveToXml(child);
    }
}

void TOvFilterItem::loadFromXml(const QDomElement &element)
{
    m_name = readText(element, QStringLiteral("Name"));
    const QDomElement conditions = element.firstChildElement(QStringLiteral("Conditions"));
    if (conditions.isNull())
        return;
    clearConditions(true);
    for (QDomElement child = conditions.firstChildElement(QStringLiteral("Condition")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("Condition"))) {
        const QString classKey = readText(child, QStringLiteral("ClassName"));
        const QString name = readText(child, QStringLiteral("Name"));
        if (TOvFilterCondition *condition = createCondition(name, classKey))
            condition->loadFromXml(child);
    }
}

// ---------------------------------------------------------------------------------------------
// TOvFilterManager

TOvFilterManager::TOvFilterManager()
{
    auto work = std::make_unique<TOvFilterItem>(this);
    work->setName(WorkItemName);
    m_items.push_back(std::move(work));
}

TOvFilterManager::~TOvFilterManager()
{
    // Conditions announce nothing while the manager goes away.
    m_updateCount = 1;
    m_items.clear();
}

void TOvFilterManager::beginUpdate()
{
    if (m_updateCount++ == 0) {
        m_changeCount = 0;
        m_itemsChangedPending = false;
    }
}

void TOvFilterManager::endUpdate()
{
    if (m_updateCount <= 0)
        return;
    if (--m_updateCount > 0)
        return;
    // Changed() may apply the filter, and a hook that touches a condition while the WHERE is
    // built opens (and so resets) a bracket of its own: take the pending marks first.
    const bool changes = m_changeCount > 0;
    const bool itemsChanged = m_itemsChangedPending;
    if (changes)
        changed();
    if (itemsChanged || m_itemsChangedPending) {
        m_itemsChangedPending = true;
        this->itemsChanged();
    }
}

void TOvFilterManager::changed()
{
    ++m_changeCount;
    if (m_updateCount > 0 || m_changeCount == 0)
        return;
    m_changeCount = 0;
    if (!m_buildingWhere) {
        if (onChanged)
            onChanged();
        if (m_eventsProxy)
            m_eventsProxy->filterChanged(*this);
    }
    m_isModified = true;
    if (m_realTimeUpdateQuery && !m_buildingWhere)
        apply();
}

void TOvFilterManager::apply()
{
    if (m_updateCount > 0 || !m_isModified)
        return;
    const QString where = getWhere();
    if (onApply)
        onApply(where);
    if (m_eventsProxy)
        m_eventsProxy->filterApplied(*this, where);
    m_isModified = false;
}

void TOvFilterManager::itemsChanged()
{
    if (m_updateCount > 0 || !m_itemsChangedPending) {
        m_itemsChangedPending = true;
        return;
    }
    m_itemsChangedPending = false;
    if (onItemsChanged)
        onItemsChanged();
    if (m_eventsProxy)
        m_eventsProxy->itemsChanged(*this);
}

TOvFilterItem *TOvFilterManager::itemAt(int index) const
{
    return index >= 0 && index < itemCount() ? m_items.at(index).get() : nullptr;
}

TOvFilterItem *TOvFilterManager::presetAt(int index) const
{
    return index >= 0 && index < presetCount() ? m_items.at(index + 1).get() : nullptr;
}

int TOvFilterManager::indexOfPreset(const QString &name) const
{
    for (int i = 0; i < presetCount(); ++i) {
        if (sameText(presetAt(i)->name(), name))
            return i;
    }
    return -1;
}

int TOvFilterManager::addPreset(const QString &name)
{
    if (indexOfPreset(name) >= 0)
        return -1;
    TOvFilterUpdateBracket bracket(this);
    m_items.push_back(std::make_unique<TOvFilterItem>(this));
    TOvFilterItem &preset = *m_items.back();
    preset.assignFrom(workItem(), false);
    preset.setName(name);
    itemsChanged();
    bracket.end();
    return presetCount() - 1;
}

void TOvFilterManager::updatePreset(int index)
{
    TOvFilterItem *preset = presetAt(index);
    if (!preset)
        return;
    TOvFilterUpdateBracket bracket(this);
    preset->assignFrom(workItem(), false);
    itemsChanged();
    bracket.end();
}

void TOvFilterManager::deletePreset(int index)
{
    if (!presetAt(index))
        return;
    TOvFilterUpdateBracket bracket(this);
    m_items.erase(m_items.begin() + index + 1);
    itemsChanged();
    bracket.end();
}

void TOvFilterManager::applyPreset(int index)
{
    TOvFilterItem *preset = presetAt(index);
    if (!preset)
        return;
    TOvFilterUpdateBracket bracket(this);
    if (onBeforeApplyPreset)
        onBeforeApplyPreset(*preset);
    workItem().assignFrom(*preset, false);
    changed();
    bracket.end();
}

QString TOvFilterManager::getWhere()
{
    return workItem().buildWhere();
}

void TOvFilterManager::loadStream()
{
    m_stream.clear();
    if (onLoadStream)
        onLoadStream(m_stream);
}

void TOvFilterManager::saveStream()
{
    if (onSaveStream)
        onSaveStream(m_stream);
}

void TOvFilterManager::saveToXml()
{
    QDomElement body = TArchXML::newDocument(m_document, RootName);
    QDomElement managerElement = addChild(body, QStringLiteral("FilterManager"));
    writeBool(managerElement, QStringLiteral("RealTimeUpdateQuery"), m_realTimeUpdateQuery);
    QDomElement items = addChild(managerElement, QStringLiteral("Items"));
    for (const auto &item : m_items) {
        QDomElement element = addChild(items, QStringLiteral("Item"));
        item->saveToXml(element);
    }
    m_stream = m_document.toByteArray(2);
    saveStream();
}

namespace {
// Column indices are numbers; a document with any other index is refused before anything
// is touched.
void checkColumnIndices(const QDomElement &items)
{
    for (QDomElement item = items.firstChildElement(QStringLiteral("Item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("Item"))) {
        const QDomElement conditions = item.firstChildElement(QStringLiteral("Conditions"));
        for (QDomElement condition = conditions.firstChildElement(QStringLiteral("Condition"));
             !condition.isNull(); condition = condition.nextSiblingElement(QStringLiteral("Condition"))) {
            const QDomElement fields = condition.firstChildElement(QStringLiteral("FieldNames"));
            for (QDomElement entry = fields.firstChildElement(QStringLiteral("item")); !entry.isNull();
                 entry = entry.nextSiblingElement(QStringLiteral("item")))
                toIntegerOrThrow(readText(entry, QStringLiteral("id")));
        }
    }
}

QDomElement itemsOf(const QDomDocument &document)
{
    const QDomElement root = document.documentElement();
    if (root.isNull() || root.tagName() != RootName)
        return {};
    return root.firstChildElement(QStringLiteral("Body"))
        .firstChildElement(QStringLiteral("FilterManager"))
        .firstChildElement(QStringLiteral("Items"));
}
} // namespace

void TOvFilterManager::deleteAllPresets()
{
    if (m_items.size() <= 1)
        return;
    m_items.erase(m_items.begin() + 1, m_items.end());
    itemsChanged();
}

void TOvFilterManager::loadFromXml()
{
    // Read and check the whole document first, so that a broken one leaves the filter (and,
    // through the save that follows every change, the stored document) as it was.
    loadStream();
    QDomDocument document;
    if (!m_stream.isEmpty()) {
        QString message;
        int line = 0;
        int column = 0;
        if (!document.setContent(m_stream, &message, &line, &column))
            throw TOvError(QStringLiteral("The filter document cannot be read: %1 (line %2, column %3)")
                               .arg(message)
                               .arg(line)
                               .arg(column));
        checkColumnIndices(itemsOf(document));
    }
    m_document = document;

    TOvFilterUpdateBracket bracket(this);
    deleteAllPresets();
    for (int i = 0; i < workItem().conditionCount(); ++i)
        workItem().conditionAt(i)->reset();
    m_realTimeUpdateQuery = true;
    readDocument(m_document);
    bracket.end();
}

void TOvFilterManager::readDocument(const QDomDocument &document)
{
    const QDomElement root = document.documentElement();
    if (root.isNull() || root.tagName() != RootName)
        return;
    const QDomElement managerElement =
        root.firstChildElement(QStringLiteral("Body")).firstChildElement(QStringLiteral("FilterManager"));
    if (managerElement.isNull())
        return;
    if (has(managerElement, QStringLiteral("RealTimeUpdateQuery")))
        m_realTimeUpdateQuery = readBool(managerElement, QStringLiteral("RealTimeUpdateQuery"));
    const QDomElement items = managerElement.firstChildElement(QStringLiteral("Items"));
    if (items.isNull())
        return;
    deleteAllPresets();
    bool first = true;
    for (QDomElement element = items.firstChildElement(QStringLiteral("Item")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("Item"))) {
        if (first) {
            workItem().loadFromXml(element);
            first = false;
            continue;
        }
        m_items.push_back(std::make_unique<TOvFilterItem>(this));
        m_items.back()->loadFromXml(element);
        this->itemsChanged();
    }
}
