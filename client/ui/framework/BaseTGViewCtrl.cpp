#include "ui/framework/BaseTGViewCtrl.h"

#include "data/OvDialogs.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "ui/framework/CalendarViewCtrlHelper.h"
#include "ui/framework/GridViewCtrlHelper.h"
#include "ui/framework/OvBaseTGViewDragObject.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/framework/TreeViewCtrlHelper.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/tree/OvTreeList.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QStandardPaths>
#include <QUrl>

TOvBaseTGViewCtrl::TOvBaseTGViewCtrl(QObject *parent) : TOvBaseViewCtrl(parent)
{
    const auto add = [this](int code, void (TOvBaseTGViewCtrl::*update)(TOvCommandState &),
                            void (TOvBaseTGViewCtrl::*execute)()) {
        registerCommand(
            code, [this, update](TOvCommandState &state) { (this->*update)(state); },
            [this, execute] { (this->*execute)(); });
    };
    add(OvCommandCode::MoveUp, &TOvBaseTGViewCtrl::actionMoveUpUpdate,
        &TOvBaseTGViewCtrl::actionMoveUpExecute);
    add(OvCommandCode::MoveDown, &TOvBaseTGViewCtrl::actionMoveDownUpdate,
        &TOvBaseTGViewCtrl::actionMoveDownExecute);
    add(OvCommandCode::ExpandAll, &TOvBaseTGViewCtrl::actionExpandAllUpdate,
        &TOvBaseTGViewCtrl::actionExpandAllExecute);
    add(OvCommandCode::CollapseAll, &TOvBaseTGViewCtrl::actionCollapseAllUpdate,
        &TOvBaseTGViewCtrl::actionCollapseAllExecute);
    add(OvCommandCode::AlwaysExpand, &TOvBaseTGViewCtrl::actionAlwaysExpandUpdate,
        &TOvBaseTGViewCtrl::actionAlwaysExpandExecute);
    add(OvCommandCode::Footer, &TOvBaseTGViewCtrl::actionFooterUpdate,
        &TOvBaseTGViewCtrl::actionFooterExecute);
    add(OvCommandCode::GroupFooters, &TOvBaseTGViewCtrl::actionGroupFootersUpdate,
        &TOvBaseTGViewCtrl::actionGroupFootersExecute);
    add(OvCommandCode::BestFit, &TOvBaseTGViewCtrl::actionBestFitUpdate,
        &TOvBaseTGViewCtrl::actionBestFitExecute);
    add(OvCommandCode::ExportToExcel, &TOvBaseTGViewCtrl::actionExportToExcelUpdate,
        &TOvBaseTGViewCtrl::actionExportToExcelExecute);
    add(OvCommandCode::ExportToHTML, &TOvBaseTGViewCtrl::actionExportToHTMLUpdate,
        &TOvBaseTGViewCtrl::actionExportToHTMLExecute);

    // Auto width and preview are the widget's own: grid codes 8 and 10, tree codes 9 and 11.
    registerCommand(
        OvCommandCode::AutoWidthGrid,
        [this](TOvCommandState &state) {
            if (m_gridHelper)
                m_gridHelper->updateAutoWidth(state);
            else
                state.enabled = false;
        },
        [this] {
            if (m_gridHelper)
                m_gridHelper->toggleAutoWidth();
        });
    registerCommand(
        OvCommandCode::AutoWidthTree,
        [this](TOvCommandState &state) {
            if (m_treeHelper)
                m_treeHelper->updateAutoWidth(state);
            else
                state.enabled = false;
        },
        [this] {
            if (m_treeHelper)
                m_treeHelper->toggleAutoWidth();
        });
    registerCommand(
        OvCommandCode::PreviewGrid,
        [this](TOvCommandState &state) {
            if (m_gridHelper) {
                m_gridHelper->updatePreview(state);
            } else {
                state.enabled = false;
                state.visible = false;
            }
        },
        [this] {
            if (m_gridHelper)
                togglePreviewOf(*m_gridHelper);
        });
    registerCommand(
        OvCommandCode::PreviewTree,
        [this](TOvCommandState &state) {
            if (m_treeHelper) {
                m_treeHelper->updatePreview(state);
            } else {
                state.enabled = false;
                state.visible = false;
            }
        },
        [this] {
            if (m_treeHelper)
                togglePreviewOf(*m_treeHelper);
        });
}

TOvBaseTGViewCtrl::~TOvBaseTGViewCtrl()
{
    // The adapters disconnect from their widgets while the controller still exists.
    m_gridHelper.reset();
    m_treeHelper.reset();
    m_calendarHelper.reset();
}

TGridViewCtrlHelper &TOvBaseTGViewCtrl::gridHelper()
{
    if (!m_gridHelper)
        m_gridHelper = std::make_unique<TGridViewCtrlHelper>(*this);
    return *m_gridHelper;
}

