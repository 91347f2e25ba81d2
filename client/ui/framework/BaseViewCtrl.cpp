#include "ui/framework/BaseViewCtrl.h"

#include "data/OvDialogs.h"
#include "domain/filter/OvFilter.h"
#include "ui/framework/BaseViewCtrlHelper.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/framework/OvQueryDataSet.h"

#include "fb/FbDatabase.h"
#include "fb/FbTransaction.h"

#include "ui/framework/OvFrameworkLog.h"
#include <QCoreApplication>

#include <QDebug>
#include <QLocale>

namespace {
QString &programTimeFormat()
{
    static QString format;
    return format;
}
} // namespace

TOvBaseViewCtrl::TOvBaseViewCtrl(QObject *parent) : TBaseSimpleViewCtrl(parent)
{
    registerCommand(
        OvCommandCode::New, [this](TOvCommandState &state) { actionNewUpdate(state); },
        [this] { actionNewExecute(); });
    registerCommand(
        OvCommandCode::Edit, [this](TOvCommandState &state) { actionEditUpdate(state); },
        [this] { actionEditExecute(); });
    registerCommand(
        OvCommandCode::Delete, [this](TOvCommandState &state) { actionDeleteUpdate(state); },
        [this] { actionDeleteExecute(); });
    registerCommand(
        OvCommandCode::Refresh, [this](TOvCommandState &state) { actionRefreshUpdate(state); },
        [this] { actionRefreshExecute(); });
    registerCommand(
        OvCommandCode::Duplicate, [this](TOvCommandState &state) { actionDuplicateUpdate(state); },
        [this] { actionDuplicateExecute(); });
}

TOvBaseViewCtrl::~TOvBaseViewCtrl() = default;

QString TOvBaseViewCtrl::timeFormat()
{
    const QString &format = programTimeFormat();
    return format.isEmpty() ? QLocale::system().timeFormat(QLocale::ShortFormat) : format;
}

void TOvBaseViewCtrl::setTimeFormat(const QString &format)
{
    programTimeFormat() = format;
}

void TOvBaseViewCtrl::setDataSet(TOvQueryDataSet *dataSet)
{
    m_dataSet = dataSet;
    if (!dataSet) {
        dataSetAttached();
        return;
    }
    const QString date = QLocale::system().dateFormat(QLocale::ShortFormat);
    const QString time = timeFormat();
    dataSet->setDisplayFormats(date + QLatin1Char(' ') + time, date, time);
    dataSet->setKeyFieldName(keyFieldName());
    dataSet->setOrderByMapper(
        [this](const QString &field) { return queryData().processOrderByFieldName(field); });
    // A new sort from the grid is a refresh of the controller, which keeps the focus.
    dataSet->setSortRequestHandler([this](const QList<TOvSortField> &) {
        if (!canRefresh() || refreshing())
            return false;
        refresh();
        return true;
    });
    dataSetAttached();
}

TSQLQueryData &TOvBaseViewCtrl::queryData()
{
    if (!m_queryData)
        m_queryData = std::make_unique<TSQLQueryData>();
    return *m_queryData;
}

bool TOvBaseViewCtrl::focusedIsRoot()
{
    const qint64 focused = focusedID();
    if (focused <= 0)
        return false;
    const qint64 root = rootTaskId();
    return root > 0 && focused == root;
}

void TOvBaseViewCtrl::refresh(qint64 focusId)
{
    if (focusId > 0)
        m_focusAfterRefresh = focusId;
    const bool connected = isConnected() || (m_dataSet && m_dataSet->transaction().database().isConnected());
    if (!canRefresh() || !connected) {
        m_refreshPending = true;
        return;
    }
    beginRefresh();
    try {
        executeRefresh();
    } catch (...) {
        // The widget and the event batch are restored before the error goes on.
        try {
            endRefresh();
        } catch (...) {
        }
        throw;
    }
    m_refreshPending = false;
    endRefresh();
}

void TOvBaseViewCtrl::refreshIfPending()
{
    if (m_refreshPending && canRefresh())
        refresh();
}

QVariant TOvBaseViewCtrl::focusedValue(const QString &fieldName)
{
    const TBaseViewCtrlHelper *helper = dataController();
    if (!helper || focusedID() <= 0)
        return {};
    return helper->focusedValue(fieldName);
}

void TOvBaseViewCtrl::collectSelection(bool includeFocused)
{
    m_selection.clear();
    if (const TBaseViewCtrlHelper *helper = dataController())
        m_selection = helper->selectedIds();
    if (includeFocused) {
        const qint64 focused = focusedID();
        if (focused > 0 && !m_selection.contains(focused))
            m_selection.append(focused);
    }
}

