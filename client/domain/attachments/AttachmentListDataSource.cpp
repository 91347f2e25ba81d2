#include "domain/attachments/AttachmentListDataSource.h"

#include "domain/attachments/Attachment.h"

TAttachmentListDataSource::TAttachmentListDataSource(TAttachmentList &list, QObject *parent)
    : QAbstractTableModel(parent), m_list(list)
{
}

int TAttachmentListDataSource::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_list.visibleCount();
}

int TAttachmentListDataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TAttachmentListDataSource::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const TAttachment *a = attachmentAt(index.row());
    if (!a || index.column() < 0 || index.column() >= ColumnCount)
        return {};
    switch (index.column()) {
    case ColumnId:
        return a->id();
    case ColumnName:
        return a->displayName();
    case ColumnKind:
        return a->storedKind();
    case ColumnIcon:
        return a->icon();
    default:
        return a->note();
    }
}

bool TAttachmentListDataSource::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return false;
    TAttachment *a = attachmentAt(index.row());
    if (!a)
        return false;
    switch (index.column()) {
    case ColumnId: {
        bool ok = false;
        const qint64 id = value.toLongLong(&ok);
        if (!ok)
            return false;
        a->setId(id);
        break;
    }
    case ColumnName:
        a->setName(value.toString());
        break;
    case ColumnKind: {
        const int kind = value.toInt();
        if (kind != 1 && kind != 2)
            return false;
        a->setKindFlag(quint8(kind - 1));
        // The display name depends on the kind.
        emit dataChanged(this->index(index.row(), ColumnName), this->index(index.row(), ColumnName));
        break;
    }
    case ColumnNote:
        a->setNote(value.toString());
        break;
    default:
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TAttachmentListDataSource::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != ColumnIcon)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TAttachmentListDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const names[] = {"id", "name", "kind", "icon", "note"};
    if (section < 0 || section >= ColumnCount)
        return {};
    return QString::fromLatin1(names[section]);
}

int TAttachmentListDataSource::appendRecord()
{
    const int row = m_list.visibleCount();
    beginInsertRows({}, row, row);
    m_list.append();
    endInsertRows();
    return row;
}

void TAttachmentListDataSource::deleteRecord(int row)
{
    TAttachment *a = attachmentAt(row);
    if (!a)
        return;
    beginRemoveRows({}, row, row);
    m_list.deleteAt(m_list.indexOf(a));
    endRemoveRows();
}

TAttachment *TAttachmentListDataSource::attachmentAt(int row) const
{
    return m_list.visible(row);
}

int TAttachmentListDataSource::rowOf(const TAttachment *attachment) const
{
    return m_list.visibleIndexOf(attachment);
}

void TAttachmentListDataSource::reload()
{
    beginResetModel();
    endResetModel();
}
