#pragma once

#include <QByteArray>
#include <QDate>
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
// and on its column expressions (fieldNames, 0 being the main column).
class TOvFilterCondition
{
public:
    TOvFilterCondition();
    virtual ~TOvFilterCondition() = default;
    TOvFilterCondition(const TOvFilterCondition &) = delete;
    TOvFilterCondition &operator=(const TOvFilterCondition &) = delete;

    virtual QString classKey() const = 0;
    virtual void clear() = 0;
    // The condition's text without the hooks; empty when there is no main column.
    virtual QString buildSQL() const = 0;
    // Copies the kind's own fields from a condition of the same kind.
    virtual void assignData(const TOvFilterCondition &source) = 0;
    virtual bool sameData(const TOvFilterCondition &other) const = 0;
    virtual bool checkEmpty() const = 0;
    // The kind's own child elements of a stored Condition element.
    virtual void saveData(QDomElement &element) const = 0;
    virtual void loadData(const QDomElement &element) = 0;
    virtual bool isEmpty() const { return checkEmpty(); }

    // Empty when empty or inactive; otherwise buildSQL() passed through the manager's hook.
    QString getSQL() const;

    const QString &name() const { return m_name; }
    // Refused (false) when another condition of the item has that name.
    bool setName(const QString &name);
    bool hard() const { return m_hard; }
    void setHard(bool hard);
    bool active() const { return m_active; }
    void setActive(bool active);
    const QMap<int, QString> &fieldNames() const { return m_fieldNames; }
    QString fieldName(int index) const { return m_fieldNames.value(index); }
    void setFieldName(int index, const QString &expression);
    void setFieldNames(const QMap<int, QString> &fieldNames);

    TOvFilterItem *owner() const { return m_owner; }
    TOvFilterManager *manager() const;

    // Clear() when not empty.
    void reset();
    // Copies Active, Name, Hard, fieldNames and the data; refused (false) when another
    // condition of this item already has the source's name.
    bool assign(const TOvFilterCondition &source);
    bool sameAs(const TOvFilterCondition &other) const;

    // The whole Condition element.
    void saveToXml(QDomElement &element) const;
    void loadFromXml(const QDomElement &element);

protected:
    // Announces a changed value: the work filter's manager counts a change, a preset's
    // manager marks the items changed. Every change of what buildSQL() reads must come
    // through here, since its text is kept until then.
    void dataChanged();
    // Whether buildSQL() reads the current date (relative date kinds).
    virtual bool dependsOnToday() const { return false; }
    // The current date; one date for a whole WHERE while it is built (reading the clock
    // is dear, and every condition of one WHERE must see the same day).
    static QDate today();

private:
    friend class TOvFilterItem;

    QString m_name;
    bool m_hard = false;
    bool m_active = true;
    QMap<int, QString> m_fieldNames;
    TOvFilterItem *m_owner = nullptr;
    // buildSQL()'s last text: the filter is built again on every change of any condition,
    // mostly with all but one of them unchanged. The revisions come from one counter, so a
    // condition never takes over the text of another.
    quint64 m_revision = 0;
    mutable quint64 m_sqlRevision = 0;
    mutable QDate m_sqlDay;
    mutable QString m_sql;
};

// Creates conditions from their class keys; an unknown key gives none.
class TOvFilterConditionFactory
{
public:
    virtual ~TOvFilterConditionFactory() = default;
    virtual std::unique_ptr<TOvFilterCondition> createCondition(const QString &classKey) = 0;
};

// Knows the kinds of this program (case-insensitive class keys).
class TOvFilterConditionFactory_Concrete : public TOvFilterConditionFactory
{
public:
    std::unique_ptr<TOvFilterCondition> createCondition(const QString &classKey) override;
};

// One registered condition kind.
struct TOvFilterStructItem
{
    QString name;
    QString classKey;
    int code = -1;
    QString editorClass;
};

// The registry of condition kinds: names are unique (case-insensitive).
class TOvFilterStructManager
{
public:
    // Null when an item of that name exists.
    TOvFilterStructItem *add(const QString &name, const QString &classKey, int code = -1,
                             const QString &editorClass = {});
    void remove(const QString &name);
    void clear() { m_items.clear(); }
    int count() const { return int(m_items.size()); }
    const TOvFilterStructItem &at(int index) const { return *m_items.at(index); }
    const TOvFilterStructItem *findByName(const QString &name) const;
    const TOvFilterStructItem *findByCode(int code) const;

private:
    std::vector<std::unique_ptr<TOvFilterStructItem>> m_items;
};

