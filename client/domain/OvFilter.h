#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QDomElement;
class TOvEventManager;
class TOvFilterItem;
class TOvFilterManager;

// One named condition of a filter item. The SQL it gives depends on its kind (a subclass)
// and on its column expressions (FieldNames, 0 being the main column).
class TOvFilterCondition
{
public:
    TOvFilterCondition() = default;
    virtual ~TOvFilterCondition() = default;
    TOvFilterCondition(const TOvFilterCondition &) = delete;
    TOvFilterCondition &operator=(const TOvFilterCondition &) = delete;

    virtual QString ClassKey() const = 0;
    virtual void Clear() = 0;
    // The condition's text without the hooks; empty when there is no main column.
    virtual QString BuildSQL() const = 0;
    // Copies the kind's own fields from a condition of the same kind.
    virtual void AssignData(const TOvFilterCondition &source) = 0;
    virtual bool SameData(const TOvFilterCondition &other) const = 0;
    virtual bool CheckEmpty() const = 0;
    // The kind's own child elements of a stored Condition element.
    virtual void SaveData(QDomElement &element) const = 0;
    virtual void LoadData(const QDomElement &element) = 0;
    virtual bool IsEmpty() const { return CheckEmpty(); }

    // Empty when empty or inactive; otherwise BuildSQL() passed through the manager's hook.
    QString GetSQL() const;

    const QString &Name() const { return m_name; }
    // Refused (false) when another condition of the item has that name.
    bool SetName(const QString &name);
    bool Hard() const { return m_hard; }
    void SetHard(bool hard);
    bool Active() const { return m_active; }
    void SetActive(bool active);
    const QMap<int, QString> &FieldNames() const { return m_fieldNames; }
    QString FieldName(int index) const { return m_fieldNames.value(index); }
    void SetFieldName(int index, const QString &expression);
    void SetFieldNames(const QMap<int, QString> &fieldNames);

    TOvFilterItem *Owner() const { return m_owner; }
    TOvFilterManager *Manager() const;

    // Clear() when not empty.
    void Reset();
    // Copies Active, Name, Hard, FieldNames and the data; refused (false) when another
    // condition of this item already has the source's name.
    bool Assign(const TOvFilterCondition &source);
    bool SameAs(const TOvFilterCondition &other) const;

    // The whole Condition element.
    void SaveToXml(QDomElement &element) const;
    void LoadFromXml(const QDomElement &element);

protected:
    // Announces a changed value: the work filter's manager counts a change, a preset's
    // manager marks the items changed.
    void DataChanged();

private:
    friend class TOvFilterItem;

    QString m_name;
    bool m_hard = false;
    bool m_active = true;
    QMap<int, QString> m_fieldNames;
    TOvFilterItem *m_owner = nullptr;
};

// Creates conditions from their class keys; an unknown key gives none.
class TOvFilterConditionFactory
{
public:
    virtual ~TOvFilterConditionFactory() = default;
    virtual std::unique_ptr<TOvFilterCondition> CreateCondition(const QString &classKey) = 0;
};

// Knows the kinds of this program (case-insensitive class keys).
class TOvFilterConditionFactory_Concrete : public TOvFilterConditionFactory
{
public:
    std::unique_ptr<TOvFilterCondition> CreateCondition(const QString &classKey) override;
};

// One registered condition kind.
struct TOvFilterStructItem
{
    QString Name;
    QString ClassKey;
    int Code = -1;
    QString EditorClass;
};

// The registry of condition kinds: names are unique (case-insensitive).
class TOvFilterStructManager
{
public:
    // Null when an item of that name exists.
    TOvFilterStructItem *Add(const QString &name, const QString &classKey, int code = -1,
                             const QString &editorClass = {});
    void Remove(const QString &name);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    const TOvFilterStructItem &At(int index) const { return *m_items.at(index); }
    const TOvFilterStructItem *FindByName(const QString &name) const;
    const TOvFilterStructItem *FindByCode(int code) const;

private:
    std::vector<std::unique_ptr<TOvFilterStructItem>> m_items;
};

