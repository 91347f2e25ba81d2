#pragma once

#include "widgets/grid/OvCoreWidget.h"
#include "widgets/grid/OvRowSource.h"

#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class QAbstractItemModel;
class QPrinter;
class QSettings;
class QTreeView;
class TOvGridModel;
class TOvGridTreeView;
class TOvGridFooter;
class TOvGroupByBox;
class TOvFilterBox;

// What a refresh keeps of the view: focus, selection, scroll position, expanded groups.
struct TOvGridViewState
{
    QVariant focusedKey;
    QVariantList selectedKeys;
    int topRow = 0;
    QStringList expandedGroups;
};

// The data grid: a read-only table over a TOvRowSource, reading rows only as they are shown.
// Sorting, column header filters, footer and group sums and grouping are questions to the
// source. Group rows, a preview line of a note under each row, several selected rows, check,
// progress, picture and hyperlink cells, a footer of sums, a box of grouped columns, a column
// chooser and best fit are the grid's own.
class TOvGridView : public TOvCoreWidget
{
    Q_OBJECT
public:
    explicit TOvGridView(QWidget *parent = nullptr);
    ~TOvGridView() override;

    // ---- Data
    // The rows; not owned (nullptr detaches). The grid follows the source's requery signals.
    void setSource(TOvRowSource *source);
    TOvRowSource *source() const;
    // The key field, by default the source's.
    QString keyFieldName() const;
    void setKeyFieldName(const QString &fieldName);
    // The item model the view shows (group rows, data rows, group footers).
    QAbstractItemModel *model() const;
    // The inner view, for focus, palettes and tests.
    QTreeView *view() const;

    // ---- Columns (addressed by name)
    void setColumns(const QList<TOvGridColumn> &columns);
    void addColumn(const TOvGridColumn &column);
    // Replaces the definition of the column with the same name, keeping its place.
    void updateColumn(const TOvGridColumn &column);
    void removeColumn(const QString &name);
    bool hasColumn(const QString &name) const;
    TOvGridColumn column(const QString &name) const;
    void setColumnCaption(const QString &name, const QString &caption);

    // ---- Options
    // Sizes one column to its caption and the rows read so far.
    void bestFitColumn(const QString &name);
    void setDragEnabled(bool on);
    void setDropEnabled(bool on);

    // ---- Sorting (applied through the source's sort order; a column's sortFieldName wins)
    void setSortColumns(const QList<TOvColumnSort> &sort) override;

    // ---- Column header filters (applied through the source's column filters)
    QList<TOvColumnFilter> columnFilters() const;
    void setColumnFilters(const QList<TOvColumnFilter> &filters);
    void clearColumnFilters();
    // A column whose header drop-down another part fills: the provider gives its entries (true
    // when it serves the column) and the handler gets the entries checked on OK (none = "all");
    // the grid then sets no filter of its own on that column.
    using TFilterListProvider =
        std::function<bool(const QString &fieldName, QList<TOvGridValueItem> &entries)>;
    using TFilterPickHandler =
        std::function<void(const QString &fieldName, const QList<TOvGridValueItem> &picked)>;
    void setOuterColumnFilter(TFilterListProvider provider, TFilterPickHandler handler);
    // The fields that another part narrows now: their headers are marked as filtered, and
    // "Clear Filter" of the header menu hands them an empty pick.
    void setOuterFilteredFields(const QStringList &fieldNames);
    QStringList outerFilteredFields() const;
    // Opens a column's header drop-down below its section (what a click on the filter button does).
    void openColumnFilter(const QString &columnName);
    // The bar above the rows that shows the filters in force and a button to clear them.
    void setFilterBoxVisible(bool on);
    bool isFilterBoxVisible() const;

