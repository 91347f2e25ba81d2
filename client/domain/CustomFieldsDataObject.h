#pragma once

#include "CFTypes.h"
#include "OvCheck.h"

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
    QString Id;
    QString Title;
    quint8 Kind = cfkInteger;
    bool Requared = true;
    bool Filtering = true;
    bool Grouping = true;
    bool Active = true;
    int Follow = 0;
    QVariant DefaultValue;
    QList<TCustomFieldsDataObjectArrayItem> ListItems;

    static TCustomFieldsDataObjectItem FromField(const TCFField &field);

    bool IsNew() const { return Id.isEmpty(); }
    // The type, the value of list items and their removal can be changed only before the field
    // is stored: values stored for tasks refer to them.
    bool CanChangeKind() const { return IsNew(); }
    bool CanEditListValue() const { return IsNew(); }
    bool CanDeleteListItem() const { return IsNew(); }

    // The definition dialog's check: a title, and a type.
    TCFCheck Validate() const;
    // The value "Add..." proposes: the highest numeric value + 1, other values counting as 0.
    QString ProposedListValue() const;
    // The list item dialog's check of an item at index (-1 for a new one), in this order: a
    // value, unique among the other items ignoring case, a title, a picture of at most 16 x 16.
    TCFCheck ValidateListItem(int index, const QString &value, const QString &title,
                              const QImage &bitmap) const;
};

// Editable copy of all definitions, changed by the dialogs and applied to the manager at once.
class TCustomFieldsDataObject
{
public:
    QList<TCustomFieldsDataObjectItem> Items;

    static TCustomFieldsDataObject FromManager(const TCFManager &manager);

    // Appends a new item after all others (position = highest position + 1); gives its index.
    int AppendNew(TCustomFieldsDataObjectItem item);
    void Remove(int index);
    // Item indexes in display order (by position, then by list order).
    QList<int> DisplayOrder() const;
    // Swaps the position of the item with its neighbour above (-1) or below (+1) in display
    // order; false at either end. Items sharing one position are numbered first, so that the
    // swap always moves.
    bool Move(int index, int direction);

    // In one bracket of the manager: removes the fields the copy no longer has (ids compared
    // ignoring case), updates the others (not when the type differs) and creates the new ones.
    void ApplyTo(TCFManager &manager) const;
};

// The "Default value:" pages of the definition dialog: one check box and value per type.
class TCustomFieldDefaultPages
{
public:
    std::array<bool, CFTypes::KindCount> Checked{};
    int IntegerValue = 0;
    QString StringValue;
    QDate DateValue;
    QTime TimeValue;
    QDate DateTimeDate;
    QTime DateTimeTime;
    QVariant ListValue; // the value of the chosen item, null for none
    double CurrencyValue = 0.0;

    // A new field: every box checked, 0, empty text, today, now, today and now, no item, 0.
    static TCustomFieldDefaultPages ForNewField();
    // An existing field: its type's box checked when it has a default, which fills that page.
    static TCustomFieldDefaultPages ForItem(const TCustomFieldsDataObjectItem &item);
    // The default the dialog saves for the type: the page's value when its box is checked
    // (date and time: the first editor's date with the second's time), else null.
    QVariant DefaultFor(int kind) const;
};

// The "Custom fields..." command: for administrators, while a manager is set.
class TCFEditCtrl
{
public:
    using TDialog = std::function<bool(TCustomFieldsDataObject &copy)>;

    TCFEditCtrl(TCFManager *manager, const TOvSession &session) : m_manager(manager), m_session(session) {}

    void SetManager(TCFManager *manager) { m_manager = manager; }
    bool Enabled() const;
    // Copies the definitions, lets the dialog edit the copy and applies it when the dialog
    // answers true (OK). Gives whether anything was applied.
    bool Execute(const TDialog &dialog);

private:
    TCFManager *m_manager;
    const TOvSession &m_session;
};
