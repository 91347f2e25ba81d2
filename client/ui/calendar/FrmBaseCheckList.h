#pragma once

#include "ui/calendar/ResourceOrderCheckListDataObject.h"

#include <QDialog>

class QDialogButtonBox;
class QListWidget;
class QPushButton;

// A list of names with check boxes that the user reorders: Move Up (Ctrl+Up), Move Down
// (Ctrl+Down), Check All, Uncheck All. Ok is enabled once something changed and at least one
// item is checked.
class TFrmBaseCheckList : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmBaseCheckList(QWidget *parent = nullptr);

    void setItems(const QList<TBaseCheckListDataObject::TItem> &items);
    // The items in display order with their checked flags.
    QList<TBaseCheckListDataObject::TItem> items() const;
    bool isModified() const { return m_modified; }

    QListWidget *list() const { return m_list; }
    void moveUp();
    void moveDown();
    void checkAll(bool checked);

private:
    void markModified();
    void updateButtons();

    QListWidget *m_list = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QList<TBaseCheckListDataObject::TItem> m_source;
    bool m_modified = false;
    bool m_filling = false;
};
