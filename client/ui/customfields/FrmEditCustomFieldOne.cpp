#include "ui/customfields/FrmEditCustomFieldOne.h"

#include "data/OvDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace {
// A page with its "Default value:" box on top of the editors it enables.
QWidget *newPage(QStackedWidget *stack, QCheckBox *&box, QLayout *editors)
{
    auto *page = new QWidget(stack);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    box = new QCheckBox(QObject::tr("Default value:"), page);
    layout->addWidget(box);
    if (editors)
        layout->addLayout(editors);
    stack->addWidget(page);
    return page;
}
} // namespace

TFrmEditCustomFieldOne::TFrmEditCustomFieldOne(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent)
    : TFrmBaseEdit(dm, dialogs, parent), m_title(new QLineEdit(this)), m_type(new QComboBox(this)),
      m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("FrmEditCustomFieldOne"));
    auto *form = new QFormLayout;
    m_title->setObjectName(QStringLiteral("Title"));
    m_title->setMaxLength(CFTypes::TitleMaxLength);
    form->addRow(tr("Title:"), m_title);
    m_type->setObjectName(QStringLiteral("Type"));
    for (int kind = 0; kind < CFTypes::KindCount; ++kind)
        m_type->addItem(CFTypes::kindName(kind), kind);
    form->addRow(tr("Type:"), m_type);
    contentLayout()->addLayout(form);

    auto *flags = new QGridLayout;
    const QStringList flagTexts = {tr("Required"), tr("Allow filtering"), tr("Allow grouping"), tr("Active")};
    for (int i = 0; i < 4; ++i) {
        m_flags[size_t(i)] = new QCheckBox(flagTexts[i], this);
        flags->addWidget(m_flags[size_t(i)], i / 2, i % 2);
    }
    contentLayout()->addLayout(flags);

    // Integer
    m_integer = new QSpinBox;
    m_integer->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    auto *integerRow = new QHBoxLayout;
    integerRow->addWidget(m_integer);
    integerRow->addStretch();
    newPage(m_pages, m_defaultBoxes[cfkInteger], integerRow);
    // String
    m_string = new QLineEdit;
    m_string->setMaxLength(CFTypes::StringMaxLength);
    auto *stringRow = new QHBoxLayout;
    stringRow->addWidget(m_string);
    newPage(m_pages, m_defaultBoxes[cfkString], stringRow);
    // Date
    m_date = new QDateEdit;
    m_date->setCalendarPopup(true);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addStretch();
    newPage(m_pages, m_defaultBoxes[cfkDate], dateRow);
    // Time
    m_time = new QTimeEdit;
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(m_time);
    timeRow->addStretch();
    newPage(m_pages, m_defaultBoxes[cfkTime], timeRow);
    // Date and time
    m_dateTimeDate = new QDateEdit;
    m_dateTimeDate->setCalendarPopup(true);
    m_dateTimeTime = new QTimeEdit;
    m_dateTimeTime->setDisplayFormat(QStringLiteral("HH:mm"));
    auto *dateTimeRow = new QHBoxLayout;
    dateTimeRow->addWidget(m_dateTimeDate);
    dateTimeRow->addWidget(new QLabel(tr("Time:")));
    dateTimeRow->addWidget(m_dateTimeTime);
    dateTimeRow->addStretch();
    newPage(m_pages, m_defaultBoxes[cfkDateTime], dateTimeRow);
    // List: the default item, then the items.
    m_listDefault = new QComboBox;
    m_listDefault->setMinimumContentsLength(16);
    m_items = new QTreeWidget;
    m_items->setObjectName(QStringLiteral("ListItems"));
    m_items->setHeaderLabels({tr("Value"), tr("Title"), tr("Image")});
    m_items->setRootIsDecorated(false);
    m_items->setFixedHeight(ItemGridHeight);
    m_items->header()->setStretchLastSection(false);
    m_items->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_items->setColumnWidth(0, 70);
    m_items->setColumnWidth(2, 50);
    m_addItem = new QPushButton(QIcon::fromTheme(QStringLiteral("list-add")), tr("Add..."));
    m_editItem = new QPushButton(QIcon::fromTheme(QStringLiteral("document-edit")), tr("Edit..."));
    m_deleteItem = new QPushButton(QIcon::fromTheme(QStringLiteral("list-remove")), tr("Delete"));
    auto *listLayout = new QVBoxLayout;
    auto *defaultRow = new QHBoxLayout;
    defaultRow->addWidget(m_listDefault);
    defaultRow->addStretch();
    listLayout->addLayout(defaultRow);
    auto *itemsRow = new QHBoxLayout;
    itemsRow->addWidget(m_items, 1);
    auto *itemButtons = new QVBoxLayout;
    itemButtons->addWidget(m_addItem);
    itemButtons->addWidget(m_editItem);
    itemButtons->addWidget(m_deleteItem);
    itemButtons->addStretch();
    itemsRow->addLayout(itemButtons);
    listLayout->addLayout(itemsRow);
    newPage(m_pages, m_defaultBoxes[cfkList], listLayout);
    // Currency
    m_currency = new QDoubleSpinBox;
    m_currency->setDecimals(2);
    m_currency->setRange(-1e12, 1e12);
    m_currency->setGroupSeparatorShown(true);
    auto *currencyRow = new QHBoxLayout;
    currencyRow->addWidget(m_currency);
    currencyRow->addStretch();
    newPage(m_pages, m_defaultBoxes[cfkCurrency], currencyRow);
    contentLayout()->addWidget(m_pages);
    contentLayout()->addStretch();

    for (QCheckBox *box : m_defaultBoxes)
        connect(box, &QCheckBox::toggled, this, &TFrmEditCustomFieldOne::updateDefaultEditors);
    connect(m_type, &QComboBox::currentIndexChanged, this, &TFrmEditCustomFieldOne::kindChanged);
    connect(m_addItem, &QPushButton::clicked, this, &TFrmEditCustomFieldOne::addListItem);
    connect(m_editItem, &QPushButton::clicked, this, &TFrmEditCustomFieldOne::editListItem);
    connect(m_deleteItem, &QPushButton::clicked, this, &TFrmEditCustomFieldOne::deleteListItem);
    connect(m_items, &QTreeWidget::itemDoubleClicked, this, &TFrmEditCustomFieldOne::editListItem);
    connect(m_items, &QTreeWidget::currentItemChanged, this, &TFrmEditCustomFieldOne::updateItemCommands);

    setMinimumWidth(460);
    watchChanges(this);
    kindChanged();
}

