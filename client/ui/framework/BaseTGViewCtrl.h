#pragma once

#include "ui/framework/BaseViewCtrl.h"
#include "widgets/grid/OvGridTypes.h"

#include <functional>
#include <memory>

class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class TCalendarViewCtrlHelper;
class TGridViewCtrlHelper;
class TOvGridView;
class TOvTreeList;
class TTreeViewCtrlHelper;
struct TOvCellStyle;
struct TOvGridColumn;

// A dataset controller with a widget: grid, tree list or scheduler through their adapters,
// keyboard, double click, drag and drop, manual ordering, footer options, export and print.
class TOvBaseTGViewCtrl : public TOvBaseViewCtrl
{
    Q_OBJECT

public:
    explicit TOvBaseTGViewCtrl(QObject *parent = nullptr);
    ~TOvBaseTGViewCtrl() override;

    // Adapters, each created on first use.
    TGridViewCtrlHelper &gridHelper();
    TTreeViewCtrlHelper &treeHelper();
    TCalendarViewCtrlHelper &calendarHelper();
    // The attached grid / tree list, or null.
    TOvGridView *grid() const;
    TOvTreeList *tree() const;

    // Attaching a widget routes its events here and sets its key field; a tree list also keeps
    // the selection across refreshes.
    void attachGrid(TOvGridView *grid);
    void attachTree(TOvTreeList *tree, const QVariant &rootValue = {});
    void attachScheduler(QWidget *scheduler);

    // The tree column bound to the field (case-insensitive); empty when none.
    QString locateColumnByField(const QString &fieldName) const;

    // Event code posted for both rows after a manual reorder; 0 posts nothing.
    int reorderEventCode() const { return m_reorderEventCode; }
    void setReorderEventCode(int code) { m_reorderEventCode = code; }
    bool saveLayoutEnabled() const { return m_saveLayout; }
    void setSaveLayoutEnabled(bool on) { m_saveLayout = on; }
    bool refreshedOnce() const { return m_refreshedOnce; }

    // Opens the exported file; the desktop's handler unless replaced (tests).
    void setFileOpener(std::function<bool(const QString &file)> opener) { m_fileOpener = std::move(opener); }

    TBaseViewCtrlHelper *dataController() const override;

    // Virtual operations -----------------------------------------------------------------------
    virtual void widgetAttached() {}
    // A column of the attached widget was shown, hidden, sorted, grouped or filtered by.
    virtual void viewColumnsChanged() {}
    // Swaps the manual order ("follow") of two records; true when it was written.
    virtual bool swapOrder(qint64 a, qint64 b);
    virtual void keyDown(QKeyEvent *event);
    virtual void dragOver(QDragMoveEvent *event, const TOvHitInfo &hit);
    virtual void dragDrop(QDropEvent *event, const TOvHitInfo &hit);
    // Puts the selected ids (the focused one included) into the drag's data.
    virtual void startDrag(QMimeData *mime);
    virtual void mouseDown(QMouseEvent *event, const TOvHitInfo &hit);
    virtual void mouseMove(QMouseEvent *event) { Q_UNUSED(event); }
    virtual void checkBoxCellClicked(const QString &columnName) { Q_UNUSED(columnName); }
    virtual void hyperlinkClicked(const QString &columnName, const QVariant &value);
    // Sibling order of a tree (negative when a comes first), used once useCompareValues() was
    // called; until then the tree orders by its sorted columns.
    virtual int compareValues(const QVariantList &a, const QVariantList &b, const QList<TOvColumnSort> &sort)
    {
        Q_UNUSED(a);
        Q_UNUSED(b);
        Q_UNUSED(sort);
        return 0;
    }
    // Hands the attached tree's sibling order to compareValues().
    void useCompareValues();
    // The shown text of a cell, given the column's own text.
    virtual QString getDisplayText(const TOvGridColumn &column, const QVariant &value, const QString &text);
    // Runs before the grid fetches its footer summaries.
    virtual void afterSummary() {}
    virtual void customDrawTreeCell(const QVariantList &row, const TOvGridColumn &column,
                                    TOvCellStyle &style);
    virtual void customDrawGridCell(int sourceRow, const TOvGridColumn &column, TOvCellStyle &style);
    virtual void actionExportToExcelExecute();
    virtual void actionExportToExcelUpdate(TOvCommandState &state);
    virtual void actionExportToHTMLExecute();
    virtual void actionExportToHTMLUpdate(TOvCommandState &state);
    virtual void actionMoveUpExecute();
    virtual void actionMoveUpUpdate(TOvCommandState &state);
    virtual void actionMoveDownExecute();
    virtual void actionMoveDownUpdate(TOvCommandState &state);
    virtual void actionExpandAllExecute();
    virtual void actionExpandAllUpdate(TOvCommandState &state);
    virtual void actionCollapseAllExecute();
    virtual void actionCollapseAllUpdate(TOvCommandState &state);
    virtual void actionAlwaysExpandExecute() {}
    virtual void actionAlwaysExpandUpdate(TOvCommandState &state) { state.enabled = false; }
    virtual void actionFooterExecute();
    virtual void actionFooterUpdate(TOvCommandState &state);
    virtual void actionGroupFootersExecute();
    virtual void actionGroupFootersUpdate(TOvCommandState &state);
    virtual void actionBestFitExecute();
    virtual void actionBestFitUpdate(TOvCommandState &state);
    // Edit over a record, New over empty space.
    virtual void doubleClick();

    void endRefresh() override;
    void buildWhere() override;
    void saveLayout(QSettings &file) override;
    void restoreLayout(QSettings &file) override;

    // Texts of the export dialogs.
    static QString exportDialogTitle() { return QStringLiteral("Select export file name"); }
    static QString exportFileName() { return QStringLiteral("orvan_ov_export_view"); }
    static QString exportOpenQuestion() { return QStringLiteral("Do you want to open result file?"); }

protected:
    // The adapter that has a widget, or null.
    TBaseViewCtrlHelper *attachedHelper() const;
    void dataSetAttached() override;
    // Focus moved in the widget (not during a refresh).
    void widgetFocusChanged();
    void exportView(bool excel);

private:
    friend class TGridViewCtrlHelper;
    friend class TTreeViewCtrlHelper;
    friend class TCalendarViewCtrlHelper;

    void moveFocused(int offset);
    void togglePreviewOf(TBaseViewCtrlHelper &helper);

    std::unique_ptr<TGridViewCtrlHelper> m_gridHelper;
    std::unique_ptr<TTreeViewCtrlHelper> m_treeHelper;
    std::unique_ptr<TCalendarViewCtrlHelper> m_calendarHelper;
    int m_reorderEventCode = 0;
    bool m_inFocusChange = false;
    bool m_saveLayout = true;
    bool m_refreshedOnce = false;
    std::function<bool(const QString &)> m_fileOpener;
};
