#pragma once

#include <QAbstractTableModel>

class TAttachment;
class TAttachmentList;

// Shows the visible attachments of a list to a grid: column 0 id, 1 display name, 2 stored kind
// (1 link, 2 file), 3 icon bytes, 4 note. All but the icon can be edited; editing goes through
// the attachment's setters, so the entry is marked changed.
class TAttachmentListDataSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn
    {
        ColumnId = 0,
        ColumnName,
        ColumnKind,
        ColumnIcon,
        ColumnNote,
        ColumnCount
    };

    explicit TAttachmentListDataSource(TAttachmentList &list, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends a new attachment; returns its visible index (its row).
    int appendRecord();
    // Deletes the entry shown at a row, as the list's delete does.
    void deleteRecord(int row);
    // The entry shown at a row, or nullptr; the row of an entry, or -1.
    TAttachment *attachmentAt(int row) const;
    int rowOf(const TAttachment *attachment) const;
    // Call after the list was changed behind the model's back (loaded, cleared, copied).
    void reload();

private:
    TAttachmentList &m_list;
};
