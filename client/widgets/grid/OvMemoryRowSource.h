#pragma once

#include "widgets/grid/OvRowSource.h"

#include <QList>
#include <QVariantList>

#include <functional>

// A row source over rows held in memory: for small lists and for tests. It answers every
// question of the grid from its rows, as a database source would with SQL.
class TOvMemoryRowSource : public TOvRowSource
{
    Q_OBJECT
public:
    using TRow = QVariantList;

    explicit TOvMemoryRowSource(const QList<TOvFieldInfo> &fields, QObject *parent = nullptr);

    void setKeyFieldName(const QString &name);
    // Replaces every row (a requery).
    void setRows(const QList<TRow> &rows);
    const QList<TRow> &rows() const { return m_all; }
    // Changes one value of a row in place, found by key; false when no such row.
    bool setValue(const QVariant &key, const QString &fieldName, const QVariant &value);
    // Opening and closing: a closed source has no rows.
    void setOpen(bool open);
    // Rows are handed out page by page like a cursor would (0 = all at once).
    void setPageSize(int rows);
    // Orders values of one field; default: nulls first, numbers, dates, then text case-insensitively.
    using TCompare = std::function<int(const QString &fieldName, const QVariant &a, const QVariant &b)>;
    void setCompare(TCompare compare);

    QList<TOvFieldInfo> fields() const override { return m_fields; }
    QString keyFieldName() const override { return m_keyField; }
    bool isOpen() const override { return m_open; }
    int rowCount() override;
    int fetchedCount() const override { return m_fetched; }
    bool fetchUpTo(int index) override;
    QVariant value(int index, int field) const override;
    QList<TOvSortField> sortOrder() const override { return m_sort; }
    void setSortOrder(const QList<TOvSortField> &order) override;
    QList<TOvColumnFilter> columnFilters() const override { return m_filters; }
    void setColumnFilters(const QList<TOvColumnFilter> &filters) override;
    QVariantList summaries(const QList<TOvSummaryRequest> &requests) override;
    QVariantList distinctValues(const QString &fieldName, bool datePart = false) override;
    QList<TOvGroupField> grouping() const override { return m_grouping; }
    void setGrouping(const QList<TOvGroupField> &groupFields) override;
    QList<TOvGroupCount> groupCounts(const QList<TOvSummaryRequest> &requests) override;

    // How often each question was asked (tests check that the grid asks instead of reading).
    int requeryCount() const { return m_requeries; }

private:
    void requery();

    QList<TOvFieldInfo> m_fields;
    QString m_keyField = QStringLiteral("ID");
    QList<TRow> m_all;
    QList<int> m_order; // indices into m_all of the current result, in result order
    QList<TOvSortField> m_sort;
    QList<TOvColumnFilter> m_filters;
    QList<TOvGroupField> m_grouping;
    TCompare m_compare;
    bool m_open = true;
    int m_pageSize = 0;
    int m_fetched = 0;
    int m_requeries = 0;
};
