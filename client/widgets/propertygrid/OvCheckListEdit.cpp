#include "widgets/propertygrid/OvCheckListEdit.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TOvCheckListEdit::TOvCheckListEdit(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this)),
      m_popup(new QFrame(this, Qt::Popup)), m_list(new QListWidget(m_popup))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit->setReadOnly(true);
    m_edit->setFrame(false);
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(tr("Open the list (Alt+Down)"));
    layout->addWidget(m_button);
    // The field itself has no focus: the view would select its text, hiding its start.
    m_edit->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_button, &QToolButton::clicked, this, &TOvCheckListEdit::showPopup);

    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(m_list);
    m_list->installEventFilter(this);
    m_popup->installEventFilter(this);
    // A click on the text of an item toggles it as a click on its box does.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (!m_list->property("ovBoxClick").toBool())
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        m_list->setProperty("ovBoxClick", false);
    });
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *) {
        m_list->setProperty("ovBoxClick", true);
        takeList();
    });
}

void TOvCheckListEdit::setItems(const QList<TOvPropertyListItem> &items)
{
    m_items = items;
    updateText();
}

QStringList TOvCheckListEdit::checkedValues() const
{
    QStringList values;
    for (const auto &item : m_items)
        if (item.checked)
            values.append(item.value);
    return values;
}

void TOvCheckListEdit::setCheckedValues(const QStringList &values)
{
    for (auto &item : m_items)
        item.checked = values.contains(item.value);
    updateText();
}

QString TOvCheckListEdit::text() const
{
    return m_edit->text();
}

void TOvCheckListEdit::updateText()
{
    QStringList captions;
    for (const auto &item : m_items)
        if (item.checked)
            captions.append(item.caption);
    m_edit->setText(captions.join(QLatin1Char(',')));
    // The start of the list is what matters, not a selection.
    m_edit->deselect();
    m_edit->setCursorPosition(0);
}

void TOvCheckListEdit::fillList()
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const auto &entry : m_items) {
        auto *item = new QListWidgetItem(entry.icon, entry.caption, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void TOvCheckListEdit::takeList()
{
    for (int i = 0; i < m_list->count() && i < m_items.size(); ++i)
        m_items[i].checked = m_list->item(i)->checkState() == Qt::Checked;
    updateText();
}

void TOvCheckListEdit::showPopup()
{
    if (m_popup->isVisible())
        return;
    fillList();
    const int rows = std::clamp(int(m_items.size()), 1, 12);
    const int rowHeight = std::max(m_list->sizeHintForRow(0), fontMetrics().height() + 4);
    const int width = std::max(this->width(), m_list->sizeHintForColumn(0) + 40);
    m_popup->resize(width, rows * rowHeight + 8);
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() + m_popup->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(std::min(at.x(), area.right() - m_popup->width()));
    }
    m_popup->move(at);
    m_popup->show();
    m_list->setFocus();
}

void TOvCheckListEdit::hidePopup()
{
    m_popup->hide();
}

bool TOvCheckListEdit::isPopupVisible() const
{
    return m_popup->isVisible();
}

void TOvCheckListEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier) ||
        event->key() == Qt::Key_F4) {
        showPopup();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TOvCheckListEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_edit && ((key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier) ||
                                  key->key() == Qt::Key_F4)) {
            showPopup();
            return true;
        }
        if (watched == m_list || watched == m_popup) {
            switch (key->key()) {
            case Qt::Key_Escape:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_F4:
                hidePopup();
                return true;
            case Qt::Key_Up:
                if (key->modifiers() & Qt::AltModifier) {
                    hidePopup();
                    return true;
                }
                break;
            case Qt::Key_Space:
                if (QListWidgetItem *item = m_list->currentItem()) {
                    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                    m_list->setProperty("ovBoxClick", false);
                    return true;
                }
                break;
            default:
                break;
            }
        }
    }
    if (watched == m_popup && event->type() == QEvent::Hide) {
        // Closed by a key or by a click outside.
        takeList();
        setFocus();
        emit editingFinished();
    }
    return QWidget::eventFilter(watched, event);
}
