#include "ui/calendar/FrmBaseCheckList.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
constexpr int IndexRole = Qt::UserRole + 1;
} // namespace

TFrmBaseCheckList::TFrmBaseCheckList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBaseCheckList"));
    setWindowTitle(QStringLiteral("Manage calendar resources"));
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::PreventContextMenu);
    m_up = new QPushButton(QIcon::fromTheme(QStringLiteral("go-up")), QStringLiteral("Move Up"), this);
    m_down = new QPushButton(QIcon::fromTheme(QStringLiteral("go-down")), QStringLiteral("Move Down"), this);
    auto *all = new QPushButton(QStringLiteral("Check All"), this);
    auto *none = new QPushButton(QStringLiteral("Uncheck All"), this);
    for (QPushButton *b : {m_up, m_down, all, none})
        b->setAutoDefault(false);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto *side = new QVBoxLayout;
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addSpacing(12);
    side->addWidget(all);
    side->addWidget(none);
    side->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(m_buttons);
    resize(420, 360);

    auto *upKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), this);
    auto *downKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), this);
    connect(upKey, &QShortcut::activated, this, &TFrmBaseCheckList::moveUp);
    connect(downKey, &QShortcut::activated, this, &TFrmBaseCheckList::moveDown);
    connect(m_up, &QPushButton::clicked, this, &TFrmBaseCheckList::moveUp);
    connect(m_down, &QPushButton::clicked, this, &TFrmBaseCheckList::moveDown);
    connect(all, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(m_list, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            markModified();
    });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TFrmBaseCheckList::updateButtons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateButtons();
}

void TFrmBaseCheckList::setItems(const QList<TBaseCheckListDataObject::TItem> &items)
{
    m_filling = true;
    m_source = items;
    m_list->clear();
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto *row = new QListWidgetItem(items.at(i).name, m_list);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(items.at(i).visible ? Qt::Checked : Qt::Unchecked);
        row->setData(IndexRole, int(i));
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_filling = false;
    m_modified = false;
    updateButtons();
}

QList<TBaseCheckListDataObject::TItem> TFrmBaseCheckList::items() const
{
    QList<TBaseCheckListDataObject::TItem> result;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *row = m_list->item(i);
        TBaseCheckListDataObject::TItem item = m_source.value(row->data(IndexRole).toInt());
        item.visible = row->checkState() == Qt::Checked;
        result.append(item);
    }
    return result;
}

void TFrmBaseCheckList::moveUp()
{
    for (int i = 1; i < m_list->count(); ++i) {
        if (m_list->item(i)->isSelected() && !m_list->item(i - 1)->isSelected()) {
            m_filling = true;
            QListWidgetItem *row = m_list->takeItem(i);
            m_list->insertItem(i - 1, row);
            m_list->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
            m_filling = false;
            markModified();
            return;
        }
    }
}

void TFrmBaseCheckList::moveDown()
{
    for (int i = m_list->count() - 2; i >= 0; --i) {
        if (m_list->item(i)->isSelected() && !m_list->item(i + 1)->isSelected()) {
            m_filling = true;
            QListWidgetItem *row = m_list->takeItem(i);
            m_list->insertItem(i + 1, row);
            m_list->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
            m_filling = false;
            markModified();
            return;
        }
    }
}

void TFrmBaseCheckList::checkAll(bool checked)
{
    m_filling = true;
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    markModified();
}

void TFrmBaseCheckList::markModified()
{
    m_modified = true;
    updateButtons();
}

void TFrmBaseCheckList::updateButtons()
{
    bool anyChecked = false;
    for (int i = 0; i < m_list->count(); ++i)
        anyChecked = anyChecked || m_list->item(i)->checkState() == Qt::Checked;
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_modified && anyChecked);
    const bool selected = !m_list->selectedItems().isEmpty();
    m_up->setEnabled(selected);
    m_down->setEnabled(selected);
}
