#include "widgets/grid/OvViewModel.h"

#include "widgets/grid/OvValueFormat.h"

TOvViewModel::TOvViewModel(const QList<TOvGridColumn> &columns, QObject *parent)
    : QAbstractItemModel(parent), m_columns(columns), m_columnCount(int(columns.size()))
{
}

void TOvViewModel::columnsChanged()
{
    if (m_columnCount != m_columns.size()) {
        beginResetModel();
        m_columnCount = int(m_columns.size());
        endResetModel();
        return;
    }
    if (m_columnCount > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columnCount - 1);
}

int TOvViewModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent);
    return m_columnCount;
}

QVariant TOvViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columnCount)
        return {};
    const TOvGridColumn &column = m_columns[section];
    switch (role) {
    case Qt::DisplayRole:
        return column.caption;
    case Qt::TextAlignmentRole:
        return int(column.headerAlignment);
    case OvRoles::ColumnName:
        return column.name;
    default:
        return {};
    }
}

Qt::ItemFlags TOvViewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (rowKind(index) == TOvRowKind::Data)
        f |= Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    return f;
}

TOvRowKind TOvViewModel::rowKind(const QModelIndex &index) const
{
    return TOvRowKind(index.data(OvRoles::RowKind).toInt());
}

QString TOvViewModel::columnText(const TOvGridColumn &column, const QVariant &value)
{
    if (column.kind == TOvCellKind::Picture || column.kind == TOvCellKind::Check)
        return {};
    if (column.kind == TOvCellKind::ImageCombo) {
        for (const TOvGridValueItem &item : column.valueList) {
            if (OvValues::compare(item.value, value) == 0)
                return item.text;
        }
    }
    if (column.displayText)
        return column.displayText(value);
    return OvValues::defaultText(value);
}

QVariant TOvViewModel::cellRole(const TOvGridColumn &column, const QVariant &value, const QString &text,
                                int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::ToolTipRole:
        return column.kind == TOvCellKind::Hyperlink ? value.toString() : QVariant();
    case Qt::DecorationRole:
        if (column.kind == TOvCellKind::ImageCombo) {
            for (const TOvGridValueItem &item : column.valueList) {
                if (OvValues::compare(item.value, value) == 0)
                    return item.icon;
            }
            return {};
        }
        if (column.picture)
            return column.picture(value);
        return {};
    case Qt::CheckStateRole:
        if (column.kind != TOvCellKind::Check)
            return {};
        return (value.toInt() == 1 || value.toBool()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int(column.alignment);
    case OvRoles::Value:
        return value;
    case OvRoles::CellKind:
        return int(column.kind);
    case OvRoles::ColumnName:
        return column.name;
    case OvRoles::ExportText:
        if (column.kind == TOvCellKind::Check || column.kind == TOvCellKind::Picture)
            return column.textOf(value);
        return text;
    default:
        return {};
    }
}
