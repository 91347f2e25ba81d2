#include "OvFilter.h"

#include "ArchXML.h"

#include "OvError.h"
#include "OvEvents.h"
#include "OvFilterConditions.h"
#include "OvFilterXml.h"

#include <QDomElement>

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
        m_manager->BeginUpdate();
}

TOvFilterUpdateBracket::~TOvFilterUpdateBracket()
{
    if (m_manager)
        --m_manager->m_updateCount;
}

void TOvFilterUpdateBracket::End()
{
    TOvFilterManager *manager = m_manager;
    m_manager = nullptr;
    if (manager)
        manager->EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// TOvFilterCondition

TOvFilterManager *TOvFilterCondition::Manager() const
{
    return m_owner ? m_owner->Manager() : nullptr;
}

void TOvFilterCondition::DataChanged()
{
    if (m_owner)
        m_owner->NotifyChanged();
}

QString TOvFilterCondition::GetSQL() const
{
    if (IsEmpty() || !m_active)
        return {};
    QString sql = BuildSQL();
    TOvFilterManager *manager = Manager();
    if (manager && manager->OnConditionSQL)
        manager->OnConditionSQL(*this, sql);
    return sql;
}

bool TOvFilterCondition::SetName(const QString &name)
{
    if (m_name == name)
        return true;
    if (m_owner) {
        const TOvFilterCondition *other = m_owner->FindCondition(name);
        if (other && other != this)
            return false;
    }
    m_name = name;
    DataChanged();
    return true;
}

void TOvFilterCondition::SetHard(bool hard)
{
    if (m_hard == hard)
        return;
    m_hard = hard;
    DataChanged();
}

void TOvFilterCondition::SetActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    DataChanged();
}

void TOvFilterCondition::SetFieldName(int index, const QString &expression)
{
    if (m_fieldNames.contains(index) && m_fieldNames.value(index) == expression)
        return;
    m_fieldNames.insert(index, expression);
    DataChanged();
}

void TOvFilterCondition::SetFieldNames(const QMap<int, QString> &fieldNames)
{
    if (m_fieldNames == fieldNames)
        return;
    m_fieldNames = fieldNames;
    DataChanged();
}

void TOvFilterCondition::Reset()
{
    if (IsEmpty())
        return;
    TOvFilterUpdateBracket bracket(Manager());
    Clear();
    DataChanged();
    bracket.End();
}

bool TOvFilterCondition::Assign(const TOvFilterCondition &source)
{
    if (&source == this)
        return true;
    if (m_owner) {
        const TOvFilterCondition *other = m_owner->FindCondition(source.Name());
        if (other && other != this)
            return false;
    }
    TOvFilterUpdateBracket bracket(Manager());
    SetActive(source.Active());
    SetName(source.Name());
    SetHard(source.Hard());
    SetFieldNames(source.FieldNames());
    AssignData(source);
    bracket.End();
    return true;
}

bool TOvFilterCondition::SameAs(const TOvFilterCondition &other) const
{
    return m_hard == other.m_hard && sameText(m_name, other.m_name) &&
           sameText(ClassKey(), other.ClassKey()) && SameData(other);
}

void TOvFilterCondition::SaveToXml(QDomElement &element) const
{
    WriteText(element, QStringLiteral("Name"), m_name);
    WriteText(element, QStringLiteral("ClassName"), ClassKey());
    WriteBool(element, QStringLiteral("Hard"), m_hard);
    WriteBool(element, QStringLiteral("Active"), m_active);
    QDomElement fields = AddChild(element, QStringLiteral("FieldNames"));
    for (auto it = m_fieldNames.cbegin(); it != m_fieldNames.cend(); ++it) {
        QDomElement item = AddChild(fields, QStringLiteral("item"));
        WriteInteger(item, QStringLiteral("id"), it.key());
        WriteText(item, QStringLiteral("name"), it.value());
    }
    SaveData(element);
}

