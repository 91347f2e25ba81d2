#pragma once

#include "domain/common/OvCheck.h"
#include "domain/customfields/CFTypes.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <array>
#include <functional>

class TCFField;
class TCFManager;
struct TOvSession;

// The checks of the definition dialogs focus "Title", "Type", "Value" or "Image".
using TCFCheck = TOvCheck;

// Editable copy of one list item: a plain value, like the field's own items.
using TCustomFieldsDataObjectArrayItem = TCFFieldArrayItem;

// Editable copy of one field definition. A new copy (no id) has all four flags set, type
// Integer, position 0 and no default.
class TCustomFieldsDataObjectItem
{
public:
    QString id;
    QString title;
    quint8 kind = cfkInteger;
    bool requared = true;
    bool filtering = true;
    bool grouping = true;
    bool active = true;
    int follow = 0;
    QVariant defaultValue;
    QList<TCustomFieldsDataObjectArrayItem> listItems;

    static TCustomFieldsDataObjectItem fromField(const TCFField &field);

    bool isNew() const { return id.isEmpty(); }
    // The type, the value of list items and their removal can be changed only before the field
    // is stored: values stored for tasks refer to them.
    bool canChangeKind() const { return isNew(); }
    bool canEditListValue() const { return isNew(); }
    bool canDeleteListItem() const { return isNew(); }

    // The definition dialog's check: a title, and a type.
    TCFCheck validate() const;
    // The value "Add..." proposes: the highest numeric value + 1, other values counting as 0.
    QString proposedListValue() const;
    // The list item dialog's check of an item at index (-1 for a new one), in this order: a
    // value, unique among the other items ignoring case, a title, a picture of at most 16 x 16.
    TCFCheck validateListItem(int index, const QString &value, const QString &title,
                              const QImage &bitmap) const;
};

// Editable copy of all definitions, changed by the dialogs and applied to the manager at once.
class TCustomFieldsDataObject
{
public:
    QList<TCustomFieldsDataObjectItem> items;

    static TCustomFieldsDataObject fromManager(const TCFManager &manager);

    // Appends a new item after all others (position = highest position + 1); gives its index.
    int appendNew(TCustomFieldsDataObjectItem item);
    void remove(int index);
    // Item indexes in display order (by position, then by list order).
    QList<int> displayOrder() const;
    // Swaps the position of the item with its neighbour above (-1) or below (+1) in display
    // order; false at either end. Items sharing one position are numbered first, so that the
    // swap always moves.
    bool move(int index, int direction);

    // In one bracket of the manager: removes the fields the copy no longer has (ids compared
    // ignoring case), updates the others (not when the type differs) and creates the new ones.
    void applyTo(TCFManager &manager) const;
};

// The "Default value:" pages of the definition dialog: one check box and value per type.
class TCustomFieldDefaultPages
{
public:
    std::array<bool, CFTypes::KindCount> checked{};
    int integerValue = 0;
    QString stringValue;
    QDate dateValue;
    QTime timeValue;
    QDate dateTimeDate;
    QTime dateTimeTime;
    QVariant listValue; // the value of the chosen item, null for none
    double currencyValue = 0.0;

    // A new field: every box checked, 0, empty text, today, now, today and now, no item, 0.
    static TCustomFieldDefaultPages forNewField();
    // An existing field: its type's box checked when it has a default, which fills that page.
    static TCustomFieldDefaultPages forItem(const TCustomFieldsDataObjectItem &item);
    // The default the dialog saves for the type: the page's value when its box is checked
    // (date and time: the first editor's date with the second's time), else null.
    QVariant defaultFor(int kind) const;
};

// The "Custom fields..." command: for administrators, while a manager is set.
class TCFEditCtrl
{
public:
    using TDialog = std::function<bool(TCustomFieldsDataObject &copy)>;

    TCFEditCtrl(TCFManager *manager, const TOvSession &session) : m_manager(manager), m_session(session) {}

    void setManager(TCFManager *manager) { m_manager = manager; }
    bool enabled() const;
    // Copies the definitions, lets the dialog edit the copy and applies it when the dialog
    // answers true (OK). Gives whether anything was applied.
    bool execute(const TDialog &dialog);

private:
    TCFManager *m_manager;
    const TOvSession &m_session;
};