void TOvBaseViewCtrl::selectRecords(const QList<qint64> &ids)
{
    if (TBaseViewCtrlHelper *helper = dataController())
        helper->selectIds(ids);
}

bool TOvBaseViewCtrl::hasSelectedRows() const
{
    const TBaseViewCtrlHelper *helper = dataController();
    return helper && helper->selectedCount() > 0;
}

bool TOvBaseViewCtrl::isSelected(qint64 id) const
{
    const TBaseViewCtrlHelper *helper = dataController();
    return helper && helper->isSelected(id);
}

void TOvBaseViewCtrl::clearGridSelection()
{
    if (TBaseViewCtrlHelper *helper = dataController())
        helper->clearSelection();
}

qint64 TOvBaseViewCtrl::focusedID() const
{
    const TBaseViewCtrlHelper *helper = dataController();
    return helper ? helper->focusedId() : -1;
}

void TOvBaseViewCtrl::locate(qint64 id)
{
    // A record beyond the first page needs the whole count in the widget first.
    if (m_dataSet && id > 0)
        m_dataSet->ensureRowCountFor(QVariant(id));
    if (TBaseViewCtrlHelper *helper = dataController())
        helper->locate(id, helper->selectedCount() <= 1);
}

void TOvBaseViewCtrl::buildDeleteSQL(const QList<qint64> &ids)
{
    for (const qint64 id : ids) {
        sqlBatch().append(QStringLiteral("delete from ") + queryData().table() + QStringLiteral(" where ") +
                          keyFieldName() + QLatin1Char('=') + QString::number(id));
    }
}

void TOvBaseViewCtrl::focusedChanged()
{
    m_focusBroadcaster.params().setValue(QStringLiteral("id"), QString::number(focusedID()));
    m_focusBroadcaster.broadcast();
    scheduleActionUpdate();
}

void TOvBaseViewCtrl::beginRefresh()
{
    if (!m_dataSet)
        return;
    m_refreshing = true;
    if (TOvEventManager *bus = eventManager())
        m_refreshBatch = std::make_unique<TOvEventBatch>(*bus);
    m_focusedBeforeRefresh = focusedID();
    TBaseViewCtrlHelper *helper = dataController();
    m_severalSelected = helper && helper->selectedCount() > 1;
    if (helper && !m_keepSelection)
        helper->saveState();
    if (helper)
        helper->beginUpdate();
    if (m_keepSelection)
        collectSelection(false);
    m_dataSet->disableControls();
}

void TOvBaseViewCtrl::executeRefresh()
{
    if (!m_dataSet)
        return;
    qCDebug(lcOvFramework).noquote() << QStringLiteral("Refresh View: \"%1\" \"%2\" \"%3\"")
                                            .arg(QString::fromLatin1(metaObject()->className()), objectName(),
                                                 m_dataSet->objectName());
    m_dataSet->close();
    buildWhere();
    m_dataSet->setSelectSQL(dataSetSelect().text(), queryData().orderBy());
    qCDebug(lcOvFramework).noquote() << QStringLiteral("SQL: %1").arg(m_dataSet->statementText());
    m_dataSet->open();
}

void TOvBaseViewCtrl::buildWhere()
{
    queryData().whereItems().setValue(QStringLiteral("Filter"),
                                      m_filterManager ? m_filterManager->getWhere() : QString());
}

TSQLQueryData TOvBaseViewCtrl::dataSetSelect()
{
    // The dataset keeps the order apart, so that it can ask its questions without it.
    TSQLQueryData select = queryData();
    select.setOrderBy(QString());
    return select;
}

void TOvBaseViewCtrl::endRefresh()
{
    const qint64 before = m_focusedBeforeRefresh;
    if (m_dataSet) {
        m_dataSet->enableControls();
        if (TBaseViewCtrlHelper *helper = dataController()) {
            helper->endUpdate();
            if (m_keepSelection) {
                selectRecords(m_selection);
                if (m_focusAfterRefresh > 0)
                    locate(m_focusAfterRefresh);
            } else {
                if (before > 0)
                    m_dataSet->ensureRowCountFor(QVariant(before));
                helper->restoreState();
                if (m_focusAfterRefresh > 0)
                    locate(m_focusAfterRefresh);
                if (m_focusAfterRefresh <= 0 || focusedID() != m_focusAfterRefresh)
                    helper->focusTopRow();
                if (!m_severalSelected && helper->selectedCount() > 1) {
                    const qint64 focused = focusedID();
                    helper->clearSelection();
                    if (focused > 0)
                        helper->selectIds({focused});
                }
            }
        }
    }
    m_focusAfterRefresh = -1;
    // Events raised meanwhile are delivered now, once.
    std::unique_ptr<TOvEventBatch> batch = std::move(m_refreshBatch);
    batch.reset();
    if (m_filterManager && m_filterManager->isModified())
        m_filterManager->apply();
    if (focusedID() != before)
        focusedChanged();
    m_refreshing = false;
    scheduleActionUpdate();
}

