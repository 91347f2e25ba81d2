#include "widgets/propertygrid/OvPropertyGridDelegate.h"

#include "widgets/propertygrid/OvCheckListEdit.h"
#include "widgets/propertygrid/OvDialogButtonEdit.h"
#include "widgets/propertygrid/OvPropertyGridModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QSpinBox>
#include <QTimeEdit>

namespace {
TOvPropertyEditorKind kindOf(const QModelIndex &index)
{
    return TOvPropertyEditorKind(index.data(TOvPropertyGridModel::KindRole).toInt());
}

QString nameOf(const QModelIndex &index)
{
    return index.data(TOvPropertyGridModel::NameRole).toString();
}

const TOvPropertyGridModel *gridModel(const QModelIndex &index)
{
    return qobject_cast<const TOvPropertyGridModel *>(index.model());
}
} // namespace

TOvPropertyGridDelegate::TOvPropertyGridDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
}

QWidget *TOvPropertyGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                               const QModelIndex &index) const
{
    const TOvPropertyGridModel *model = gridModel(index);
    if (!model || index.column() != 1)
        return nullptr;
    const QString name = nameOf(index);
    emit editorPreparing(name);
    QWidget *editor = nullptr;
    switch (kindOf(index)) {
    case TOvPropertyEditorKind::Text: {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setMaxLength(model->maxLength(name));
        if (index.data(TOvPropertyGridModel::PostAtOnceRole).toBool())
            connect(edit, &QLineEdit::textEdited, this,
                    [this, edit] { emit const_cast<TOvPropertyGridDelegate *>(this)->commitData(edit); });
        editor = edit;
        break;
    }
    case TOvPropertyEditorKind::Spin: {
        auto *spin = new QSpinBox(parent);
        spin->setFrame(false);
        spin->setRange(index.data(TOvPropertyGridModel::MinimumRole).toInt(),
                       index.data(TOvPropertyGridModel::MaximumRole).toInt());
        connect(spin, &QSpinBox::valueChanged, spin, [spin] { spin->setProperty("ovTouched", true); });
        if (index.data(TOvPropertyGridModel::PostAtOnceRole).toBool())
            connect(spin, &QSpinBox::valueChanged, this, [this, spin] {
                if (!spin->property("ovLoading").toBool())
                    emit const_cast<TOvPropertyGridDelegate *>(this)->commitData(spin);
            });
        editor = spin;
        break;
    }
    case TOvPropertyEditorKind::Date: {
        auto *date = new QDateEdit(parent);
        date->setFrame(false);
        date->setCalendarPopup(true);
        date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        connect(date, &QDateEdit::dateChanged, date, [date] { date->setProperty("ovTouched", true); });
        editor = date;
        break;
    }
    case TOvPropertyEditorKind::Time: {
        auto *time = new QTimeEdit(parent);
        time->setFrame(false);
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        connect(time, &QTimeEdit::timeChanged, time, [time] { time->setProperty("ovTouched", true); });
        editor = time;
        break;
    }
    case TOvPropertyEditorKind::Currency: {
        auto *amount = new QDoubleSpinBox(parent);
        amount->setFrame(false);
        amount->setDecimals(2);
        amount->setRange(-1e12, 1e12);
        amount->setGroupSeparatorShown(true);
        connect(amount, &QDoubleSpinBox::valueChanged, amount,
                [amount] { amount->setProperty("ovTouched", true); });
        editor = amount;
        break;
    }
    case TOvPropertyEditorKind::PickList: {
        auto *combo = new QComboBox(parent);
        combo->setFrame(false);
        for (const auto &item : model->items(name))
            combo->addItem(item.icon, item.caption, item.value);
        connect(combo, &QComboBox::activated, this,
                [this, combo] { emit const_cast<TOvPropertyGridDelegate *>(this)->commitData(combo); });
        editor = combo;
        break;
    }
    case TOvPropertyEditorKind::CheckList: {
        auto *list = new TOvCheckListEdit(parent);
        connect(list, &TOvCheckListEdit::editingFinished, this,
                [this, list] { emit const_cast<TOvPropertyGridDelegate *>(this)->commitData(list); });
        editor = list;
        break;
    }
    case TOvPropertyEditorKind::Dialog: {
        auto *button = new TOvDialogButtonEdit(parent);
        connect(button, &TOvDialogButtonEdit::buttonClicked, this,
                [this, button, name] { emit dialogRequested(name, button); });
        editor = button;
        break;
    }
    default:
        return nullptr;
    }
    editor->setAutoFillBackground(true);
    m_openEditor = editor;
    return editor;
}

void TOvPropertyGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const TOvPropertyGridModel *model = gridModel(index);
    if (!model)
        return;
    const QString name = nameOf(index);
    const QVariant value = model->value(name);
    switch (kindOf(index)) {
    case TOvPropertyEditorKind::Text:
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && edit->text() != value.toString())
            edit->setText(value.toString());
        break;
    case TOvPropertyEditorKind::Spin:
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            spin->setProperty("ovLoading", true);
            spin->setValue(value.isNull() ? std::max(0, spin->minimum()) : value.toInt());
            spin->setProperty("ovLoading", false);
        }
        break;
    case TOvPropertyEditorKind::Date:
        if (auto *date = qobject_cast<QDateEdit *>(editor))
            date->setDate(value.isNull() ? QDate::currentDate() : value.toDate());
        break;
    case TOvPropertyEditorKind::Time:
        if (auto *time = qobject_cast<QTimeEdit *>(editor))
            time->setTime(value.isNull() ? QTime(0, 0) : value.toTime());
        break;
    case TOvPropertyEditorKind::Currency:
        if (auto *amount = qobject_cast<QDoubleSpinBox *>(editor))
            amount->setValue(value.isNull() ? 0.0 : value.toDouble());
        break;
    case TOvPropertyEditorKind::PickList:
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentIndex(value.isNull() ? -1 : combo->findData(value.toString()));
        break;
    case TOvPropertyEditorKind::CheckList:
        if (auto *list = qobject_cast<TOvCheckListEdit *>(editor)) {
            list->setItems(model->items(name));
            list->setCheckedValues(value.toStringList());
        }
        break;
    case TOvPropertyEditorKind::Dialog:
        if (auto *button = qobject_cast<TOvDialogButtonEdit *>(editor))
            button->setText(model->displayText(name));
        break;
    default:
        break;
    }
    // Editors report no change until the user makes one.
    editor->setProperty("ovStartNull", value.isNull());
    editor->setProperty("ovTouched", false);
}

void TOvPropertyGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                           const QModelIndex &index) const
{
    QVariant value;
    bool keepNull = false; // an untouched editor on a row without a value leaves it without one
    const bool wasNull = editor->property("ovStartNull").toBool();
    switch (kindOf(index)) {
    case TOvPropertyEditorKind::Text:
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            value = edit->text();
            keepNull = wasNull && edit->text().isEmpty();
        }
        break;
    case TOvPropertyEditorKind::Spin:
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            spin->interpretText();
            value = spin->value();
            keepNull = wasNull && !spin->property("ovTouched").toBool();
        }
        break;
    case TOvPropertyEditorKind::Date:
        if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            value = date->date();
            keepNull = wasNull && !date->property("ovTouched").toBool();
        }
        break;
    case TOvPropertyEditorKind::Time:
        if (auto *time = qobject_cast<QTimeEdit *>(editor)) {
            value = time->time();
            keepNull = wasNull && !time->property("ovTouched").toBool();
        }
        break;
    case TOvPropertyEditorKind::Currency:
        if (auto *amount = qobject_cast<QDoubleSpinBox *>(editor)) {
            amount->interpretText();
            // An amount that was not changed keeps its stored digits beyond the two shown.
            if (amount->property("ovTouched").toBool())
                value = amount->value();
            else
                return;
        }
        break;
    case TOvPropertyEditorKind::PickList:
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            value = combo->currentData();
            keepNull = combo->currentIndex() < 0;
        }
        break;
    case TOvPropertyEditorKind::CheckList:
        if (auto *list = qobject_cast<TOvCheckListEdit *>(editor)) {
            const QStringList values = list->checkedValues();
            value = values.isEmpty() ? QVariant() : QVariant(values);
            keepNull = wasNull && values.isEmpty();
        }
        break;
    default:
        // Dialog rows are written by their dialog.
        return;
    }
    if (keepNull)
        return;
    model->setData(index, value, Qt::EditRole);
}

void TOvPropertyGridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                   const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void TOvPropertyGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    if (!index.data(TOvPropertyGridModel::CategoryRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        // Lines between caption and value and below each row, as in a table.
        painter->save();
        QColor line = option.palette.color(QPalette::Mid);
        line.setAlpha(90);
        painter->setPen(line);
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        if (index.column() == 0)
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
        return;
    }
    QStyleOptionViewItem category = option;
    initStyleOption(&category, index);
    category.font.setBold(true);
    painter->save();
    painter->fillRect(option.rect, option.palette.brush(QPalette::Button));
    painter->restore();
    category.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(painter, category, index);
}

QSize TOvPropertyGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Room for the in-place editors' frames.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 10));
    return size;
}