TTreeViewCtrlHelper &TOvBaseTGViewCtrl::treeHelper()
{
    if (!m_treeHelper)
        m_treeHelper = std::make_unique<TTreeViewCtrlHelper>(*this);
    return *m_treeHelper;
}

TCalendarViewCtrlHelper &TOvBaseTGViewCtrl::calendarHelper()
{
    if (!m_calendarHelper)
        m_calendarHelper = std::make_unique<TCalendarViewCtrlHelper>(*this);
    return *m_calendarHelper;
}

QString TOvBaseTGViewCtrl::locateColumnByField(const QString &fieldName) const
{
    const TOvTreeList *list = tree();
    return list ? list->columnOfField(fieldName) : QString();
}

TOvGridView *TOvBaseTGViewCtrl::grid() const
{
    return m_gridHelper ? m_gridHelper->grid() : nullptr;
}

TOvTreeList *TOvBaseTGViewCtrl::tree() const
{
    return m_treeHelper ? m_treeHelper->tree() : nullptr;
}

void TOvBaseTGViewCtrl::attachGrid(TOvGridView *grid)
{
    gridHelper().setGrid(grid);
    widgetAttached();
    scheduleActionUpdate();
}

void TOvBaseTGViewCtrl::attachTree(TOvTreeList *tree, const QVariant &rootValue)
{
    treeHelper().setRootValue(rootValue);
    treeHelper().setTree(tree);
    setKeepSelection(true);
    widgetAttached();
    scheduleActionUpdate();
}

void TOvBaseTGViewCtrl::attachScheduler(QWidget *scheduler)
{
    calendarHelper().setScheduler(scheduler);
    widgetAttached();
    scheduleActionUpdate();
}

TBaseViewCtrlHelper *TOvBaseTGViewCtrl::attachedHelper() const
{
    if (m_gridHelper && m_gridHelper->hasWidget())
        return m_gridHelper.get();
    if (m_treeHelper && m_treeHelper->hasWidget())
        return m_treeHelper.get();
    if (m_calendarHelper && m_calendarHelper->hasWidget())
        return m_calendarHelper.get();
    return nullptr;
}

void TOvBaseTGViewCtrl::dataSetAttached()
{
    if (TOvQueryDataSet *set = dataSet())
        set->setBeforeSummariesHook([this] { afterSummary(); });
    if (TOvGridView *view = grid())
        view->setSource(dataSet());
}

void TOvBaseTGViewCtrl::useCompareValues()
{
    if (TOvTreeList *list = tree()) {
        list->setCompareHook([this](const TOvTreeSource::TRow &a, const TOvTreeSource::TRow &b,
                                    const QList<TOvColumnSort> &sort) { return compareValues(a, b, sort); });
    }
}

TBaseViewCtrlHelper *TOvBaseTGViewCtrl::dataController() const
{
    return attachedHelper();
}

void TOvBaseTGViewCtrl::widgetFocusChanged()
{
    // A refresh tells about a moved focus itself when it ends.
    if (refreshing() || m_inFocusChange)
        return;
    m_inFocusChange = true;
    struct TReset
    {
        bool &flag;
        ~TReset() { flag = false; }
    } reset{m_inFocusChange};
    focusedChanged();
}

void TOvBaseTGViewCtrl::togglePreviewOf(TBaseViewCtrlHelper &helper)
{
    TOvCommandState before;
    helper.updatePreview(before);
    helper.togglePreview();
    TOvCommandState after;
    helper.updatePreview(after);
    // The note column is read only while the preview shows: fetch it now.
    if (!before.checked && after.checked && m_refreshedOnce)
        refresh();
}

bool TOvBaseTGViewCtrl::swapOrder(qint64 a, qint64 b)
{
    if (a <= 0 || b <= 0 || a == b)
        return false;
    TFbQuery *read = queryRead();
    TFbTransaction *transaction =
        read ? &read->transaction() : (dataSet() ? &dataSet()->transaction() : nullptr);
    if (!transaction || queryData().table().isEmpty())
        return false;
    const QString select =
        QStringLiteral("select follow from ") + queryData().table() + QStringLiteral(" where id=:id");
    const QVariant followA = TFbQuery::scalar(*transaction, select, {{QStringLiteral("id"), a}});
    const QVariant followB = TFbQuery::scalar(*transaction, select, {{QStringLiteral("id"), b}});
    bool okA = false;
    bool okB = false;
    const qint64 valueA = followA.toLongLong(&okA);
    const qint64 valueB = followB.toLongLong(&okB);
    if (!followA.isValid() || !followB.isValid() || !okA || !okB)
        return false;
    const QString update = QStringLiteral("update %1 set follow=%2 where id=%3");
    sqlBatch().clear();
    sqlBatch().append(update.arg(queryData().table()).arg(valueB).arg(a));
    sqlBatch().append(update.arg(queryData().table()).arg(valueA).arg(b));
    if (!executeSQLBatch())
        return false;
    TOvEventManager *bus = eventManager();
    if (m_reorderEventCode != 0 && bus) {
        TOvEventBatch batch(*bus);
        bus->post(quint8(m_reorderEventCode), a);
        bus->post(quint8(m_reorderEventCode), b);
    } else {
        // Nobody is told: show the new order here at least.
        refresh(a);
    }
    clearGridSelection();
    locate(a);
    return true;
}