TCustomFieldOneDataObject *TFrmEditCustomFieldOne::object() const
{
    return dynamic_cast<TCustomFieldOneDataObject *>(dataObject());
}

void TFrmEditCustomFieldOne::loadFields()
{
    const TCustomFieldOneDataObject *data = object();
    if (!data)
        return;
    m_work = data->item;
    setWindowTitle(m_work.isNew() ? newCaption() : editCaption());
    m_title->setText(m_work.title);
    m_type->setCurrentIndex(m_type->findData(int(m_work.kind)));
    m_type->setEnabled(m_work.canChangeKind());
    m_flags[0]->setChecked(m_work.requared);
    m_flags[1]->setChecked(m_work.filtering);
    m_flags[2]->setChecked(m_work.grouping);
    m_flags[3]->setChecked(m_work.active);
    const TCustomFieldDefaultPages pages =
        m_work.isNew() ? TCustomFieldDefaultPages::forNewField() : TCustomFieldDefaultPages::forItem(m_work);
    for (int kind = 0; kind < CFTypes::KindCount; ++kind)
        m_defaultBoxes[size_t(kind)]->setChecked(pages.checked[size_t(kind)]);
    m_integer->setValue(pages.integerValue);
    m_string->setText(pages.stringValue);
    m_date->setDate(pages.dateValue);
    m_time->setTime(pages.timeValue);
    m_dateTimeDate->setDate(pages.dateTimeDate);
    m_dateTimeTime->setTime(pages.dateTimeTime);
    m_currency->setValue(pages.currencyValue);
    fillItems();
    fillListDefault(pages.listValue);
    kindChanged();
    m_title->setFocus();
    if (m_work.isNew())
        setModified(true);
}

void TFrmEditCustomFieldOne::kindChanged()
{
    const int kind = m_type->currentData().isValid() ? m_type->currentData().toInt() : cfkInteger;
    m_pages->setCurrentIndex(kind);
    // The stack takes the size of the page shown, not of the largest one.
    for (int page = 0; page < m_pages->count(); ++page) {
        const QSizePolicy::Policy policy = page == kind ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_pages->widget(page)->setSizePolicy(policy, policy);
    }
    m_pages->adjustSize();
    layout()->activate();
    updateDefaultEditors();
    updateItemCommands();
    // The list page needs room for its items.
    const int height = kind == cfkList ? ListHeight : OtherHeight;
    resize(std::max(minimumWidth(), minimumSizeHint().width()), std::max(height, minimumSizeHint().height()));
}

void TFrmEditCustomFieldOne::updateDefaultEditors()
{
    m_integer->setEnabled(m_defaultBoxes[cfkInteger]->isChecked());
    m_string->setEnabled(m_defaultBoxes[cfkString]->isChecked());
    m_date->setEnabled(m_defaultBoxes[cfkDate]->isChecked());
    m_time->setEnabled(m_defaultBoxes[cfkTime]->isChecked());
    m_dateTimeDate->setEnabled(m_defaultBoxes[cfkDateTime]->isChecked());
    m_dateTimeTime->setEnabled(m_defaultBoxes[cfkDateTime]->isChecked());
    m_listDefault->setEnabled(m_defaultBoxes[cfkList]->isChecked());
    m_currency->setEnabled(m_defaultBoxes[cfkCurrency]->isChecked());
}

