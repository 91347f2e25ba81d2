#pragma once

#include <QAbstractTableModel>

class TSrvProperties;

// The registered databases as rows of the administration grid, in list order. Read-only for the
// view; the dialog changes the list through the model.
class TOvDbRegModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn
    {
        ColChecked,       // hidden, always false
        ColId,            // hidden
        ColName,          // "Name"
        ColHost,          // hidden
        ColPath,          // hidden
        ColConnectionUrl, // "Connection Url", shown as the preview line of the row
        ColDeleted,       // hidden, always "0"
        ColumnCount
    };

    explicit TOvDbRegModel(TSrvProperties &properties, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Changes of the list, made through the model so that the grid follows them.
    void reset(); // the whole list was replaced
    int addDatabase(const QString &name, const QString &host, const QString &path); // new entry; its row
    void setEntry(int row, const QString &name, const QString &host, const QString &path);
    void removeEntry(int row);

private:
    TSrvProperties &m_properties;
};
