#include "dbadmin/OvDbRegModel.h"

#include "shared/SrvProp.h"

TOvDbRegModel::TOvDbRegModel(TSrvProperties &properties, QObject *parent)
    : QAbstractTableModel(parent), m_properties(properties)
{
}

int TOvDbRegModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_properties.count();
}

int TOvDbRegModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TOvDbRegModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const TDBRegInfo &entry = m_properties.items(index.row());
    switch (index.column()) {
    case ColChecked:
        return false;
    case ColId:
        return entry.id;
    case ColName:
        return role == Qt::ToolTipRole ? TSrvProperties::connectionString(entry) : entry.name;
    case ColHost:
        return entry.host;
    case ColPath:
        return entry.path;
    case ColConnectionUrl:
        return TSrvProperties::connectionString(entry);
    case ColDeleted:
        return QStringLiteral("0");
    default:
        return {};
    }
}

QVariant TOvDbRegModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColChecked:
        return tr("Checked");
    case ColId:
        return tr("Id");
    case ColName:
        return tr("Name");
    case ColHost:
        return tr("Host");
    case ColPath:
        return tr("Path");
    case ColConnectionUrl:
        return tr("Connection Url");
    case ColDeleted:
        return tr("Deleted");
    default:
        return {};
    }
}

void TOvDbRegModel::reset()
{
    beginResetModel();
    endResetModel();
}

int TOvDbRegModel::addDatabase(const QString &name, const QString &host, const QString &path)
{
    const int row = m_properties.count();
    beginInsertRows({}, row, row);
    m_properties.addDatabase(name, host, path);
    endInsertRows();
    return row;
}

void TOvDbRegModel::setEntry(int row, const QString &name, const QString &host, const QString &path)
{
    if (row < 0 || row >= m_properties.count())
        return;
    TDBRegInfo &entry = m_properties.items(row);
    entry.name = name;
    entry.host = host;
    entry.path = path;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void TOvDbRegModel::removeEntry(int row)
{
    if (row < 0 || row >= m_properties.count())
        return;
    beginRemoveRows({}, row, row);
    m_properties.removeAt(row);
    endRemoveRows();
}
