#pragma once

#include "widgets/propertygrid/OvPropertyGridModel.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QToolButton;
class QFrame;

// A drop-down of check boxes: the field shows the captions of the checked items, the button (or
// Alt+Down / F4) opens the list. The choice is final when the list closes.
class TOvCheckListEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TOvCheckListEdit(QWidget *parent = nullptr);

    void setItems(const QList<TOvPropertyListItem> &items);
    QList<TOvPropertyListItem> items() const { return m_items; }
    QStringList checkedValues() const;
    void setCheckedValues(const QStringList &values);
    QString text() const;

    void showPopup();
    void hidePopup();
    bool isPopupVisible() const;
    QListWidget *listWidget() const { return m_list; }

signals:
    // The list closed (the checked values may have changed).
    void editingFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillList();
    void takeList();
    void updateText();

    QList<TOvPropertyListItem> m_items;
    QLineEdit *m_edit;
    QToolButton *m_button;
    QFrame *m_popup;
    QListWidget *m_list;
};