void TOvFilterCondition::LoadFromXml(const QDomElement &element)
{
    SetHard(ReadBool(element, QStringLiteral("Hard")));
    if (Has(element, QStringLiteral("Active")))
        SetActive(ReadBool(element, QStringLiteral("Active")));
    const QDomElement fields = element.firstChildElement(QStringLiteral("FieldNames"));
    if (!fields.isNull()) {
        QMap<int, QString> stored;
        for (QDomElement item = fields.firstChildElement(QStringLiteral("item")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("item"))) {
            stored.insert(ToIntegerOrThrow(ReadText(item, QStringLiteral("id"))),
                          ReadText(item, QStringLiteral("name")));
        }
        SetFieldNames(stored);
    }
    LoadData(element);
}

// ---------------------------------------------------------------------------------------------
// TOvFilterConditionFactory_Concrete

std::unique_ptr<TOvFilterCondition>
TOvFilterConditionFactory_Concrete::CreateCondition(const QString &classKey)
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

TOvFilterStructItem *TOvFilterStructManager::Add(const QString &name, const QString &classKey, int code,
                                                 const QString &editorClass)
{
    if (FindByName(name))
        return nullptr;
    auto item = std::make_unique<TOvFilterStructItem>();
    item->Name = name;
    item->ClassKey = classKey;
    item->Code = code;
    item->EditorClass = editorClass;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

void TOvFilterStructManager::Remove(const QString &name)
{
    std::erase_if(m_items, [&](const auto &item) { return sameText(item->Name, name); });
}

const TOvFilterStructItem *TOvFilterStructManager::FindByName(const QString &name) const
{
    for (const auto &item : m_items) {
        if (sameText(item->Name, name))
            return item.get();
    }
    return nullptr;
}

const TOvFilterStructItem *TOvFilterStructManager::FindByCode(int code) const
{
    for (const auto &item : m_items) {
        if (item->Code == code)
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

void TOvFilterEventsProxy_ToEvent::Post(int code)
{
    if (m_post)
        m_post(code, -1);
}

void TOvFilterEventsProxy_ToEvent::FilterChanged(TOvFilterManager &)
{
    Post(EventFilterChanged);
}

void TOvFilterEventsProxy_ToEvent::FilterApplied(TOvFilterManager &, const QString &)
{
    Post(EventFilterApplied);
}

void TOvFilterEventsProxy_ToEvent::ItemsChanged(TOvFilterManager &)
{
    Post(EventFilterItemsChanged);
}

// ---------------------------------------------------------------------------------------------
// TOvFilterItem

TOvFilterCondition *TOvFilterItem::ConditionAt(int index) const
{
    return index >= 0 && index < ConditionCount() ? m_conditions.at(index).get() : nullptr;
}

void TOvFilterItem::NotifyChanged()
{
    if (!m_manager)
        return;
    TOvFilterUpdateBracket bracket(m_manager);
    if (m_manager->ItemCount() > 0 && &m_manager->WorkItem() == this)
        m_manager->Changed();
    else
        m_manager->ItemsChanged();
    bracket.End();
}

TOvFilterCondition *TOvFilterItem::AddCondition(const QString &name, const QString &classKey)
{
    if (!m_manager || !m_manager->Factory() || FindCondition(name))
        return nullptr;
    std::unique_ptr<TOvFilterCondition> condition = m_manager->Factory()->CreateCondition(classKey);
    if (!condition)
        return nullptr;
    condition->m_owner = this;
    condition->m_name = name;
    m_conditions.push_back(std::move(condition));
    NotifyChanged();
    return m_conditions.back().get();
}

TOvFilterCondition *TOvFilterItem::CreateCondition(const QString &name, const QString &classKey)
{
    QString key = classKey;
    if (key.isEmpty() && m_manager) {
        if (const TOvFilterStructItem *kind = m_manager->StructManager().FindByName(name))
            key = kind->ClassKey;
    }
    if (key.isEmpty())
        return nullptr;
    TOvFilterCondition *condition = AddCondition(name, key);
    if (condition && m_manager && m_manager->OnConditionCreated)
        m_manager->OnConditionCreated(*condition);
    return condition;
}

TOvFilterCondition *TOvFilterItem::FindCondition(const QString &name) const
{
    return ConditionAt(IndexOfCondition(name));
}

int TOvFilterItem::IndexOfCondition(const QString &name) const
{
    for (int i = 0; i < ConditionCount(); ++i) {
        if (sameText(m_conditions.at(i)->Name(), name))
            return i;
    }
    return -1;
}

void TOvFilterItem::DeleteCondition(int index)
{
    if (index < 0 || index >= ConditionCount())
        return;
    m_conditions.erase(m_conditions.begin() + index);
    NotifyChanged();
}

void TOvFilterItem::ClearConditions(bool withHard)
{
    const auto removed = std::erase_if(
        m_conditions, [withHard](const auto &condition) { return withHard || !condition->Hard(); });
    if (removed > 0)
        NotifyChanged();
}

void TOvFilterItem::ResetConditions(bool withHard)
{
    TOvFilterUpdateBracket bracket(m_manager);
    for (const auto &condition : m_conditions) {
        if (withHard || !condition->Hard())
            condition->Reset();
    }
    bracket.End();
}

int TOvFilterItem::HardCount() const
{
    return int(std::count_if(m_conditions.begin(), m_conditions.end(),
                             [](const auto &condition) { return condition->Hard(); }));
}

void TOvFilterItem::AssignFrom(const TOvFilterItem &source, bool withHard)
{
    if (&source == this)
        return;
    TOvFilterUpdateBracket bracket(m_manager);
    ClearConditions(withHard);
    for (const auto &from : source.m_conditions) {
        if (from->Hard() && !withHard)
            continue;
        TOvFilterCondition *condition = AddCondition(from->Name(), from->ClassKey());
        if (condition)
            condition->Assign(*from);
    }
    bracket.End();
}

bool TOvFilterItem::SameAs(const TOvFilterItem &other, bool withHard) const
{
    const auto concerned = [withHard](const TOvFilterItem &item) {
        return withHard ? item.ConditionCount() : item.ConditionCount() - item.HardCount();
    };
    if (concerned(*this) != concerned(other))
        return false;
    for (const auto &condition : m_conditions) {
        if (condition->Hard() && !withHard)
            continue;
        const TOvFilterCondition *match = other.FindCondition(condition->Name());
        if (!match || !condition->SameAs(*match))
            return false;
    }
    return true;
}

QString TOvFilterItem::BuildWhere()
{
    // Notifications raised by the hook while building must not re-enter Apply().
    struct TBuildingFlag
    {
        TOvFilterManager *manager;
        bool previous;
        explicit TBuildingFlag(TOvFilterManager *m) : manager(m), previous(m && m->m_buildingWhere)
        {
            if (manager)
                manager->m_buildingWhere = true;
        }
        ~TBuildingFlag()
        {
            if (manager)
                manager->m_buildingWhere = previous;
        }
    } flag(m_manager);

    if (m_manager && m_manager->OnBeforeBuildWhere)
        m_manager->OnBeforeBuildWhere(*this);

    const bool anyNonEmpty = std::any_of(m_conditions.begin(), m_conditions.end(),
                                         [](const auto &condition) { return !condition->IsEmpty(); });
    if (!anyNonEmpty)
        return {};
    QString where;
    for (const auto &condition : m_conditions) {
        const QString sql = condition->GetSQL();
        if (sql.isEmpty())
            continue;
        if (where.isEmpty())
            where = QLatin1Char('(') + sql + QLatin1Char(')');
        else
            where = QLatin1Char('(') + where + QStringLiteral(") and (") + sql + QLatin1Char(')');
    }
    if (m_manager && m_manager->OnWhereBuilt)
        m_manager->OnWhereBuilt(where);
    return where;
}

void TOvFilterItem::SaveToXml(QDomElement &element) const
{
    WriteText(element, QStringLiteral("Name"), m_name);
    QDomElement conditions = AddChild(element, QStringLiteral("Conditions"));
    for (const auto &condition : m_conditions) {
        QDomElement child = AddChild(conditions, QStringLiteral("Condition"));
        condition->SaveToXml(child);
    }
}

void TOvFilterItem::LoadFromXml(const QDomElement &element)
{
    m_name = ReadText(element, QStringLiteral("Name"));
    const QDomElement conditions = element.firstChildElement(QStringLiteral("Conditions"));
    if (conditions.isNull())
        return;
    ClearConditions(true);
    for (QDomElement child = conditions.firstChildElement(QStringLiteral("Condition")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("Condition"))) {
        const QString classKey = ReadText(child, QStringLiteral("ClassName"));
        const QString name = ReadText(child, QStringLiteral("Name"));
        if (TOvFilterCondition *condition = CreateCondition(name, classKey))
            condition->LoadFromXml(child);
    }
}

// ---------------------------------------------------------------------------------------------
// TOvFilterManager

TOvFilterManager::TOvFilterManager()
{
    auto work = std::make_unique<TOvFilterItem>(this);
    work->SetName(WorkItemName);
    m_items.push_back(std::move(work));
}

TOvFilterManager::~TOvFilterManager()
{
    // Conditions announce nothing while the manager goes away.
    m_updateCount = 1;
    m_items.clear();
}

void TOvFilterManager::BeginUpdate()
{
    if (m_updateCount++ == 0) {
        m_changeCount = 0;
        m_itemsChangedPending = false;
    }
}

void TOvFilterManager::EndUpdate()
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
        Changed();
    if (itemsChanged || m_itemsChangedPending) {
        m_itemsChangedPending = true;
        ItemsChanged();
    }
}

void TOvFilterManager::Changed()
{
    ++m_changeCount;
    if (m_updateCount > 0 || m_changeCount == 0)
        return;
    m_changeCount = 0;
    if (!m_buildingWhere) {
        if (OnChanged)
            OnChanged();
        if (m_eventsProxy)
            m_eventsProxy->FilterChanged(*this);
    }
    m_isModified = true;
    if (m_realTimeUpdateQuery && !m_buildingWhere)
        Apply();
}

void TOvFilterManager::Apply()
{
    if (m_updateCount > 0 || !m_isModified)
        return;
    const QString where = GetWhere();
    if (OnApply)
        OnApply(where);
    if (m_eventsProxy)
        m_eventsProxy->FilterApplied(*this, where);
    m_isModified = false;
}

void TOvFilterManager::ItemsChanged()
{
    if (m_updateCount > 0 || !m_itemsChangedPending) {
        m_itemsChangedPending = true;
        return;
    }
    m_itemsChangedPending = false;
    if (OnItemsChanged)
        OnItemsChanged();
    if (m_eventsProxy)
        m_eventsProxy->ItemsChanged(*this);
}

TOvFilterItem *TOvFilterManager::ItemAt(int index) const
{
    return index >= 0 && index < ItemCount() ? m_items.at(index).get() : nullptr;
}

TOvFilterItem *TOvFilterManager::PresetAt(int index) const
{
    return index >= 0 && index < PresetCount() ? m_items.at(index + 1).get() : nullptr;
}

int TOvFilterManager::IndexOfPreset(const QString &name) const
{
    for (int i = 0; i < PresetCount(); ++i) {
        if (sameText(PresetAt(i)->Name(), name))
            return i;
    }
    return -1;
}

int TOvFilterManager::AddPreset(const QString &name)
{
    if (IndexOfPreset(name) >= 0)
        return -1;
    TOvFilterUpdateBracket bracket(this);
    m_items.push_back(std::make_unique<TOvFilterItem>(this));
    TOvFilterItem &preset = *m_items.back();
    preset.AssignFrom(WorkItem(), false);
    preset.SetName(name);
    ItemsChanged();
    bracket.End();
    return PresetCount() - 1;
}

void TOvFilterManager::UpdatePreset(int index)
{
    TOvFilterItem *preset = PresetAt(index);
    if (!preset)
        return;
    TOvFilterUpdateBracket bracket(this);
    preset->AssignFrom(WorkItem(), false);
    ItemsChanged();
    bracket.End();
}

void TOvFilterManager::DeletePreset(int index)
{
    if (!PresetAt(index))
        return;
    TOvFilterUpdateBracket bracket(this);
    m_items.erase(m_items.begin() + index + 1);
    ItemsChanged();
    bracket.End();
}

void TOvFilterManager::ApplyPreset(int index)
{
    TOvFilterItem *preset = PresetAt(index);
    if (!preset)
        return;
    TOvFilterUpdateBracket bracket(this);
    if (OnBeforeApplyPreset)
        OnBeforeApplyPreset(*preset);
    WorkItem().AssignFrom(*preset, false);
    Changed();
    bracket.End();
}

QString TOvFilterManager::GetWhere()
{
    return WorkItem().BuildWhere();
}

void TOvFilterManager::LoadStream()
{
    m_stream.clear();
    if (OnLoadStream)
        OnLoadStream(m_stream);
}

void TOvFilterManager::SaveStream()
{
    if (OnSaveStream)
        OnSaveStream(m_stream);
}

void TOvFilterManager::SaveToXml()
{
    QDomElement body = TArchXML::NewDocument(m_document, RootName);
    QDomElement managerElement = AddChild(body, QStringLiteral("FilterManager"));
    WriteBool(managerElement, QStringLiteral("RealTimeUpdateQuery"), m_realTimeUpdateQuery);
    QDomElement items = AddChild(managerElement, QStringLiteral("Items"));
    for (const auto &item : m_items) {
        QDomElement element = AddChild(items, QStringLiteral("Item"));
        item->SaveToXml(element);
    }
    m_stream = m_document.toByteArray(2);
    SaveStream();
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
                ToIntegerOrThrow(ReadText(entry, QStringLiteral("id")));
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

void TOvFilterManager::DeleteAllPresets()
{
    if (m_items.size() <= 1)
        return;
    m_items.erase(m_items.begin() + 1, m_items.end());
    ItemsChanged();
}

void TOvFilterManager::LoadFromXml()
{
    // Read and check the whole document first, so that a broken one leaves the filter (and,
    // through the save that follows every change, the stored document) as it was.
    LoadStream();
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
    DeleteAllPresets();
    for (int i = 0; i < WorkItem().ConditionCount(); ++i)
        WorkItem().ConditionAt(i)->Reset();
    m_realTimeUpdateQuery = true;
    ReadDocument(m_document);
    bracket.End();
}

void TOvFilterManager::ReadDocument(const QDomDocument &document)
{
    const QDomElement root = document.documentElement();
    if (root.isNull() || root.tagName() != RootName)
        return;
    const QDomElement managerElement =
        root.firstChildElement(QStringLiteral("Body")).firstChildElement(QStringLiteral("FilterManager"));
    if (managerElement.isNull())
        return;
    if (Has(managerElement, QStringLiteral("RealTimeUpdateQuery")))
        m_realTimeUpdateQuery = ReadBool(managerElement, QStringLiteral("RealTimeUpdateQuery"));
    const QDomElement items = managerElement.firstChildElement(QStringLiteral("Items"));
    if (items.isNull())
        return;
    DeleteAllPresets();
    bool first = true;
    for (QDomElement element = items.firstChildElement(QStringLiteral("Item")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("Item"))) {
        if (first) {
            WorkItem().LoadFromXml(element);
            first = false;
            continue;
        }
        m_items.push_back(std::make_unique<TOvFilterItem>(this));
        m_items.back()->LoadFromXml(element);
        ItemsChanged();
    }
}
