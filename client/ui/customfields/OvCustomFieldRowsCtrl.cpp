#include "ui/customfields/OvCustomFieldRowsCtrl.h"

#include "domain/customfields/CustomFields.h"
#include "domain/customfields/OvCustomFieldValues.h"
#include "widgets/propertygrid/OvPropertyGrid.h"

#include <QPixmap>

#include <limits>

namespace {
TOvPropertyEditorKind editorKindOf(int kind)
{
    switch (kind) {
    case cfkInteger:
        return TOvPropertyEditorKind::Spin;
    case cfkString:
        return TOvPropertyEditorKind::Text;
    case cfkDate:
    case cfkDateTime:
        return TOvPropertyEditorKind::Date;
    case cfkTime:
        return TOvPropertyEditorKind::Time;
    case cfkList:
        return TOvPropertyEditorKind::PickList;
    case cfkCurrency:
        return TOvPropertyEditorKind::Currency;
    default:
        return TOvPropertyEditorKind::None;
    }
}

// The grid's form of a value and back: a list value is the item's value as text, an empty
// text is no value.
QVariant toGrid(int kind, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (kind == cfkList)
        return QString::number(value.toInt());
    return value;
}

QVariant fromGrid(int kind, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (kind == cfkString && value.toString().isEmpty())
        return {};
    if (kind == cfkList) {
        bool ok = false;
        const int number = value.toString().toInt(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    return value;
}
} // namespace

TOvCustomFieldRowsCtrl::TOvCustomFieldRowsCtrl(TOvPropertyGrid &grid, QObject *parent)
    : QObject(parent), m_grid(grid)
{
    connect(m_grid.gridModel(), &TOvPropertyGridModel::valueChanged, this, [this](const QString &name) {
        if (m_showing || !m_values)
            return;
        const int index = indexOfRow(name);
        if (index < 0)
            return;
        TOvCustomFieldRow &row = m_values->row(index);
        const QVariant value = m_grid.gridModel()->value(name);
        if (row.kind == cfkDateTime && name == timeRowName(row.fieldId))
            row.timePart = value.isNull() ? QVariant() : value;
        else if (row.kind == cfkDateTime)
            row.datePart = value.isNull() ? QVariant() : value;
        else
            row.value = fromGrid(row.kind, value);
        emit changed();
    });
}

QString TOvCustomFieldRowsCtrl::rowName(const QString &fieldId)
{
    return QStringLiteral("CF_") + fieldId;
}

QString TOvCustomFieldRowsCtrl::timeRowName(const QString &fieldId)
{
    return QStringLiteral("CF_") + fieldId + QStringLiteral("_Time");
}

int TOvCustomFieldRowsCtrl::indexOfRow(const QString &name) const
{
    if (!m_values)
        return -1;
    for (int i = 0; i < m_values->rowCount(); ++i) {
        const QString &id = m_values->row(i).fieldId;
        if (name == rowName(id) || name == timeRowName(id))
            return i;
    }
    return -1;
}

void TOvCustomFieldRowsCtrl::setValues(TOvCustomFieldValues *values, const TCFManager *manager)
{
    m_grid.closeOpenEditor();
    m_values = values;
    TOvPropertyGridModel &model = *m_grid.gridModel();
    model.clearRows();
    if (!values)
        return;
    for (const TOvCustomFieldRow &row : values->rows()) {
        const QString name = rowName(row.fieldId);
        const TOvPropertyEditorKind kind = editorKindOf(row.kind);
        model.addRow({}, name, row.caption(), kind);
        switch (row.kind) {
        case cfkInteger:
            model.setRange(name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            break;
        case cfkString:
            model.setMaxLength(name, CFTypes::StringMaxLength);
            break;
        case cfkList: {
            QList<TOvPropertyListItem> items;
            if (const TCFField *field = manager ? manager->findField(row.fieldId) : nullptr) {
                for (const TCFFieldArrayItem &item : field->listItems()) {
                    bool ok = false;
                    const int value = item.intValue(&ok);
                    if (!ok)
                        continue;
                    QIcon icon;
                    if (!item.bitmap.isNull())
                        icon = QIcon(QPixmap::fromImage(item.bitmap));
                    items.append({QString::number(value), item.title, icon});
                }
            }
            model.setItems(name, items);
            break;
        }
        default:
            break;
        }
        model.setRowVisible(name, row.visible());
        if (row.kind == cfkDateTime) {
            const QString time = timeRowName(row.fieldId);
            model.addRow({}, time, TOvCustomFieldRow::timeCaption(), TOvPropertyEditorKind::Time);
            model.setRowVisible(time, row.visible());
        }
    }
    showValues();
}

void TOvCustomFieldRowsCtrl::showValues()
{
    if (!m_values)
        return;
    m_grid.closeOpenEditor();
    m_showing = true;
    TOvPropertyGridModel &model = *m_grid.gridModel();
    for (const TOvCustomFieldRow &row : m_values->rows()) {
        if (row.kind == cfkDateTime) {
            model.setValue(rowName(row.fieldId), row.datePart);
            model.setValue(timeRowName(row.fieldId), row.timePart);
        } else {
            model.setValue(rowName(row.fieldId), toGrid(row.kind, row.value));
        }
    }
    m_showing = false;
}

void TOvCustomFieldRowsCtrl::readValues()
{
    m_grid.postEditor();
}

bool TOvCustomFieldRowsCtrl::focusRow(int index)
{
    if (!m_values || index < 0 || index >= m_values->rowCount())
        return false;
    m_grid.setFocus(Qt::OtherFocusReason);
    return m_grid.editRow(rowName(m_values->row(index).fieldId));
}

bool TOvCustomFieldRowsCtrl::canClearCurrent() const
{
    const QString name = m_grid.currentRowName();
    return indexOfRow(name) >= 0 && !m_grid.gridModel()->value(name).isNull();
}

void TOvCustomFieldRowsCtrl::clearCurrent()
{
    const QString name = m_grid.currentRowName();
    const int index = indexOfRow(name);
    if (index < 0)
        return;
    // The open editor would write its value back when it closes.
    m_grid.closeOpenEditor();
    const TOvCustomFieldRow &row = m_values->row(index);
    TOvPropertyGridModel &model = *m_grid.gridModel();
    model.setValue(rowName(row.fieldId), QVariant());
    if (row.kind == cfkDateTime)
        model.setValue(timeRowName(row.fieldId), QVariant());
}
