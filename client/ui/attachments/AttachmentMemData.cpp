#include "ui/attachments/AttachmentMemData.h"

#include "domain/attachments/Attachment.h"
#include "domain/attachments/AttachmentListDataSource.h"

#include <QIcon>
#include <QPixmap>

namespace {
int sourceColumn(int column)
{
    switch (column) {
    case TAttachmentMemData::ColumnIcon:
        return TAttachmentListDataSource::ColumnIcon;
    case TAttachmentMemData::ColumnType:
        return TAttachmentListDataSource::ColumnKind;
    case TAttachmentMemData::ColumnName:
        return TAttachmentListDataSource::ColumnName;
    case TAttachmentMemData::ColumnDescription:
        return TAttachmentListDataSource::ColumnNote;
    default:
        return -1;
    }
}

int proxyColumn(int column)
{
    for (int c = 0; c < TAttachmentMemData::ColumnCount; ++c)
        if (sourceColumn(c) == column)
            return c;
    return -1;
}
} // namespace

TAttachmentMemData::TAttachmentMemData(TAttachmentListDataSource &source, QObject *parent)
    : QIdentityProxyModel(parent), m_source(source)
{
    setSourceModel(&source);
}

TAttachment *TAttachmentMemData::attachmentAt(int row) const
{
    return m_source.attachmentAt(row);
}

int TAttachmentMemData::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QModelIndex TAttachmentMemData::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex TAttachmentMemData::mapToSource(const QModelIndex &proxy) const
{
    if (!proxy.isValid())
        return {};
    return m_source.index(proxy.row(), sourceColumn(proxy.column()));
}

QModelIndex TAttachmentMemData::mapFromSource(const QModelIndex &source) const
{
    if (!source.isValid())
        return {};
    const int column = proxyColumn(source.column());
    return column < 0 ? QModelIndex() : createIndex(source.row(), column);
}

QVariant TAttachmentMemData::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TAttachment *a = attachmentAt(index.row());
    if (!a)
        return {};
    if (index.column() == ColumnIcon) {
        if (role != Qt::DecorationRole)
            return {};
        QPixmap pixmap;
        if (!a->icon().isEmpty() && pixmap.loadFromData(a->icon()))
            return QIcon(pixmap);
        return QIcon::fromTheme(a->isFile() ? QStringLiteral("text-x-generic") : QStringLiteral("text-html"));
    }
    if (index.column() == ColumnType) {
        if (role != Qt::DisplayRole)
            return {};
        return a->isFile() ? tr("File") : tr("Link");
    }
    if (role == Qt::DisplayRole && index.column() == ColumnName)
        return a->displayName();
    return QIdentityProxyModel::data(index, role);
}

QVariant TAttachmentMemData::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColumnIcon:
        return QStringLiteral("...");
    case ColumnType:
        return tr("Type");
    case ColumnName:
        return tr("Name");
    case ColumnDescription:
        return tr("Description");
    default:
        return {};
    }
}

Qt::ItemFlags TAttachmentMemData::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
