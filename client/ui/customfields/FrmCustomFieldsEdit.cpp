#include "ui/customfields/FrmCustomFieldsEdit.h"

#include "data/OvDialogs.h"
#include "ui/customfields/FrmEditCustomFieldOne.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString TFrmCustomFieldsEdit::DeleteQuestion =
    QStringLiteral("Do you really want to delete the field?");

namespace {
constexpr int IndexRole = Qt::UserRole + 1;
}

TFrmCustomFieldsEdit::TFrmCustomFieldsEdit(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent)
    : TFrmBaseEdit(dm, dialogs, parent), m_grid(new QTreeWidget(this)),
      m_new(new QPushButton(QIcon::fromTheme(QStringLiteral("list-add")), tr("New"), this)),
      m_edit(new QPushButton(QIcon::fromTheme(QStringLiteral("document-edit")), tr("Edit"), this)),
      m_delete(new QPushButton(QIcon::fromTheme(QStringLiteral("list-remove")), tr("Delete"), this)),
      m_up(new QPushButton(QIcon::fromTheme(QStringLiteral("go-up")), tr("Move Up"), this)),
      m_down(new QPushButton(QIcon::fromTheme(QStringLiteral("go-down")), tr("Move Down"), this))
{
    setObjectName(QStringLiteral("FrmCustomFieldsEdit"));
    setWindowTitle(editCaption());
    m_grid->setObjectName(QStringLiteral("Fields"));
    m_grid->setHeaderLabels(
        {tr("Title"), tr("Type"), tr("Required"), tr("Filtering"), tr("Grouping"), tr("Active")});
    m_grid->setRootIsDecorated(false);
    m_grid->setAllColumnsShowFocus(true);
    m_grid->header()->setStretchLastSection(false);
    m_grid->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 6; ++column)
        m_grid->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_grid->viewport()->installEventFilter(this);
    auto *row = new QHBoxLayout;
    row->addWidget(m_grid, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_new, m_edit, m_delete, m_up, m_down})
        buttons->addWidget(button);
    buttons->insertSpacing(3, 12);
    buttons->addStretch();
    row->addLayout(buttons);
    contentLayout()->addLayout(row);
    m_new->setShortcut(QKeySequence(Qt::Key_Insert));
    m_delete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    m_up->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    m_down->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    m_new->setToolTip(tr("New (Insert)"));
    m_delete->setToolTip(tr("Delete (Ctrl+Del)"));
    m_up->setToolTip(tr("Move Up (Ctrl+Up)"));
    m_down->setToolTip(tr("Move Down (Ctrl+Down)"));

    connect(m_new, &QPushButton::clicked, this, &TFrmCustomFieldsEdit::newField);
    connect(m_edit, &QPushButton::clicked, this, &TFrmCustomFieldsEdit::editField);
    connect(m_delete, &QPushButton::clicked, this, &TFrmCustomFieldsEdit::deleteField);
    connect(m_up, &QPushButton::clicked, this, [this] { moveField(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveField(1); });
    connect(m_grid, &QTreeWidget::itemDoubleClicked, this, &TFrmCustomFieldsEdit::editField);
    connect(m_grid, &QTreeWidget::currentItemChanged, this, &TFrmCustomFieldsEdit::updateCommands);
    resize(620, 360);
    updateCommands();
}

TCFEditCtrl::TDialog TFrmCustomFieldsEdit::commandDialog(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent)
{
    return [&dm, &dialogs, parent](TCustomFieldsDataObject &copy) {
        TCustomFieldsEditDataObject data;
        data.copy = &copy;
        TFrmCustomFieldsEdit dialog(dm, dialogs, parent);
        dialog.loadObject(&data);
        return dialog.execEditor();
    };
}

TCustomFieldsEditDataObject *TFrmCustomFieldsEdit::object() const
{
    return dynamic_cast<TCustomFieldsEditDataObject *>(dataObject());
}

void TFrmCustomFieldsEdit::loadFields()
{
    const TCustomFieldsEditDataObject *data = object();
    m_work = data && data->copy ? *data->copy : TCustomFieldsDataObject();
    setWindowTitle(editCaption());
    fillGrid(m_work.items.isEmpty() ? -1 : m_work.displayOrder().value(0, -1));
    m_grid->setFocus();
}

