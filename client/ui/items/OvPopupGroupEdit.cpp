#include "ui/items/OvPopupGroupEdit.h"

#include "ui/tasks/PopupTreeCtrl.h"
#include "widgets/tree/OvTreeList.h"

#include <QIcon>

TOvPopupGroupEdit::TOvPopupGroupEdit(QWidget *parent) : QComboBox(parent)
{
    // Long group names: the field takes the width of its layout, not of the name.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
}

void TOvPopupGroupEdit::setPicker(TPopupTreeCtrl *picker)
{
    if (m_picker)
        disconnect(m_picker, nullptr, this, nullptr);
    m_picker = picker;
    if (!picker)
        return;
    connect(picker, &TPopupTreeCtrl::picked, this,
            [this](qint64 id, const QString &name) { setGroup(id, name); });
    connect(picker, &TPopupTreeCtrl::closed, this, [this] { setFocus(Qt::PopupFocusReason); });
}

void TOvPopupGroupEdit::setGroup(qint64 id, const QString &name)
{
    if (id < 1 || name.isEmpty()) {
        if (count() > 0)
            clear();
        return;
    }
    // The same group again is no change (the editor's Ok stays as it was).
    if (count() == 1 && groupId() == id && itemText(0) == name)
        return;
    // One item, the chosen group: the closed box's arrow keys and wheel have nothing to step to.
    clear();
    addItem(QIcon::fromTheme(QStringLiteral("folder")), name, id);
    setCurrentIndex(0);
}

qint64 TOvPopupGroupEdit::groupId() const
{
    return currentIndex() < 0 ? -1 : currentData().toLongLong();
}

bool TOvPopupGroupEdit::isPopupOpen() const
{
    return m_picker && m_picker->isVisible();
}

void TOvPopupGroupEdit::showPopup()
{
    if (!m_picker || !isEnabled())
        return;
    m_picker->popupAt(this, groupId());
}

void TOvPopupGroupEdit::hidePopup()
{
    if (isPopupOpen())
        m_picker->closePopup();
}