    // ---- Grouping
    QStringList groupColumns() const;
    void setGroupColumns(const QStringList &names);
    void groupByColumn(const QString &name, int level = -1);
    void ungroupColumn(const QString &name);
    bool isGrouped() const;
    void expandAll();
    void collapseAll();
    void setGroupsAlwaysExpanded(bool on);
    bool groupsAlwaysExpanded() const;
    // The expanded groups, each as a text that setExpandedGroups() understands.
    QStringList expandedGroups() const;
    void setExpandedGroups(const QStringList &groups);
    void setGroupByBoxVisible(bool on);
    bool isGroupByBoxVisible() const;

    // ---- Footer and group summaries
    void setGroupFootersVisible(bool on);
    bool groupFootersVisible() const;
    void setFooterSummaries(const QList<TOvGridSummary> &items);
    void setGroupSummaries(const QList<TOvGridSummary> &items);
    QList<TOvGridSummary> groupSummaries() const;
    // Asks the source again (after a change of rows that left the result open).
    void refreshSummaries();
    // The text shown in the footer under the column; empty when none.
    QString footerText(const QString &columnName) const;

    // ---- Preview line: a note drawn under every data row across all columns
    void setPreviewField(const QString &fieldName);
    int previewMaxLines() const;
    bool previewRichText() const;

    // ---- Hooks of the controller
    // How a data cell is drawn (status colour, overdue background, bold).
    using TCellStyleHook =
        std::function<void(int sourceRow, const TOvGridColumn &column, TOvCellStyle &style)>;
    void setCellStyleHook(TCellStyleHook hook);
    // The shown text of a data cell, given the column's own text.
    using TDisplayTextHook = std::function<QString(int sourceRow, const TOvGridColumn &column,
                                                   const QVariant &value, const QString &text)>;
    void setDisplayTextHook(TDisplayTextHook hook);
    // The text of a footer or group summary, given its default text.
    using TSummaryTextHook =
        std::function<QString(const TOvGridSummary &item, const QVariant &value, const QString &text)>;
    void setSummaryTextHook(TSummaryTextHook hook);

    // ---- Rows, focus and selection
    // A field of a read row of the source.
    QVariant value(int sourceRow, const QString &fieldName) const;
    // The focused data row (-1 / invalid when a group row or nothing is focused).
    int focusedSourceRow() const;
    QVariant focusedKey() const override;
    QVariant focusedValue(const QString &fieldName) const;
    // Focuses the row with the key (expanding its group) and scrolls to it; with select set the
    // focused row becomes the only selection. False when the key is not in the result.
    bool locateKey(const QVariant &key, bool select = false);
    // Selected data rows in row order (group rows are never part of it).
    QVariantList selectedKeys() const override;
    bool isKeySelected(const QVariant &key) const;
    void selectKeys(const QVariantList &keys);
    void clearSelection();
    void selectAll();
    // The key of the data row offset rows away from key in the source's row order; invalid
    // when there is none (first row going up, last going down).
    QVariant neighbourKey(const QVariant &key, int offset) const;
    // Focuses the first data row when no row is focused.
    void focusTopRow();
    TOvGridViewState saveViewState() const;
    void restoreViewState(const TOvGridViewState &state);

    // ---- Hit tests (pos in this widget's coordinates; without it, the mouse position)
    TOvHitInfo hitTest(const QPoint &pos) const override;

    // ---- Layout: section viewName ("ColumnAutoWidth", "Footer", "GroupFooters",
    // "GroupByBox", "Preview"), viewName + "/" + column name per column ("Width",
    // "GroupIndex", "Visible", "SortIndex", "SortOrder", "Index"), and the summaries in
    // viewName + "_summary_Default" and "_summary_Footer". Restoring keeps what is missing.
    void saveLayout(QSettings &settings, const QString &viewName) const;
    void restoreLayout(QSettings &settings, const QString &viewName);

    // Export and print take every row of the result, groups expanded, visible columns.

Q_SIGNALS:
    void focusedRowChanged(const QVariant &key);
    void selectionChanged();
    // The user (or setSortColumns) changed the sort; the source has re-read its rows.
    void sortChanged();
    void groupingChanged();
    void columnFiltersChanged();

private:
    friend class TOvGridTreeView;
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};
