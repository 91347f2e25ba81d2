#pragma once

#include "domain/customfields/CFTypes.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QDomElement;
class TCFManager;

// The definition of one custom field. Owned by its manager; every change goes through the
// manager's update bracket so that it is saved and announced when the outermost bracket closes.
class TCFField
{
public:
    TCFField(const TCFField &) = delete;
    TCFField &operator=(const TCFField &) = delete;

    TCFManager &manager() const { return m_manager; }

    const QString &id() const { return m_id; }
    // The id as a number; 0 (and ok false) for an id that is no decimal number, which can only
    // be a field created while no database was connected.
    qint64 numericId(bool *ok = nullptr) const;
    quint8 kind() const { return m_kind; }

    const QString &title() const { return m_title; }
    void setTitle(const QString &title);
    bool requared() const { return m_requared; }
    void setRequared(bool on);
    bool filtering() const { return m_filtering; }
    void setFiltering(bool on);
    bool grouping() const { return m_grouping; }
    void setGrouping(bool on);
    bool active() const { return m_active; }
    void setActive(bool on);
    int follow() const { return m_follow; }
    void setFollow(int follow);
    // A value of the field's type, or an invalid QVariant for none.
    const QVariant &defaultValue() const { return m_defaultValue; }
    bool hasDefaultValue() const { return m_defaultValue.isValid(); }
    void setDefaultValue(const QVariant &value);

    // List items (kind List).
    int listItemCount() const { return int(m_items.size()); }
    const TCFFieldArrayItem &listItem(int index) const { return m_items.at(index); }
    const QList<TCFFieldArrayItem> &listItems() const { return m_items; }
    // Appends an item; throws TOvError when the picture is larger than 16 x 16 pixels.
    int addListItem(const QString &value, const QString &title, const QImage &bitmap = {});
    void clearListItems();
    // Replaces all items; a change only when they differ.
    void setListItems(const QList<TCFFieldArrayItem> &items);
    // The first item whose integer value is `value`, or -1.
    int indexOfValue(int value) const;

    // The image list of the items, rebuilt when the outermost bracket closes: the pictures of
    // the items that have one, and for each item the index of its picture or -1.
    const QList<QImage> &images() const { return m_images; }
    int imageIndexOfItem(int itemIndex) const;

    // The value as text for the change log: integer in decimal, a string in apostrophes, date and
    // time in the locale's short formats, a list value as its item's title in apostrophes (empty
    // when no item has it), a currency amount in the locale's currency form; empty for null.
    QString displayText(const QVariant &value, const QLocale &locale = QLocale::system()) const;

private:
    friend class TCFManager;
    TCFField(TCFManager &manager, quint8 kind, QString id);
    void changed();
    void rebuildImages();

    TCFManager &m_manager;
    QString m_id;
    quint8 m_kind = cfkInteger;
    QString m_title;
    bool m_requared = false;
    bool m_filtering = false;
    bool m_grouping = false;
    bool m_active = false;
    int m_follow = 0;
    QVariant m_defaultValue;
    QList<TCFFieldArrayItem> m_items;
    QList<QImage> m_images;
    QList<int> m_imageIndex;
};

// The custom field definitions of the database: the list of fields, their storage through the
// hooks, and the announcement of what changed, once per outermost update bracket.
class TCFManager
{
public:
    enum TStorageMode
    {
        // One document per field, stored and deleted per id (the standard).
        PerField,
        // All fields in one document.
        SingleDocument
    };
    enum TChangeFlag
    {
        Added = 1,
        Changed = 2,
        Deleted = 4
    };

    explicit TCFManager(TStorageMode mode = PerField);
    ~TCFManager();
    TCFManager(const TCFManager &) = delete;
    TCFManager &operator=(const TCFManager &) = delete;

    TStorageMode storageMode() const { return m_mode; }

    // Nestable. Entering the outermost bracket clears the change record and calls
    // onBeginUpdate; leaving it rebuilds the image lists, saves the definitions when something
    // changed, announces each change and calls onEndUpdate. A failing save is raised after the
    // bracket is closed; nothing is announced then.
    void beginFieldUpdate();
    void endFieldUpdate();
    int updateCount() const { return m_updateCount; }

    int fieldCount() const { return int(m_fields.size()); }
    // None outside the range.
    TCFField *fieldAt(int index) const;
    // None when absent; ids compare ignoring case.
    TCFField *findField(const QString &id) const;
    int indexOfField(const QString &id) const;

    // Creates and appends a field with that id, or a new one (newFieldId) when empty. Throws
    // TOvError for an unknown type or an id that is taken.
    TCFField &addField(quint8 kind, const QString &id = {});
    void deleteField(int index);
    void clearFieldList();
    // onNewId's answer, or a new GUID in braces when it gives nothing.
    QString newFieldId();

    // Writes every field (per field: one document each, then the stored ids that belong to
    // deleted fields are removed).
    void saveDefinitions();
    // Replaces the fields by the stored ones. Documents that cannot be read are skipped; loading
    // does not write anything back.
    void loadDefinitions();

    // The stored form of one field (per field) or of all (single document).
    static QByteArray definitionDocument(const QList<const TCFField *> &fields);

    // Hooks ---------------------------------------------------------------------------------
    std::function<void(TCFField &field)> onFieldAdded;
    std::function<void(TCFField &field)> onFieldChanged;
    std::function<void(const QString &id)> onFieldDeleted;
    std::function<QString()> onNewId;
    std::function<QStringList()> onListIds;
    std::function<QByteArray(const QString &id)> onLoadField;
    std::function<void(const QString &id, const QByteArray &document)> onSaveField;
    std::function<void(const QStringList &ids)> onDeleteFields;
    std::function<void()> onBeginUpdate;
    std::function<void()> onEndUpdate;
    std::function<QByteArray()> onLoadAll;
    std::function<void(const QByteArray &document)> onSaveAll;

private:
    friend class TCFField;
    struct TChange
    {
        QString id;
        int flags = 0;
    };

    void recordChange(const QString &id, int flag);
    void announce(const TChange &change);
    void finishBracket();
    int loadDocument(const QByteArray &document, bool allFields);
    void loadField(const QDomElement &element);

    TStorageMode m_mode;
    std::vector<std::unique_ptr<TCFField>> m_fields;
    QHash<QString, TCFField *> m_byId; // upper-cased id
    QMap<QString, TChange> m_changes;  // upper-cased id
    // Ids of fields this manager has held: only their stored rows are removed when they are
    // gone, never a row it could not read or one another client added since.
    QSet<QString> m_knownIds;
    int m_updateCount = 0;
    bool m_loading = false;
};

// Opens an update bracket of the manager for a scope. Close() ends it and lets a failing save
// propagate; a bracket left by an exception is closed without raising another one.
class TCFFieldUpdate
{
public:
    explicit TCFFieldUpdate(TCFManager &manager);
    ~TCFFieldUpdate();
    TCFFieldUpdate(const TCFFieldUpdate &) = delete;
    TCFFieldUpdate &operator=(const TCFFieldUpdate &) = delete;
    void close();

private:
    TCFManager &m_manager;
    bool m_open = true;
};
