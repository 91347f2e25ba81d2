#pragma once

#include "widgets/grid/OvGridTypes.h"
#include "widgets/grid/OvRowSource.h"
#include "widgets/grid/OvViewModel.h"

#include <QPointer>
#include <QVector>

#include <functional>

// The grid's item model over a row source. Without grouping its top level is the source's rows
// (as many as the source counts; a row is read when it is first asked for). With grouping the
// top level holds the outer groups, whose children are inner groups or, in the innermost ones,
// the rows of the group (consecutive in the source), and a group footer row when group footers
// are shown. Groups come from the source's group counts, so building them reads no rows.
class TOvGridModel : public TOvViewModel
{
    Q_OBJECT
public:
    using TCellStyleHook =
        std::function<void(int sourceRow, const TOvGridColumn &column, TOvCellStyle &style)>;
    using TDisplayTextHook = std::function<QString(int sourceRow, const TOvGridColumn &column,
                                                   const QVariant &value, const QString &text)>;
    using TSummaryText = std::function<QString(const TOvGridSummary &item, const QVariant &value)>;

    TOvGridModel(const QList<TOvGridColumn> &columns, QObject *parent = nullptr);

    void setSource(TOvRowSource *source);
    void columnsChanged() override;
    TOvRowSource *source() const { return m_source; }
    void setKeyFieldName(const QString &name);
    QString keyFieldName() const;

    // Settings the grid keeps; a change takes effect with the next rebuild().
    QStringList groupColumns; // names of grouped columns, outermost first
    QList<TOvGridSummary> groupSummaries;
    bool groupFooters = false;
    QString previewField;
    TCellStyleHook styleHook;
    TDisplayTextHook textHook;
    TSummaryText summaryText;

    // Around the source's requery.
    void sourceAboutToRequery();
    void sourceRequeried();
    // Builds the rows again from the source without a requery (counts and groups asked again).
    void rebuild();

    // ---- Items
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The source row of a data item, -1 for others.
    int sourceRowOf(const QModelIndex &index) const;
    // The first-column item of a source row (its group path is found from the group counts).
    QModelIndex indexOfSourceRow(int sourceRow) const;
    // The number of rows the source counted (or read, until the count is asked).
    int totalRows() const { return m_total; }
    // False while the rows shown are those read before the count was asked (sources whose
    // counts cost a query); ensureCount() asks it and adds the rows.
    bool countKnown() const { return m_countKnown; }
    void ensureCount();
    bool isGrouped() const { return !m_groups.isEmpty() || !groupColumns.isEmpty(); }
    // A group item's path of values and the group item of such a path.
    QVariantList groupPath(const QModelIndex &index) const;
    QModelIndex groupIndex(const QVariantList &path) const;
    // All group items, outer ones first.
    QModelIndexList allGroups() const;
    // Reads the row if needed; false when the source has no such row.
    bool ensureRow(int sourceRow) const;
    QVariant fieldValue(int sourceRow, int field) const;
    int keyField() const { return m_keyField; }
    int fieldOf(int column) const { return m_columnFields.value(column, -1); }

Q_SIGNALS:
    // Rows were read from the source (their heights may differ from the estimate).
    void rowsFetched();

private:
    struct TSummaryPlan
    {
        TOvSummaryKind kind = TOvSummaryKind::Sum;
        int request = -1;      // the value's request, or the sum's for Average
        int countRequest = -1; // Average only
    };
    struct TAggregate
    {
        QVariant value;
        double sum = 0;
        qlonglong count = 0;
        bool hasSum = false;
    };
    struct TGroup
    {
        int parent = -1;
        int level = 0;
        int position = 0; // among the parent's children
        QVariantList values;
        int firstRow = 0;
        int rowCount = 0;
        QVector<int> children; // sub-groups (empty for innermost groups)
        QVector<TAggregate> sums;
        bool leaf = false;
    };
    enum TNode
    {
        NodeNone,
        NodeGroup,
        NodeData,
        NodeFooter
    };
    struct TNodeInfo
    {
        TNode node = NodeNone;
        int group = -1; // the group item itself, or the group holding the data/footer row
        int sourceRow = -1;
    };

    TNodeInfo nodeOf(const QModelIndex &index) const;
    int childCount(int group) const;
    bool hasFooterRow() const;
    void buildGroups();
    void resolveFields();
    QString groupText(const TGroup &group) const;
    QString summaryTextOf(int group, const TOvGridSummary &item, int itemIndex) const;
    QVariant dataRowData(int sourceRow, int column, int role) const;
    void scheduleFix() const;
    void fixRowCount();

    QPointer<TOvRowSource> m_source;
    QString m_keyFieldName;
    int m_keyField = -1;
    int m_previewField = -1;
    QVector<int> m_columnFields;
    int m_total = 0;
    QVector<TGroup> m_groups;
    QVector<int> m_top;    // top-level groups
    QVector<int> m_leaves; // innermost groups in row order
    QList<TSummaryPlan> m_plans;
    bool m_resetting = false;
    mutable bool m_fixPending = false;
    mutable bool m_fetchNoticePending = false;
    bool m_fixedOnce = false;
    bool m_countKnown = true;
};
