#pragma once

#include "domain/customfields/CustomFieldsDataObject.h"
#include "ui/customfields/FrmEditCFListItem.h"
#include "ui/editors/FrmBaseEdit.h"
#include "ui/editors/OvDataObject.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;
class QTreeWidget;

// What the field dialog edits: one definition of the copy.
class TCustomFieldOneDataObject : public IOvDataObject
{
public:
    TCustomFieldsDataObjectItem item;
};

// "New Custom Field" / "Edit Custom Field": title, type, the four flags, and a page per type
// with its default value (and, for lists, the list items).
class TFrmEditCustomFieldOne : public TFrmBaseEdit
{
    Q_OBJECT
public:
    // Edits one list item; true on OK. The standard one shows TFrmEditCFListItem.
    using TItemDialog = std::function<bool(TCFListItemDataObject &item)>;

    static constexpr int ListHeight = 365;
    static constexpr int OtherHeight = 216;
    static constexpr int ItemGridHeight = 121;

    TFrmEditCustomFieldOne(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent = nullptr);

    void setItemDialog(TItemDialog dialog) { m_itemDialog = std::move(dialog); }

    QLineEdit *titleEdit() const { return m_title; }
    QComboBox *typeCombo() const { return m_type; }
    QCheckBox *flagBox(int index) const { return m_flags[size_t(index)]; }
    QCheckBox *defaultBox(int kind) const { return m_defaultBoxes[size_t(kind)]; }
    QStackedWidget *pages() const { return m_pages; }
    QSpinBox *integerEdit() const { return m_integer; }
    QLineEdit *stringEdit() const { return m_string; }
    QDateEdit *dateEdit() const { return m_date; }
    QTimeEdit *timeEdit() const { return m_time; }
    QDateEdit *dateTimeDateEdit() const { return m_dateTimeDate; }
    QTimeEdit *dateTimeTimeEdit() const { return m_dateTimeTime; }
    QComboBox *listDefault() const { return m_listDefault; }
    QDoubleSpinBox *currencyEdit() const { return m_currency; }
    QTreeWidget *itemGrid() const { return m_items; }
    QPushButton *addItemButton() const { return m_addItem; }
    QPushButton *editItemButton() const { return m_editItem; }
    QPushButton *deleteItemButton() const { return m_deleteItem; }
    const TCustomFieldsDataObjectItem &work() const { return m_work; }

    void addListItem();
    void editListItem();
    void deleteListItem();

    QString editCaption() const override { return tr("Edit Custom Field"); }
    QString newCaption() const override { return tr("New Custom Field"); }
    void loadFields() override;
    TOvCheck validate() override;
    void fillStatement() override;

private:
    TCustomFieldOneDataObject *object() const;
    void kindChanged();
    void fillItems(int current = -1);
    void fillListDefault(const QVariant &value);
    void updateItemCommands();
    void updateDefaultEditors();
    TCustomFieldDefaultPages readPages() const;
    bool runItemDialog(TCFListItemDataObject &item);

    TCustomFieldsDataObjectItem m_work;
    TItemDialog m_itemDialog;
    QLineEdit *m_title;
    QComboBox *m_type;
    std::array<QCheckBox *, 4> m_flags{};
    std::array<QCheckBox *, CFTypes::KindCount> m_defaultBoxes{};
    QStackedWidget *m_pages;
    QSpinBox *m_integer = nullptr;
    QLineEdit *m_string = nullptr;
    QDateEdit *m_date = nullptr;
    QTimeEdit *m_time = nullptr;
    QDateEdit *m_dateTimeDate = nullptr;
    QTimeEdit *m_dateTimeTime = nullptr;
    QComboBox *m_listDefault = nullptr;
    QDoubleSpinBox *m_currency = nullptr;
    QTreeWidget *m_items = nullptr;
    QPushButton *m_addItem = nullptr;
    QPushButton *m_editItem = nullptr;
    QPushButton *m_deleteItem = nullptr;
};