void TFrmEditCustomFieldOne::fillItems(int current)
{
    m_items->clear();
    for (const auto &entry : std::as_const(m_work.listItems)) {
        auto *item = new QTreeWidgetItem(m_items, {entry.value, entry.title, QString()});
        if (!entry.bitmap.isNull())
            item->setIcon(2, QIcon(QPixmap::fromImage(entry.bitmap)));
    }
    if (current >= 0 && current < m_items->topLevelItemCount())
        m_items->setCurrentItem(m_items->topLevelItem(current));
    updateItemCommands();
}

void TFrmEditCustomFieldOne::fillListDefault(const QVariant &value)
{
    const QString wanted = value.isValid() && !value.isNull() ? value.toString() : QString();
    m_listDefault->clear();
    for (const auto &entry : std::as_const(m_work.listItems))
        m_listDefault->addItem(entry.bitmap.isNull() ? QIcon() : QIcon(QPixmap::fromImage(entry.bitmap)),
                               entry.title, entry.value);
    m_listDefault->setCurrentIndex(wanted.isEmpty() ? -1 : m_listDefault->findData(wanted));
}

void TFrmEditCustomFieldOne::updateItemCommands()
{
    const bool selected = m_items->currentItem() != nullptr;
    m_editItem->setEnabled(selected);
    m_deleteItem->setEnabled(selected && m_work.canDeleteListItem());
}

bool TFrmEditCustomFieldOne::runItemDialog(TCFListItemDataObject &item)
{
    if (m_itemDialog)
        return m_itemDialog(item);
    TFrmEditCFListItem dialog(dm(), dialogs(), this);
    dialog.loadObject(&item);
    return dialog.execEditor();
}

void TFrmEditCustomFieldOne::addListItem()
{
    TCFListItemDataObject data;
    data.field = &m_work;
    data.index = -1;
    data.item.value = m_work.proposedListValue();
    if (!runItemDialog(data))
        return;
    const QVariant chosen = m_listDefault->currentData();
    m_work.listItems.append(data.item);
    fillItems(int(m_work.listItems.size()) - 1);
    fillListDefault(chosen);
    setModified(true);
}

void TFrmEditCustomFieldOne::editListItem()
{
    const int index = m_items->indexOfTopLevelItem(m_items->currentItem());
    if (index < 0 || index >= m_work.listItems.size())
        return;
    TCFListItemDataObject data;
    data.field = &m_work;
    data.index = index;
    data.item = m_work.listItems.at(index);
    if (!runItemDialog(data))
        return;
    const QVariant chosen = m_listDefault->currentData();
    m_work.listItems[index] = data.item;
    fillItems(index);
    fillListDefault(chosen);
    setModified(true);
}

void TFrmEditCustomFieldOne::deleteListItem()
{
    const int index = m_items->indexOfTopLevelItem(m_items->currentItem());
    if (index < 0 || index >= m_work.listItems.size() || !m_work.canDeleteListItem())
        return;
    const QVariant chosen = m_listDefault->currentData();
    m_work.listItems.removeAt(index);
    fillItems(std::min(index, int(m_work.listItems.size()) - 1));
    fillListDefault(chosen);
    setModified(true);
}

TCustomFieldDefaultPages TFrmEditCustomFieldOne::readPages() const
{
    TCustomFieldDefaultPages pages;
    for (int kind = 0; kind < CFTypes::KindCount; ++kind)
        pages.checked[size_t(kind)] = m_defaultBoxes[size_t(kind)]->isChecked();
    pages.integerValue = m_integer->value();
    pages.stringValue = m_string->text();
    pages.dateValue = m_date->date();
    pages.timeValue = m_time->time();
    pages.dateTimeDate = m_dateTimeDate->date();
    pages.dateTimeTime = m_dateTimeTime->time();
    pages.listValue = m_listDefault->currentIndex() >= 0 ? m_listDefault->currentData() : QVariant();
    pages.currencyValue = m_currency->value();
    return pages;
}

TOvCheck TFrmEditCustomFieldOne::validate()
{
    TCustomFieldsDataObjectItem check = m_work;
    check.title = m_title->text().trimmed();
    check.kind = m_type->currentIndex() < 0 ? quint8(255) : quint8(m_type->currentData().toInt());
    return check.validate();
}

void TFrmEditCustomFieldOne::fillStatement()
{
    TCustomFieldOneDataObject *data = object();
    if (!data)
        return;
    m_work.title = m_title->text().trimmed();
    m_work.kind = quint8(m_type->currentData().toInt());
    m_work.requared = m_flags[0]->isChecked();
    m_work.filtering = m_flags[1]->isChecked();
    m_work.grouping = m_flags[2]->isChecked();
    m_work.active = m_flags[3]->isChecked();
    m_work.defaultValue = readPages().defaultFor(m_work.kind);
    if (m_work.kind != cfkList)
        m_work.listItems.clear();
    data->item = m_work;
}