// Receives the manager's three notifications.
class TOvFilterManagerEventsProxy
{
public:
    virtual ~TOvFilterManagerEventsProxy() = default;
    virtual void filterChanged(TOvFilterManager &manager) = 0;
    virtual void filterApplied(TOvFilterManager &manager, const QString &where) = 0;
    virtual void itemsChanged(TOvFilterManager &manager) = 0;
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

    void filterChanged(TOvFilterManager &manager) override;
    void filterApplied(TOvFilterManager &manager, const QString &where) override;
    void itemsChanged(TOvFilterManager &manager) override;

private:
    void post(int code);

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
    virtual void assignFrom(const TOvFilterItem &source, bool withHard);

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    TOvFilterManager *manager() const { return m_manager; }

    int conditionCount() const { return int(m_conditions.size()); }
    TOvFilterCondition *conditionAt(int index) const;

    // Null without a manager or factory, for an unknown class key or a taken name.
    TOvFilterCondition *addCondition(const QString &name, const QString &classKey);
    // Looks an empty class key up in the kind registry and calls onConditionCreated.
    TOvFilterCondition *createCondition(const QString &name, const QString &classKey = {});
    TOvFilterCondition *findCondition(const QString &name) const;
    int indexOfCondition(const QString &name) const;
    void deleteCondition(int index);
    void clearConditions(bool withHard);
    void resetConditions(bool withHard);
    int hardCount() const;
    bool sameAs(const TOvFilterItem &other, bool withHard) const;

    // The WHERE text of the active, non-empty conditions; empty when there is none.
    QString buildWhere();

    void saveToXml(QDomElement &element) const;
    void loadFromXml(const QDomElement &element);

    // Announces a change of this item to its manager.
    void notifyChanged();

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

    // Clears the stream, lets onLoadStream fill it.
    virtual void loadStream();
    // Hands the stream to onSaveStream.
    virtual void saveStream();
    virtual void changed();
    virtual void apply();
    virtual void itemsChanged();

    void beginUpdate();
    void endUpdate();
    int updateCount() const { return m_updateCount; }

    TOvFilterItem &workItem() const { return *m_items.front(); }
    int itemCount() const { return int(m_items.size()); }
    TOvFilterItem *itemAt(int index) const;

    int presetCount() const { return itemCount() - 1; }
    TOvFilterItem *presetAt(int index) const;
    int indexOfPreset(const QString &name) const;
    // The new preset's index, -1 when that name is taken.
    int addPreset(const QString &name);
    void updatePreset(int index);
    void deletePreset(int index);
    void applyPreset(int index);

    QString getWhere();

    // Writes the document into the stream and hands it on with saveStream().
    void saveToXml();
    // Reads the document that loadStream() brings. A document that does not parse, or holds a
    // column index that is no number, raises TOvError and leaves the filter as it was.
    void loadFromXml();

    TOvFilterConditionFactory *factory() const { return m_factory; }
    void setFactory(TOvFilterConditionFactory *factory) { m_factory = factory; }
    TOvFilterStructManager &structManager() { return m_structManager; }
    const TOvFilterStructManager &structManager() const { return m_structManager; }
    TOvFilterManagerEventsProxy *eventsProxy() const { return m_eventsProxy; }
    void setEventsProxy(TOvFilterManagerEventsProxy *proxy) { m_eventsProxy = proxy; }

    bool isModified() const { return m_isModified; }
    bool isBuildingWhere() const { return m_buildingWhere; }
    bool realTimeUpdateQuery() const { return m_realTimeUpdateQuery; }
    void setRealTimeUpdateQuery(bool on) { m_realTimeUpdateQuery = on; }

    QByteArray &stream() { return m_stream; }
    const QDomDocument &document() const { return m_document; }

    // Hooks; any may be unset.
    std::function<void(QByteArray &stream)> onLoadStream;
    std::function<void(const QByteArray &stream)> onSaveStream;
    std::function<void(TOvFilterCondition &condition)> onConditionCreated;
    std::function<void(const TOvFilterCondition &condition, QString &sql)> onConditionSQL;
    std::function<void(TOvFilterItem &item)> onBeforeBuildWhere;
    std::function<void(QString &where)> onWhereBuilt;
    std::function<void(TOvFilterItem &preset)> onBeforeApplyPreset;
    // Notifications.
    std::function<void()> onChanged;
    std::function<void(const QString &where)> onApply;
    std::function<void()> onItemsChanged;

private:
    friend class TOvFilterItem;
    friend class TOvFilterUpdateBracket;

    void readDocument(const QDomDocument &document);
    void deleteAllPresets();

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
    void end();

private:
    TOvFilterManager *m_manager;
};
