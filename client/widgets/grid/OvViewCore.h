#pragma once

#include "widgets/grid/OvGridColumn.h"
#include "widgets/grid/OvGridTypes.h"
#include "widgets/grid/OvViewModel.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;
class QMimeData;
class QPainter;
class QPrinter;
class QSettings;
class QWidget;
class TOvCellDelegate;
class TOvFooterBar;
class TOvHeaderView;
class TOvItemView;
struct TOvExportTable;

// What the grid and the tree list share: the inner view with its header, delegate and footer,
// the column definitions, auto width and best fit, the preview line, the footer texts, hit
// tests, the per-column layout keys, export and print. The two widgets own one each and pass
// its signals on.
class TOvViewCore : public QObject
{
    Q_OBJECT
public:
    using TSummaryTextHook =
        std::function<QString(const TOvGridSummary &item, const QVariant &value, const QString &text)>;

    explicit TOvViewCore(QWidget *owner);
    ~TOvViewCore() override;

    QWidget *owner() const { return m_owner; }
    TOvItemView *view() const { return m_view; }
    TOvHeaderView *header() const { return m_header; }
    TOvFooterBar *footer() const { return m_footer; }
    TOvViewModel *model() const { return m_model; }
    void setModel(TOvViewModel *model);

    // ---- Columns
    QList<TOvGridColumn> columns;
    int logicalOf(const QString &name) const;
    // Re-reads the definitions into model and header after columns changed.
    void columnsReset(const QList<TOvGridColumn> &newColumns);
    void addColumn(const TOvGridColumn &column);
    void updateColumn(const TOvGridColumn &column);
    void removeColumn(const QString &name);
    QStringList columnNames() const;
    QString columnOfField(const QString &fieldName) const;
    void setColumnVisible(const QString &name, bool visible);
    bool isColumnVisible(const QString &name) const;
    void setColumnWidth(const QString &name, int width);
    int columnWidth(const QString &name) const;
    void setColumnCaption(const QString &name, const QString &caption);
    int columnIndex(const QString &name) const;
    void moveColumn(const QString &name, int visualIndex);
    // Columns shown in the header: visible and not taken out (grouped columns of the grid).
    void setTakenOut(const QSet<QString> &names);
    const QSet<QString> &takenOut() const { return m_takenOut; }
    void applyVisibility();
    // The visible columns' names in visual order.
    QStringList shownColumns() const;

    // Extra width of the first shown column, where group rows indent their rows.
    void setTreeExtra(int pixels);
    int extraFor(int logical) const;
    int sectionWidthFor(int logical) const;
    // Gives every shown section its column's width (plus the indent of the first).
    void applyWidths();

    // ---- Options
    void setAutoWidth(bool on);
    bool autoWidth() const { return m_autoWidth; }
    void fitAutoWidth(int fixedLogical = -1);
    void bestFit();
    void bestFitColumn(int logical);
    void setMultiSelect(bool on);
    bool multiSelect() const;
    void showColumnChooser();
    bool headerMenuEnabled = true;
    // The built-in header menu, filled for the column (empty for the header's free area).
    void fillHeaderMenu(QMenu &menu, const QString &columnName);
    // Extra entries of the header menu that only the grid offers.
    std::function<void(QMenu &menu, const QString &columnName)> extendHeaderMenu;

    // ---- Sorting and filtering, as the header shows them
    QList<TOvColumnSort> sort;
    QSet<QString> filteredColumns;
    bool filterButtons = false;
    Qt::SortOrder sortOrderOf(const QString &name, int *index = nullptr) const;

    // ---- Preview line
    QString previewField;
    bool previewVisible = false;
    int previewMaxLines = 20;
    bool previewRich = true;
    bool previewShown() const { return previewVisible && !previewField.isEmpty(); }
    void setPreviewVisible(bool on);
    // The height the preview adds under a data row (0 when none is shown).
    int previewHeight(const QModelIndex &index) const;
    void paintPreview(QPainter &painter, const QRect &rect, const QModelIndex &index, bool selected) const;
    void clearPreviewCache();

    // ---- Footer
    QList<TOvGridSummary> footerItems;
    QVariantList footerValues; // one per footer item
    TSummaryTextHook summaryHook;
    void setFooterVisible(bool on);
    bool footerVisible() const;
    QString footerText(const QString &columnName) const;
    QString summaryText(const TOvGridSummary &item, const QVariant &value) const;
    // Field aggregated by a summary item.
    QString summaryField(const TOvGridSummary &item) const;

    // ---- Update bracket
    int updateDepth = 0;
    void beginUpdate();
    // True when the outermost bracket closed.
    bool endUpdate();

    // ---- Hit tests and rows
    TOvHitInfo hitTest(const QPoint &ownerPos) const;
    TOvHitInfo hitTestViewport(const QPoint &viewportPos) const;
    // Data rows among the selected ones, in view order.
    QModelIndexList selectedDataRows() const;

    // ---- Layout keys of the columns: prefix + "/" + name with Width, Visible, Index, and the
    // sort keys (the grid adds GroupIndex).
    void saveColumns(QSettings &settings, const QString &prefix) const;
    void restoreColumns(QSettings &settings, const QString &prefix);

    // ---- Export and print
    TOvExportTable exportTable() const;
    bool exportToXlsx(const QString &fileName, QString *error) const;
    bool exportToHtml(const QString &fileName, QString *error) const;
    void print(QPrinter &printer) const;
    void printPreview(QWidget *parent) const;

Q_SIGNALS:
    void doubleClicked(const TOvHitInfo &hit);
    void keyPressed(QKeyEvent *event);
    void mousePressed(QMouseEvent *event, const TOvHitInfo &hit);
    void columnsChanged();
    void previewVisibleChanged(bool visible);
    void dragStarting(QMimeData *mime);
    void dragMoving(QDragMoveEvent *event, const TOvHitInfo &hit);
    void dropped(QDropEvent *event, const TOvHitInfo &hit);
    void hyperlinkClicked(const QString &columnName, const QVariant &value);
    void checkBoxClicked(const QString &columnName, const QVariant &key);
    void contextMenuRequested(const QPoint &globalPos, const TOvHitInfo &hit);
    void headerContextMenuRequested(const QPoint &globalPos, const QString &columnName);
    // A header click that asks to sort by the column (with the keyboard modifiers of the click).
    void sortClicked(const QString &columnName, Qt::KeyboardModifiers modifiers);
    // The header menu's sort entries.
    void sortRequested(const QString &columnName, int order); // -1 = clear this column
    void filterButtonClicked(const QString &columnName, const QRect &globalRect);
    void footerVisibilityChanged(bool visible);
    // The view painted its rows.
    void viewPainted();

private:
    void connectHeader();
    // The width the preview text of the row is laid out in: the shown columns less the indent.
    int previewWidth(const QModelIndex &index) const;
    void sectionResized(int logical, int oldSize, int newSize);

    QWidget *m_owner;
    TOvItemView *m_view;
    TOvHeaderView *m_header;
    TOvFooterBar *m_footer;
    TOvCellDelegate *m_delegate;
    QPointer<TOvViewModel> m_model;
    QSet<QString> m_takenOut;
    bool m_autoWidth = false;
    bool m_fitting = false;
    int m_treeExtra = 0;
    struct TPreviewCache;
    std::unique_ptr<TPreviewCache> m_previews; // laid-out previews by row key and width
};