void TOvBaseTGViewCtrl::moveFocused(int offset)
{
    TBaseViewCtrlHelper *helper = dataController();
    const qint64 focused = focusedID();
    if (!helper || focused <= 0)
        return;
    const qint64 neighbour = helper->neighbourId(focused, offset);
    if (neighbour > 0)
        swapOrder(focused, neighbour);
}

void TOvBaseTGViewCtrl::keyDown(QKeyEvent *event)
{
    if (!event || (event->modifiers() & Qt::ShiftModifier))
        return;
    int code = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        code = OvCommandCode::Edit;
    else if (event->key() == Qt::Key_Delete)
        code = OvCommandCode::Delete;
    if (code != 0 && runAction(code))
        event->accept();
}

void TOvBaseTGViewCtrl::dragOver(QDragMoveEvent *event, const TOvHitInfo &hit)
{
    Q_UNUSED(event);
    Q_UNUSED(hit);
}

void TOvBaseTGViewCtrl::dragDrop(QDropEvent *event, const TOvHitInfo &hit)
{
    Q_UNUSED(event);
    Q_UNUSED(hit);
}

void TOvBaseTGViewCtrl::startDrag(QMimeData *mime)
{
    if (!mime)
        return;
    collectSelection(true);
    TOvBaseTGViewDragObject::write(*mime, selection());
}

void TOvBaseTGViewCtrl::mouseDown(QMouseEvent *event, const TOvHitInfo &hit)
{
    Q_UNUSED(event);
    Q_UNUSED(hit);
    if (TBaseViewCtrlHelper *helper = attachedHelper())
        helper->mouseDown();
}

void TOvBaseTGViewCtrl::hyperlinkClicked(const QString &columnName, const QVariant &value)
{
    Q_UNUSED(columnName);
    Q_UNUSED(value);
}

QString TOvBaseTGViewCtrl::getDisplayText(const TOvGridColumn &column, const QVariant &value,
                                          const QString &text)
{
    Q_UNUSED(column);
    Q_UNUSED(value);
    return text;
}

void TOvBaseTGViewCtrl::customDrawTreeCell(const QVariantList &row, const TOvGridColumn &column,
                                           TOvCellStyle &style)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    Q_UNUSED(style);
}

void TOvBaseTGViewCtrl::customDrawGridCell(int sourceRow, const TOvGridColumn &column, TOvCellStyle &style)
{
    Q_UNUSED(sourceRow);
    Q_UNUSED(column);
    Q_UNUSED(style);
}

