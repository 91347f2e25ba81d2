#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

// A check list of an editor: rows with a checked flag and text columns. Each row knows the
// record it stands for (id) and, when it is stored, the row that links it (linkId), so that a
// save writes only what changed. Column 0 is the check column, then one column per text.
class TTableCheckData : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct TRow
    {
        qint64 id = 0;
        QVariant linkId; // invalid: no stored link
        bool checked = false;
        QStringList texts;
        bool isNew = false;   // not stored yet
        bool renamed = false; // texts[0] changed since it was read
        bool deleted = false; // hidden, deleted at the next save
    };

    explicit TTableCheckData(QObject *parent = nullptr);

    void setHeaders(const QString &checkHeader, const QStringList &textHeaders);
    void clear();
    // Rows from a select with the columns id, name and the link id (null for none); every row is
    // checked when checkAll is true, else when it has a link.
    void loadFromQuery(class TFbTransaction &transaction, const QString &sql, int checkMode);
    static constexpr int CheckLinked = 0;
    static constexpr int CheckAll = 1;
    static constexpr int CheckNone = 2;

    void appendRow(const TRow &row);
    // Deleting a stored row marks and hides it; an unsaved one is removed.
    void deleteRow(int visibleRow);
    void renameRow(int visibleRow, const QString &name);
    void setAllChecked(bool checked);
    // The rows become unstored links (a copy of a record links nothing yet).
    void forgetLinks();
    void setChecked(int visibleRow, bool checked);

    // All rows, hidden ones included.
    const QList<TRow> &rows() const { return m_rows; }
    QList<TRow> &rows() { return m_rows; }
    // Rows as shown (deleted ones left out).
    int visibleCount() const;
    const TRow &visibleRow(int row) const { return m_rows.at(m_visible.at(row)); }
    int visibleIndexOf(qint64 id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A change by the user (checking, adding, renaming, deleting).
    void changed();

private:
    void rebuildVisible();

    QString m_checkHeader;
    QStringList m_textHeaders;
    QList<TRow> m_rows;
    QList<int> m_visible;
};