// Receives the manager's three notifications.
class TOvFilterManagerEventsProxy
{
public:
    virtual ~TOvFilterManagerEventsProxy() = default;
    virtual void FilterChanged(TOvFilterManager &manager) = 0;
    virtual void FilterApplied(TOvFilterManager &manager, const QString &where) = 0;
    virtual void ItemsChanged(TOvFilterManager &manager) = 0;
};

// Turns the notifications into event-bus posts: 39 changed, 41 applied, 40 items changed,
// each with the value -1. Post is expected to open and close an update bracket of the bus.
class TOvFilterEventsProxy_ToEvent : public TOvFilterManagerEventsProxy
{
public:
    enum
    {
        EventFilterChanged = 39,
        EventFilterItemsChanged = 40,
        EventFilterApplied = 41
    };
    using TPost = std::function<void(int code, qint64 value)>;

    explicit TOvFilterEventsProxy_ToEvent(TPost post) : m_post(std::move(post)) {}
    // Posts on the bus, each event in an update bracket of its own.
    explicit TOvFilterEventsProxy_ToEvent(TOvEventManager &bus);

    void FilterChanged(TOvFilterManager &manager) override;
    void FilterApplied(TOvFilterManager &manager, const QString &where) override;
    void ItemsChanged(TOvFilterManager &manager) override;

private:
    void Post(int code);

    TPost m_post;
};

// A named, ordered set of conditions: the work filter or a preset.
class TOvFilterItem
{
public:
    explicit TOvFilterItem(TOvFilterManager *manager = nullptr) : m_manager(manager) {}
    virtual ~TOvFilterItem() = default;
    TOvFilterItem(const TOvFilterItem &) = delete;
    TOvFilterItem &operator=(const TOvFilterItem &) = delete;

    // Replaces the conditions (the hard ones only with the flag) by copies of the source's.
    virtual void AssignFrom(const TOvFilterItem &source, bool withHard);

    const QString &Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    TOvFilterManager *Manager() const { return m_manager; }

    int ConditionCount() const { return int(m_conditions.size()); }
    TOvFilterCondition *ConditionAt(int index) const;

    // Null without a manager or factory, for an unknown class key or a taken name.
    TOvFilterCondition *AddCondition(const QString &name, const QString &classKey);
    // Looks an empty class key up in the kind registry and calls OnConditionCreated.
    TOvFilterCondition *CreateCondition(const QString &name, const QString &classKey = {});
    TOvFilterCondition *FindCondition(const QString &name) const;
    int IndexOfCondition(const QString &name) const;
    void DeleteCondition(int index);
    void ClearConditions(bool withHard);
    void ResetConditions(bool withHard);
    int HardCount() const;
    bool SameAs(const TOvFilterItem &other, bool withHard) const;

    // The WHERE text of the active, non-empty conditions; empty when there is none.
    QString BuildWhere();

    void SaveToXml(QDomElement &element) const;
    void LoadFromXml(const QDomElement &element);

    // Announces a change of this item to its manager.
    void NotifyChanged();

private:
    QString m_name;
    std::vector<std::unique_ptr<TOvFilterCondition>> m_conditions;
    TOvFilterManager *m_manager;
};

// Keeps the work filter (item 0, "WorkItem") and the presets, renders the work filter as a
// WHERE text, stores everything as one XML document and announces changes.
class TOvFilterManager
{
public:
    TOvFilterManager();
    virtual ~TOvFilterManager();
    TOvFilterManager(const TOvFilterManager &) = delete;
    TOvFilterManager &operator=(const TOvFilterManager &) = delete;