bool TOvBaseViewCtrl::editRecord(qint64 &id, bool duplicate)
{
    const qint64 root = id > 0 ? rootTaskId() : -1;
    if (root > 0 && id == root)
        return false;
    if (TOvEventManager *bus = eventManager()) {
        TOvEventBatch batch(*bus);
        bus->post(OvEventCode::RecordOpening, id);
    }
    std::unique_ptr<TOvRecordEditor> editor = createEditor();
    if (!editor)
        return false;
    prepareEditor(*editor);
    editor->setEventManager(eventManager());
    if (duplicate)
        editor->loadCopy(id);
    else
        editor->loadRecord(id);
    if (duplicate || editor->recordId() == id) {
        if (editor->execEditor()) {
            id = editor->recordId();
            return true;
        }
        return false;
    }
    // The record could not be opened (gone, or locked): show what is there now.
    if (id != 0)
        refresh();
    return false;
}

QString TOvBaseViewCtrl::deleteConfirmationText() const
{
    return QStringLiteral("Do you really want to delete selected records(%1)?").arg(m_selection.size());
}

void TOvBaseViewCtrl::actionNewExecute()
{
    qint64 id = 0;
    if (editRecord(id, false)) {
        clearGridSelection();
        locate(id);
    }
}

void TOvBaseViewCtrl::actionNewUpdate(TOvCommandState &state)
{
    // Nothing is created while the root task, which stands for "no item", is focused.
    state.enabled = m_dataSet && !focusedIsRoot();
}

void TOvBaseViewCtrl::actionEditExecute()
{
    qint64 id = focusedID();
    if (id <= 0)
        return;
    if (editRecord(id, false)) {
        clearGridSelection();
        if (m_dataSet)
            m_dataSet->ensureRowCountFor(QVariant(id));
        if (TBaseViewCtrlHelper *helper = dataController())
            helper->locate(id, true);
    }
}

void TOvBaseViewCtrl::actionEditUpdate(TOvCommandState &state)
{
    state.enabled = m_dataSet && focusedID() > 0 && !focusedIsRoot();
}

void TOvBaseViewCtrl::actionDeleteExecute()
{
    collectSelection(true);
    beforeDelete();
    if (m_selection.isEmpty())
        return;
    if (!dialogs().confirm(deleteConfirmationText()))
        return;
    const QList<qint64> ids = m_selection;
    sqlBatch().clear();
    buildDeleteSQL(ids);
    QCoreApplication::processEvents();
    if (!executeSQLBatch())
        return;
    if (TOvEventManager *bus = eventManager()) {
        TOvEventBatch batch(*bus);
        for (const qint64 id : ids)
            bus->post(quint8(deletedEventCode()), id);
    }
}

void TOvBaseViewCtrl::actionDeleteUpdate(TOvCommandState &state)
{
    state.enabled = m_dataSet && (focusedID() > 0 || hasSelectedRows()) && !focusedIsRoot();
}

void TOvBaseViewCtrl::actionRefreshExecute()
{
    refresh();
}

void TOvBaseViewCtrl::actionRefreshUpdate(TOvCommandState &state)
{
    state.enabled = m_dataSet != nullptr;
}

void TOvBaseViewCtrl::actionDuplicateExecute()
{
    qint64 id = focusedID();
    if (id <= 0)
        return;
    if (editRecord(id, true)) {
        clearGridSelection();
        locate(id);
    }
}

void TOvBaseViewCtrl::actionDuplicateUpdate(TOvCommandState &state)
{
    actionEditUpdate(state);
}

bool TOvBaseViewCtrl::canRefresh() const
{
    return (activePageIndex() < 0 || activePageIndex() == currentPageIndex()) && !m_suspended &&
           isViewVisible();
}

void TOvBaseViewCtrl::getSelection(QList<qint64> &ids)
{
    collectSelection(true);
    ids = m_selection;
}

void TOvBaseViewCtrl::invalidate()
{
    refresh();
}

void TOvBaseViewCtrl::afterTaskChanged()
{
    refreshIfPending();
}

void TOvBaseViewCtrl::dockPanelActivated()
{
    TBaseSimpleViewCtrl::dockPanelActivated();
    refreshIfPending();
}

void TOvBaseViewCtrl::pageChanged(int index)
{
    TBaseSimpleViewCtrl::pageChanged(index);
    refreshIfPending();
}
