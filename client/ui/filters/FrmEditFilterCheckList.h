#pragma once

#include "ui/editors/FrmBaseEdit.h"

class QRadioButton;
class QListWidget;
class TOvArrayFilterDataObject;

// The pop-up of a list condition: the choices to check and, where offered, "Show empty field".
class TFrmEditFilterCheckList : public TFrmBaseEdit
{
    Q_OBJECT
public:
    TFrmEditFilterCheckList(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    // "Yes": tasks without a value are shown too; "No": they are not.
    QRadioButton *showEmptyYes() const { return m_yes; }
    QRadioButton *showEmptyNo() const { return m_no; }
    void checkAll(bool checked);

    void loadFields() override;
    void fillStatement() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Two equal columns, filled row by row, whatever the width of the dialog.
    void fitColumns();

    TOvArrayFilterDataObject *object() const;

    QListWidget *m_list;
    QWidget *m_showEmptyRow;
    QRadioButton *m_yes;
    QRadioButton *m_no;
};