void TFrmCustomFieldsEdit::fillStatement()
{
    if (TCustomFieldsEditDataObject *data = object(); data && data->copy)
        *data->copy = m_work;
}

int TFrmCustomFieldsEdit::currentItem() const
{
    const QTreeWidgetItem *item = m_grid->currentItem();
    return item ? item->data(0, IndexRole).toInt() : -1;
}

void TFrmCustomFieldsEdit::setCurrentItem(int index)
{
    for (int row = 0; row < m_grid->topLevelItemCount(); ++row)
        if (m_grid->topLevelItem(row)->data(0, IndexRole).toInt() == index) {
            m_grid->setCurrentItem(m_grid->topLevelItem(row));
            return;
        }
}

void TFrmCustomFieldsEdit::fillGrid(int current)
{
    m_grid->clear();
    const auto mark = [](bool on) { return on ? Qt::Checked : Qt::Unchecked; };
    for (const int index : m_work.displayOrder()) {
        const TCustomFieldsDataObjectItem &field = m_work.items.at(index);
        auto *item = new QTreeWidgetItem(m_grid, {field.title, CFTypes::kindName(field.kind)});
        item->setData(0, IndexRole, index);
        item->setCheckState(2, mark(field.requared));
        item->setCheckState(3, mark(field.filtering));
        item->setCheckState(4, mark(field.grouping));
        item->setCheckState(5, mark(field.active));
        // The marks show the flags; they are changed in the field's own dialog.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    if (current >= 0)
        setCurrentItem(current);
    updateCommands();
}

void TFrmCustomFieldsEdit::updateCommands()
{
    const int index = currentItem();
    const QList<int> order = m_work.displayOrder();
    const int position = int(order.indexOf(index));
    m_edit->setEnabled(index >= 0);
    m_delete->setEnabled(index >= 0);
    m_up->setEnabled(index >= 0 && position > 0);
    m_down->setEnabled(index >= 0 && position >= 0 && position < order.size() - 1);
}

bool TFrmCustomFieldsEdit::runFieldDialog(TCustomFieldsDataObjectItem &item)
{
    if (m_fieldDialog)
        return m_fieldDialog(item);
    TCustomFieldOneDataObject data;
    data.item = item;
    TFrmEditCustomFieldOne dialog(dm(), dialogs(), this);
    dialog.loadObject(&data);
    if (!dialog.execEditor())
        return false;
    item = data.item;
    return true;
}

void TFrmCustomFieldsEdit::newField()
{
    TCustomFieldsDataObjectItem item;
    if (!runFieldDialog(item))
        return;
    const int index = m_work.appendNew(item);
    fillGrid(index);
    setModified(true);
}

void TFrmCustomFieldsEdit::editField()
{
    const int index = currentItem();
    if (index < 0)
        return;
    TCustomFieldsDataObjectItem item = m_work.items.at(index);
    if (!runFieldDialog(item))
        return;
    m_work.items[index] = item;
    fillGrid(index);
    setModified(true);
}

void TFrmCustomFieldsEdit::deleteField()
{
    const int index = currentItem();
    if (index < 0 || !dialogs().confirm(DeleteQuestion))
        return;
    const QList<int> order = m_work.displayOrder();
    const int position = int(order.indexOf(index));
    m_work.remove(index);
    const QList<int> after = m_work.displayOrder();
    fillGrid(after.isEmpty() ? -1 : after.at(std::min(position, int(after.size()) - 1)));
    setModified(true);
}

void TFrmCustomFieldsEdit::moveField(int direction)
{
    const int index = currentItem();
    if (index < 0 || !m_work.move(index, direction))
        return;
    fillGrid(index);
    setModified(true);
}

bool TFrmCustomFieldsEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on empty space creates a field.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_grid->itemAt(mouse->position().toPoint())) {
            newField();
            return true;
        }
    }
    return TFrmBaseEdit::eventFilter(watched, event);
}