    // Clears the stream, lets OnLoadStream fill it.
    virtual void LoadStream();
    // Hands the stream to OnSaveStream.
    virtual void SaveStream();
    virtual void Changed();
    virtual void Apply();
    virtual void ItemsChanged();

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

    TOvFilterItem &WorkItem() const { return *m_items.front(); }
    int ItemCount() const { return int(m_items.size()); }
    TOvFilterItem *ItemAt(int index) const;

    int PresetCount() const { return ItemCount() - 1; }
    TOvFilterItem *PresetAt(int index) const;
    int IndexOfPreset(const QString &name) const;
    // The new preset's index, -1 when that name is taken.
    int AddPreset(const QString &name);
    void UpdatePreset(int index);
    void DeletePreset(int index);
    void ApplyPreset(int index);

    QString GetWhere();

    // Writes the document into the stream and hands it on with SaveStream().
    void SaveToXml();
    // Reads the document that LoadStream() brings. A document that does not parse, or holds a
    // column index that is no number, raises TOvError and leaves the filter as it was.
    void LoadFromXml();

    TOvFilterConditionFactory *Factory() const { return m_factory; }
    void SetFactory(TOvFilterConditionFactory *factory) { m_factory = factory; }
    TOvFilterStructManager &StructManager() { return m_structManager; }
    const TOvFilterStructManager &StructManager() const { return m_structManager; }
    TOvFilterManagerEventsProxy *EventsProxy() const { return m_eventsProxy; }
    void SetEventsProxy(TOvFilterManagerEventsProxy *proxy) { m_eventsProxy = proxy; }

    bool IsModified() const { return m_isModified; }
    bool IsBuildingWhere() const { return m_buildingWhere; }
    bool RealTimeUpdateQuery() const { return m_realTimeUpdateQuery; }
    void SetRealTimeUpdateQuery(bool on) { m_realTimeUpdateQuery = on; }

    QByteArray &Stream() { return m_stream; }
    const QDomDocument &Document() const { return m_document; }

    // Hooks; any may be unset.
    std::function<void(QByteArray &stream)> OnLoadStream;
    std::function<void(const QByteArray &stream)> OnSaveStream;
    std::function<void(TOvFilterCondition &condition)> OnConditionCreated;
    std::function<void(const TOvFilterCondition &condition, QString &sql)> OnConditionSQL;
    std::function<void(TOvFilterItem &item)> OnBeforeBuildWhere;
    std::function<void(QString &where)> OnWhereBuilt;
    std::function<void(TOvFilterItem &preset)> OnBeforeApplyPreset;
    // Notifications.
    std::function<void()> OnChanged;
    std::function<void(const QString &where)> OnApply;
    std::function<void()> OnItemsChanged;

private:
    friend class TOvFilterItem;
    friend class TOvFilterUpdateBracket;

    void ReadDocument(const QDomDocument &document);
    void DeleteAllPresets();

    std::vector<std::unique_ptr<TOvFilterItem>> m_items;
    TOvFilterConditionFactory *m_factory = nullptr;
    TOvFilterStructManager m_structManager;
    QDomDocument m_document;
    QByteArray m_stream;
    int m_updateCount = 0;
    int m_changeCount = 0;
    bool m_itemsChangedPending = false;
    bool m_isModified = false;
    bool m_buildingWhere = false;
    bool m_realTimeUpdateQuery = false;
    TOvFilterManagerEventsProxy *m_eventsProxy = nullptr;
};

// An update bracket of a manager that is closed by End(); left by an exception it only
// drops the count, so that nothing is announced from a half-done change.
class TOvFilterUpdateBracket
{
public:
    explicit TOvFilterUpdateBracket(TOvFilterManager *manager);
    ~TOvFilterUpdateBracket();
    TOvFilterUpdateBracket(const TOvFilterUpdateBracket &) = delete;
    TOvFilterUpdateBracket &operator=(const TOvFilterUpdateBracket &) = delete;
    void End();

private:
    TOvFilterManager *m_manager;
};
