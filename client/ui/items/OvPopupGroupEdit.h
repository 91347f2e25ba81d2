#pragma once

#include <QComboBox>
#include <QPointer>

class TPopupTreeCtrl;

// The group field of the item editor: a closed combo box that shows the chosen group and opens
// the group picker as its drop-down (a click, Space, Alt+Down or F4, as any combo box). Its value
// is the group id, its text the group name.
class TOvPopupGroupEdit : public QComboBox
{
    Q_OBJECT

public:
    explicit TOvPopupGroupEdit(QWidget *parent = nullptr);

    TPopupTreeCtrl *picker() const { return m_picker; }
    void setPicker(TPopupTreeCtrl *picker);

    // Shows the group; an id below 1 or an empty name (a group that is gone) empties the field.
    void setGroup(qint64 id, const QString &name);
    // -1 when empty.
    qint64 groupId() const;
    bool isPopupOpen() const;

    void showPopup() override;
    void hidePopup() override;

private:
    QPointer<TPopupTreeCtrl> m_picker;
};
