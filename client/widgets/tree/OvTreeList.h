#pragma once

#include "widgets/grid/OvCoreWidget.h"
#include "widgets/tree/OvTreeSource.h"

#include <QVariant>

#include <functional>
#include <memory>

class QAbstractItemModel;
class QPrinter;
class QSettings;
class QTreeView;

// What a refresh keeps of the tree: focus, selection, expanded nodes, scroll position.
struct TOvTreeViewState
{
    QVariant focusedKey;
    QVariantList selectedKeys;
    QVariantList expandedKeys;
    QVariant topKey;
};

// The tree list: a read-only tree over a TOvTreeSource whose children are read when a node is
// first expanded. Columns, cells, footer, preview line, layout and export as in the grid.
class TOvTreeList : public TOvCoreWidget
{
    Q_OBJECT
public:
    explicit TOvTreeList(QWidget *parent = nullptr);
    ~TOvTreeList() override;

    // ---- Data
    void setSource(TOvTreeSource *source); // not owned; nullptr detaches
    TOvTreeSource *source() const;
    QAbstractItemModel *model() const;
    QTreeView *view() const;
    // Reads the top level again (after the owner changed the source's query).
    void reload();

    // ---- Columns (as in the grid)
    void setColumns(const QList<TOvGridColumn> &columns);
    void addColumn(const TOvGridColumn &column);
    void updateColumn(const TOvGridColumn &column);
    void removeColumn(const QString &name);
    bool hasColumn(const QString &name) const;
    TOvGridColumn column(const QString &name) const;
    void setColumnCaption(const QString &name, const QString &caption);

    // ---- Options
    void bestFitColumn(const QString &name);
    void setDragEnabled(bool on);
    void setDropEnabled(bool on);

    // ---- Sorting of siblings (in memory: children lists are read whole)
    void setSortColumns(const QList<TOvColumnSort> &sort) override;
    // Sibling order: negative when a comes first. Without a hook, the sorted columns compare
    // (text case-insensitively), else the source's order is kept.
    using TCompareHook = std::function<int(const TOvTreeSource::TRow &a, const TOvTreeSource::TRow &b,
                                           const QList<TOvColumnSort> &sort)>;
    void setCompareHook(TCompareHook hook);

    // ---- Expanding
    void expandAll(); // reads every branch
    void collapseAll();
    void expandKey(const QVariant &key);
    void collapseKey(const QVariant &key);
    bool isExpanded(const QVariant &key) const;
    // Keys of every expanded node, in tree order.
    QVariantList expandedKeys() const;
    // Collapses all, then expands these (and the branches on the way).
    void setExpandedKeys(const QVariantList &keys);

    // ---- Footer and preview
    void setFooterSummaries(const QList<TOvGridSummary> &items);
    void refreshSummaries();
    QString footerText(const QString &columnName) const;
    void setPreviewField(const QString &fieldName);

    // ---- Hooks
    using TCellStyleHook =
        std::function<void(const TOvTreeSource::TRow &row, const TOvGridColumn &column, TOvCellStyle &style)>;
    void setCellStyleHook(TCellStyleHook hook);
    using TDisplayTextHook =
        std::function<QString(const TOvTreeSource::TRow &row, const TOvGridColumn &column,
                              const QVariant &value, const QString &text)>;
    void setDisplayTextHook(TDisplayTextHook hook);
    // The picture before a node's first column (groups open or closed, tasks).
    using TNodeIconHook = std::function<QIcon(const TOvTreeSource::TRow &row, bool expanded)>;
    void setNodeIconHook(TNodeIconHook hook);
    using TSummaryTextHook =
        std::function<QString(const TOvGridSummary &item, const QVariant &value, const QString &text)>;
    void setSummaryTextHook(TSummaryTextHook hook);

    // ---- Nodes, focus and selection
    // The row of a node that has been read; empty when it has not.
    TOvTreeSource::TRow row(const QVariant &key) const;
    QVariant value(const QVariant &key, const QString &fieldName) const;
    QVariant focusedKey() const override;
    QVariant focusedValue(const QString &fieldName) const;
    QVariant parentKey(const QVariant &key) const;
    // Reads the branches down to the node, expands them, focuses and shows it.
    bool locateKey(const QVariant &key, bool select = false);
    QVariantList selectedKeys() const override;
    bool isKeySelected(const QVariant &key) const;
    void selectKeys(const QVariantList &keys);
    void clearSelection();
    // The sibling offset places away under the same parent in the shown order; invalid when none.
    QVariant siblingKey(const QVariant &key, int offset) const;
    // The keys of the children read so far.
    QVariantList childKeys(const QVariant &parentKey) const;
    TOvTreeViewState saveViewState() const;
    void restoreViewState(const TOvTreeViewState &state);
    // Repaints every node (after a change of what the style hook answers).
    void repaintNodes();

    // ---- Hit tests
    TOvHitInfo hitTest(const QPoint &pos) const override;

    // ---- Layout: section treeName ("ColumnAutoWidth", "Preview") and treeName + "/" + column
    // name per column ("Width", "Visible", "SortIndex", "SortOrder", "Index").
    void saveLayout(QSettings &settings, const QString &treeName) const;
    void restoreLayout(QSettings &settings, const QString &treeName);

Q_SIGNALS:
    // Only when the focused key really changed.
    void focusedKeyChanged(const QVariant &key);
    void selectionChanged();
    void sortChanged();
    void expandedChanged(const QVariant &key, bool expanded);

protected:
    // Export and print take every node: the branches not read yet are read first.
    void prepareOutput() override;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};
