#pragma once

#include <QIdentityProxyModel>

class TAttachment;
class TAttachmentListDataSource;

// The attachment list of an item as its Attachments page shows it: columns "..." (the file's
// icon), "Type", "Name" and "Description" over the in-memory attachment list.
class TAttachmentMemData : public QIdentityProxyModel
{
    Q_OBJECT

public:
    enum TColumn
    {
        ColumnIcon = 0,
        ColumnType,
        ColumnName,
        ColumnDescription,
        ColumnCount
    };

    explicit TAttachmentMemData(TAttachmentListDataSource &source, QObject *parent = nullptr);

    TAttachment *attachmentAt(int row) const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxy) const override;
    QModelIndex mapFromSource(const QModelIndex &source) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TAttachmentListDataSource &m_source;
};
