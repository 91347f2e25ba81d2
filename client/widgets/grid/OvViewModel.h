#pragma once

#include "widgets/grid/OvGridColumn.h"
#include "widgets/grid/OvGridTypes.h"

#include <QAbstractItemModel>
#include <QList>

// What an item of the grid's and the tree list's models is.
enum class TOvRowKind
{
    Data,
    Group,
    GroupFooter
};

// Roles beyond Qt's that the views and exports read.
namespace OvRoles {
enum : int
{
    RowKind = Qt::UserRole + 1, // TOvRowKind as int
    Key,                        // the row's key value
    Value,                      // the cell's stored value
    CellKind,                   // TOvCellKind as int
    Preview,                    // the row's preview text (any column)
    Fetched,                    // whether the row is read (asking for it reads nothing)
    CellStyle,                  // TOvCellStyle
    Level,                      // nesting depth: 0 for top-level items
    ColumnName,                 // the column's name
    ExportText                  // the text for exports (no eliding, no pictures)
};
}

// The part the grid's and the tree's models share: the column definitions and how a value
// turns into what a cell shows.
class TOvViewModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit TOvViewModel(const QList<TOvGridColumn> &columns, QObject *parent = nullptr);

    const QList<TOvGridColumn> &columns() const { return m_columns; }
    // Column definitions changed in place (captions, kinds); a changed count resets the model.
    virtual void columnsChanged();

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Whether the item is a data row / its key; invalid keys for group and footer rows.
    TOvRowKind rowKind(const QModelIndex &index) const;
    QVariant keyOf(const QModelIndex &index) const { return index.data(OvRoles::Key); }

protected:
    // A data cell's role from its stored value; text is the display text after the hooks.
    QVariant cellRole(const TOvGridColumn &column, const QVariant &value, const QString &text,
                      int role) const;
    // The column's own text of a value (before any hook).
    static QString columnText(const TOvGridColumn &column, const QVariant &value);

private:
    const QList<TOvGridColumn> &m_columns;
    int m_columnCount = 0;
};