void TOvBaseTGViewCtrl::exportView(bool excel)
{
    TBaseViewCtrlHelper *helper = attachedHelper();
    if (!helper)
        return;
    // Proposed in the folder of the last export, at first in the documents (or home) folder.
    static QString lastFolder;
    if (lastFolder.isEmpty()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        lastFolder = !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
    }
    const QString proposed =
        lastFolder.isEmpty() ? exportFileName() : QDir(lastFolder).filePath(exportFileName());
    const QString fileName = dialogs().saveFileName(exportDialogTitle(), proposed,
                                                    excel ? QStringLiteral("Excel Files (*.xlsx)")
                                                          : QStringLiteral("HTML Files (*.html)"),
                                                    excel ? QStringLiteral("xlsx") : QStringLiteral("html"));
    if (fileName.isEmpty())
        return;
    lastFolder = QFileInfo(fileName).absolutePath();
    QString error;
    dialogs().showBusy(QStringLiteral("Exporting the view..."));
    bool written = false;
    try {
        written = excel ? helper->exportToExcel(fileName, &error) : helper->exportToHTML(fileName, &error);
    } catch (...) {
        dialogs().hideBusy();
        throw;
    }
    dialogs().hideBusy();
    if (!written) {
        dialogs().error(QStringLiteral("The view could not be exported to \"%1\".\n%2").arg(fileName, error));
        return;
    }
    if (!dialogs().confirm(exportOpenQuestion()))
        return;
    if (m_fileOpener)
        m_fileOpener(fileName);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void TOvBaseTGViewCtrl::actionExportToExcelExecute()
{
    exportView(true);
}

void TOvBaseTGViewCtrl::actionExportToExcelUpdate(TOvCommandState &state)
{
    state.enabled = attachedHelper() != nullptr;
}

void TOvBaseTGViewCtrl::actionExportToHTMLExecute()
{
    exportView(false);
}

void TOvBaseTGViewCtrl::actionExportToHTMLUpdate(TOvCommandState &state)
{
    state.enabled = attachedHelper() != nullptr;
}

void TOvBaseTGViewCtrl::actionMoveUpExecute()
{
    moveFocused(-1);
}

void TOvBaseTGViewCtrl::actionMoveUpUpdate(TOvCommandState &state)
{
    const TBaseViewCtrlHelper *helper = dataController();
    const qint64 focused = focusedID();
    state.enabled =
        dataSet() && queryWrite() && helper && focused > 0 && helper->neighbourId(focused, -1) > 0;
}

void TOvBaseTGViewCtrl::actionMoveDownExecute()
{
    moveFocused(1);
}

void TOvBaseTGViewCtrl::actionMoveDownUpdate(TOvCommandState &state)
{
    const TBaseViewCtrlHelper *helper = dataController();
    const qint64 focused = focusedID();
    state.enabled = dataSet() && queryWrite() && helper && focused > 0 && helper->neighbourId(focused, 1) > 0;
}

void TOvBaseTGViewCtrl::actionExpandAllExecute()
{
    if (TBaseViewCtrlHelper *helper = attachedHelper())
        helper->expandAll();
}

void TOvBaseTGViewCtrl::actionExpandAllUpdate(TOvCommandState &state)
{
    if (TBaseViewCtrlHelper *helper = attachedHelper())
        helper->updateExpandAll(state);
    else
        state.enabled = false;
}

void TOvBaseTGViewCtrl::actionCollapseAllExecute()
{
    if (TBaseViewCtrlHelper *helper = attachedHelper())
        helper->collapseAll();
}

void TOvBaseTGViewCtrl::actionCollapseAllUpdate(TOvCommandState &state)
{
    actionExpandAllUpdate(state);
}

void TOvBaseTGViewCtrl::actionFooterExecute()
{
    if (grid())
        m_gridHelper->toggleFooter();
    else if (tree())
        m_treeHelper->toggleFooter();
}

void TOvBaseTGViewCtrl::actionFooterUpdate(TOvCommandState &state)
{
    if (grid())
        m_gridHelper->updateFooter(state);
    else if (tree())
        m_treeHelper->updateFooter(state);
    else
        state.enabled = false;
}

void TOvBaseTGViewCtrl::actionGroupFootersExecute()
{
    if (grid())
        m_gridHelper->toggleGroupFooters();
}

void TOvBaseTGViewCtrl::actionGroupFootersUpdate(TOvCommandState &state)
{
    if (grid())
        m_gridHelper->updateGroupFooters(state);
    else
        state.enabled = false;
}

void TOvBaseTGViewCtrl::actionBestFitExecute()
{
    if (grid())
        m_gridHelper->bestFit();
    else if (tree())
        m_treeHelper->bestFit();
}

void TOvBaseTGViewCtrl::actionBestFitUpdate(TOvCommandState &state)
{
    state.enabled = grid() || tree();
}

void TOvBaseTGViewCtrl::doubleClick()
{
    TBaseViewCtrlHelper *helper = attachedHelper();
    if (!helper)
        return;
    if (helper->isOverRecord()) {
        if (getAction(OvCommandCode::Edit))
            runAction(OvCommandCode::Edit);
    } else if (helper->isOverEmptyArea()) {
        if (getAction(OvCommandCode::New))
            runAction(OvCommandCode::New);
    }
}

void TOvBaseTGViewCtrl::buildWhere()
{
    if (TBaseViewCtrlHelper *helper = attachedHelper())
        helper->buildOrderBy();
    TOvBaseViewCtrl::buildWhere();
}

void TOvBaseTGViewCtrl::endRefresh()
{
    if (tree() && dataSet() && dataSet()->isOpen())
        m_treeHelper->refresh();
    TOvBaseViewCtrl::endRefresh();
    m_refreshedOnce = true;
}

void TOvBaseTGViewCtrl::saveLayout(QSettings &file)
{
    if (!m_saveLayout)
        return;
    if (grid())
        m_gridHelper->saveLayout(file);
    if (tree())
        m_treeHelper->saveLayout(file);
}

void TOvBaseTGViewCtrl::restoreLayout(QSettings &file)
{
    if (!m_saveLayout)
        return;
    if (grid())
        m_gridHelper->restoreLayout(file);
    if (tree())
        m_treeHelper->restoreLayout(file);
}
