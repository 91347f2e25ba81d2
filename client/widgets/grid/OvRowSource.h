#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// What a grid shows comes from a row source: a result set that is read forward, page by page, as
// the view scrolls. Everything that would need every row (the row count, sorting, footer sums,
// the value lists of column filters, group counts) is a question to the source, which a database
// source answers with one SQL statement and an in-memory source answers from its rows.

// One field of the rows, in result order.
struct TOvFieldInfo
{
    QString name;                                  // as the source spells it ("ID", "NAME")
    QMetaType::Type type = QMetaType::UnknownType; // the type of the values (QVariant types)
};

struct TOvSortField
{
    QString fieldName;
    Qt::SortOrder order = Qt::AscendingOrder;
    friend bool operator==(const TOvSortField &, const TOvSortField &) = default;
};

enum class TOvSummaryKind
{
    None,
    Sum,
    Min,
    Max,
    Count,
    Average
};

// One aggregate the grid asks for: kind over a field.
struct TOvSummaryRequest
{
    QString fieldName;
    TOvSummaryKind kind = TOvSummaryKind::Sum;
    friend bool operator==(const TOvSummaryRequest &, const TOvSummaryRequest &) = default;
};

// A column header filter: the rows whose field holds one of the values (or is empty when
// blanks is set). Values are compared as the source stores them; a date-part filter compares
// the date of a date-time field.
struct TOvColumnFilter
{
    QString fieldName;
    QVariantList values;
    bool blanks = false;
    bool datePart = false;
    friend bool operator==(const TOvColumnFilter &, const TOvColumnFilter &) = default;
};

// One grouping level. Groups are formed by the field's value (by its date when datePart is
// set) and ordered by orderFieldName when given (the status column groups in status order),
// else by the value itself.
struct TOvGroupField
{
    QString fieldName;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool datePart = false;
    QString orderFieldName;
    friend bool operator==(const TOvGroupField &, const TOvGroupField &) = default;
};

// One group of the innermost level: its values (one per group field, outermost first), how many
// rows it holds and the summaries asked for, in request order.
struct TOvGroupCount
{
    QVariantList values;
    int rowCount = 0;
    QVariantList summaries;
};

// The abstract row source. Row indices are positions in the current order, 0 = first row.
// Everything runs on the main thread.
class TOvRowSource : public QObject
{
    Q_OBJECT
public:
    explicit TOvRowSource(QObject *parent = nullptr) : QObject(parent) {}
    ~TOvRowSource() override = default;

    // The fields of every row, in result order.
    virtual QList<TOvFieldInfo> fields() const = 0;
    // Case-insensitive; -1 when the source has no such field.
    int fieldIndex(const QString &name) const;
    // The field that identifies a row ("ID" unless the owner says otherwise).
    virtual QString keyFieldName() const { return QStringLiteral("ID"); }

    // Whether a result set is open; a closed source has no rows and answers every question empty.
    virtual bool isOpen() const = 0;

    // The number of rows of the result, asked separately from the rows (a count query); the
    // grid sizes its scroll bar by it. May be cached until the next requery.
    virtual int rowCount() = 0;
    // Whether rowCount() and summaries() cost next to nothing (rows in memory). A database
    // source answers false: the grid then paints the rows it has read first and asks for the
    // count and the footer sums right after that paint.
    virtual bool hasCheapCounts() const { return true; }
    // The row count counted now: what the grid asks once the first rows are on screen. A source
    // that answers rowCount() with the rows read so far until it has counted gives the full
    // count here.
    virtual int exactRowCount() { return rowCount(); }
    // How many rows have been read so far (rows 0 .. fetchedCount() - 1 are available).
    virtual int fetchedCount() const = 0;
    // Reads forward until row index is available or the result ends; false when it ended first.
    virtual bool fetchUpTo(int index) = 0;
    // The value of a read row; index < fetchedCount().
    virtual QVariant value(int index, int field) const = 0;

    // The row whose key field equals key: searches the rows read so far, then reads forward.
    // -1 when it is not in the result. Sources that can ask the database where a key lies may
    // do better.
    virtual int findKey(const QVariant &key);

    // The order of the rows. Setting it re-reads the result (aboutToRequery/requeried); an empty
    // list is the source's own order.
    virtual QList<TOvSortField> sortOrder() const = 0;
    virtual void setSortOrder(const QList<TOvSortField> &order) = 0;

    // The column header filters in force, combined with AND (values of one filter with OR).
    // Setting them re-reads the result.
    virtual QList<TOvColumnFilter> columnFilters() const = 0;
    virtual void setColumnFilters(const QList<TOvColumnFilter> &filters) = 0;

    // Aggregates over every row of the current result (filters included), one per request, in
    // request order; a null QVariant where there is nothing to aggregate. Count counts the rows
    // whose field is not null.
    virtual QVariantList summaries(const QList<TOvSummaryRequest> &requests) = 0;

    // The distinct non-null values of a field over the result without the column filter of
    // that same field, in ascending order (by date when datePart is set): the value list of a
    // column filter drop-down.
    virtual QVariantList distinctValues(const QString &fieldName, bool datePart = false) = 0;

    // Grouping. When grouping is set, the source orders its rows by the group fields first
    // (then by sortOrder()), so that the rows of one group are consecutive, and groupCounts()
    // gives every innermost group in that same row order. Setting grouping re-reads the result;
    // an empty list ends grouping.
    virtual QList<TOvGroupField> grouping() const = 0;
    virtual void setGrouping(const QList<TOvGroupField> &groupFields) = 0;
    // The groups of the current grouping with their row counts and the summaries asked for.
    virtual QList<TOvGroupCount> groupCounts(const QList<TOvSummaryRequest> &requests) = 0;

Q_SIGNALS:
    // Around every re-read of the result (sort, filter, grouping, the owner's refresh); after
    // requeried() every earlier row index, count and summary is void.
    void aboutToRequery();
    void requeried();
    // Values of rows that were already read changed in place (same rows, same order).
    void rowsChanged(int first, int last);
};
