#pragma once

#include "domain/customfields/CustomFieldsDataObject.h"
#include "ui/editors/FrmBaseEdit.h"
#include "ui/editors/OvDataObject.h"

#include <functional>

class QPushButton;
class QTreeWidget;

// What the definitions dialog edits: the copy of all definitions.
class TCustomFieldsEditDataObject : public IOvDataObject
{
public:
    TCustomFieldsDataObject *copy = nullptr;
};

// "Edit custom fields": the definitions with New, Edit, Delete, Move Up and Move Down. All
// changes stay in the copy until the dialog closes with OK.
class TFrmCustomFieldsEdit : public TFrmBaseEdit
{
    Q_OBJECT
public:
    static const QString DeleteQuestion;
    // Edits one definition; true on OK. The standard one shows TFrmEditCustomFieldOne.
    using TFieldDialog = std::function<bool(TCustomFieldsDataObjectItem &item)>;

    TFrmCustomFieldsEdit(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent = nullptr);

    // The dialog the "Custom fields..." command shows on its copy.
    static TCFEditCtrl::TDialog commandDialog(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent);

    void setFieldDialog(TFieldDialog dialog) { m_fieldDialog = std::move(dialog); }
    QTreeWidget *grid() const { return m_grid; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *upButton() const { return m_up; }
    QPushButton *downButton() const { return m_down; }
    const TCustomFieldsDataObject &work() const { return m_work; }
    // Index into the copy of the row that has the focus, -1 for none.
    int currentItem() const;
    void setCurrentItem(int index);

    void newField();
    void editField();
    void deleteField();
    void moveField(int direction);

    QString editCaption() const override { return tr("Edit custom fields"); }
    QString newCaption() const override { return editCaption(); }
    void loadFields() override;
    void fillStatement() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TCustomFieldsEditDataObject *object() const;
    void fillGrid(int current = -1);
    void updateCommands();
    bool runFieldDialog(TCustomFieldsDataObjectItem &item);

    TCustomFieldsDataObject m_work;
    TFieldDialog m_fieldDialog;
    QTreeWidget *m_grid;
    QPushButton *m_new;
    QPushButton *m_edit;
    QPushButton *m_delete;
    QPushButton *m_up;
    QPushButton *m_down;
};
