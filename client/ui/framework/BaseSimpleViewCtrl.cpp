#include "ui/framework/BaseSimpleViewCtrl.h"

#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "ui/framework/BaseSimpleViewCtrlManager.h"
#include "ui/framework/OvCommandCodes.h"

#include "ui/framework/OvFrameworkLog.h"

#include <QApplication>
#include <QDebug>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTabBar>

TBaseSimpleViewCtrl::TBaseSimpleViewCtrl(QObject *parent) : QObject(parent), m_commands(*this)
{
    m_listener.onBegin = [this](TOvEventListener &) { eventsBegin(); };
    m_listener.onEvent = [this](TOvEventListener &, const TOvEvent &event) { eventReceived(event); };
    m_listener.onEnd = [this](TOvEventListener &) {
        // A failing refresh must not keep the other controllers from their delivery, nor turn
        // the poster's finished change into a failure: the user is told here.
        try {
            eventsEnd();
        } catch (const std::exception &error) {
            reportError(error);
        }
    };
    m_listener.onAttach = [this](TOvEventListener &) { listenerAttached(); };
    subscribe(OvEventCode::UserChanged);
    registerCommand(
        OvCommandCode::Print, [this](TOvCommandState &state) { actionPrintUpdate(state); },
        [this] { actionPrintExecute(); });
    registerCommand(
        OvCommandCode::PrintPreview, [this](TOvCommandState &state) { actionPrintPreviewUpdate(state); },
        [this] { actionPrintPreviewExecute(); });
    TBaseSimpleViewCtrlManager::instance().add(this);
}

TBaseSimpleViewCtrl::~TBaseSimpleViewCtrl()
{
    m_commands.unbindAll();
    TBaseSimpleViewCtrlManager::instance().remove(this);
}

void TBaseSimpleViewCtrl::setQueryRead(TFbQuery *query)
{
    m_queryRead = query;
    m_rootTaskId = -1;
    queryReadChanged();
}

TFbDatabase *TBaseSimpleViewCtrl::db() const
{
    return m_queryRead ? &m_queryRead->transaction().database() : nullptr;
}

bool TBaseSimpleViewCtrl::isConnected() const
{
    const TFbDatabase *database = db();
    return database && database->isConnected();
}

qint64 TBaseSimpleViewCtrl::rootTaskId()
{
    if (m_rootTaskId < 0 && isConnected() && m_queryRead->transaction().isActive()) {
        const QVariant id = TFbQuery::scalar(m_queryRead->transaction(),
                                             QStringLiteral("select id_root from GET_ROOTTASK_ID"));
        if (id.isValid())
            m_rootTaskId = id.toLongLong();
    }
    return m_rootTaskId;
}

void TBaseSimpleViewCtrl::registerCommand(int code, TActionPropertiesHelper::TUpdateHandler update,
                                          TActionPropertiesHelper::TExecuteHandler execute)
{
    m_commands.registerCommand(code, std::move(update), std::move(execute));
}

QAction *TBaseSimpleViewCtrl::actionPrint() const
{
    return getAction(OvCommandCode::Print);
}

void TBaseSimpleViewCtrl::setActionPrint(QAction *action)
{
    setAction(OvCommandCode::Print, action);
}

QAction *TBaseSimpleViewCtrl::actionPrintPreview() const
{
    return getAction(OvCommandCode::PrintPreview);
}

void TBaseSimpleViewCtrl::setActionPrintPreview(QAction *action)
{
    setAction(OvCommandCode::PrintPreview, action);
}

bool TBaseSimpleViewCtrl::runAction(int code)
{
    QAction *action = getAction(code);
    if (!action)
        return false;
    m_commands.updateAction(code);
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void TBaseSimpleViewCtrl::setCurrentUserId(qint64 id)
{
    m_currentUserId = id;
    userChanged();
    scheduleActionUpdate();
}

void TBaseSimpleViewCtrl::setCaptionControl(QLabel *label)
{
    m_captionControl = label;
    updateCaption();
}

void TBaseSimpleViewCtrl::setCaptionText(const QString &text)
{
    m_captionText = text;
    updateCaption();
}

void TBaseSimpleViewCtrl::setDockPanel(QDockWidget *panel)
{
    QObject::disconnect(m_dockConnection);
    m_dockPanel = panel;
    if (panel) {
        m_dockConnection = connect(panel, &QDockWidget::visibilityChanged, this, [this](bool visible) {
            if (!visible)
                return;
            try {
                dockPanelActivated();
            } catch (const std::exception &error) {
                reportError(error);
            }
        });
    }
}

void TBaseSimpleViewCtrl::setTaskID(qint64 id)
{
    if (id == m_taskId)
        return;
    beforeTaskChanged();
    const qint64 root = rootTaskId();
    m_taskId = (root > 0 && id == root) ? -1 : id;
    qCDebug(lcOvFramework).noquote() << QStringLiteral("Set TaskID=%1 for %2")
                                            .arg(m_taskId)
                                            .arg(QString::fromLatin1(metaObject()->className()));
    m_dirty = true;
    refreshIfDirty();
    scheduleActionUpdate();
}

void TBaseSimpleViewCtrl::onEventCode(int code, TEventCodeHandler handler)
{
    m_codeHandlers.insert(code, std::move(handler));
}

bool TBaseSimpleViewCtrl::executeSQLBatch()
{
    if (!m_queryWrite || m_sqlBatch.isEmpty())
        return false;
    TFbTransaction &transaction = m_queryWrite->transaction();
    const bool ownTransaction = !transaction.isActive();
    const qsizetype total = m_sqlBatch.size();
    const bool busy = total >= BusyMessageThreshold;
    const auto progress = [](qsizetype done, qsizetype all) {
        return QStringLiteral("Processing request to database server(%1 %)")
            .arg(qRound(100.0 * double(done) / double(all)));
    };
    // The list is copied: a statement's error handler may touch the batch.
    const QStringList statements = m_sqlBatch;
    if (ownTransaction)
        transaction.start();
    if (busy)
        dialogs().showBusy(progress(0, total));
    try {
        for (qsizetype i = 0; i < total; ++i) {
            m_queryWrite->execute(statements.at(i));
            if (busy && (i + 1) % BusyMessageStep == 0)
                dialogs().updateBusy(progress(i + 1, total));
        }
        m_queryWrite->close();
        if (ownTransaction)
            transaction.commit();
    } catch (...) {
        if (ownTransaction)
            transaction.forceRollback();
        if (busy)
            dialogs().hideBusy();
        throw;
    }
    if (busy)
        dialogs().hideBusy();
    return true;
}

TOvDialogs &TBaseSimpleViewCtrl::dialogs() const
{
    return m_dialogs ? *m_dialogs : TBaseSimpleViewCtrlManager::instance().dialogs();
}

void TBaseSimpleViewCtrl::reportError(const std::exception &error) const
{
    if (dynamic_cast<const TOvSilentAbort *>(&error))
        return;
    if (const auto *ovError = dynamic_cast<const TOvError *>(&error))
        dialogs().error(ovError->message());
    else
        dialogs().error(QString::fromLocal8Bit(error.what()));
}

void TBaseSimpleViewCtrl::scheduleActionUpdate() const
{
    TBaseSimpleViewCtrlManager::instance().scheduleActionUpdate();
}

bool TBaseSimpleViewCtrl::isDockPanelShowing(const QDockWidget *panel)
{
    if (!panel)
        return true;
    if (!panel->isVisible() || panel->isFloating())
        return false;
    // Tabbed panels: only the current tab shows. The main window's tab bars carry the address
    // of each tab's panel as its data.
    const auto *window = qobject_cast<const QMainWindow *>(panel->parentWidget());
    if (!window || window->tabifiedDockWidgets(const_cast<QDockWidget *>(panel)).isEmpty())
        return true;
    const auto key = quintptr(panel);
    for (const QTabBar *bar : window->findChildren<QTabBar *>(Qt::FindDirectChildrenOnly)) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabData(i).value<quintptr>() == key)
                return i == bar->currentIndex();
        }
    }
    return true;
}

QString TBaseSimpleViewCtrl::sectionName() const
{
    return QStringLiteral("Section_") + QString::fromLatin1(metaObject()->className());
}

void TBaseSimpleViewCtrl::updateCaption()
{
    if (m_captionControl)
        m_captionControl->setText(m_captionText);
}

void TBaseSimpleViewCtrl::eventsBegin()
{
    m_received.clear();
    m_eventSeen = false;
}

void TBaseSimpleViewCtrl::eventReceived(const TOvEvent &event)
{
    if (!m_eventSeen && wantsEvent(event)) {
        m_eventSeen = true;
        if (m_taskDepended && event.code == OvEventCode::TaskFocusSettled)
            setTaskID(event.value);
    }
    m_received.insert(event.code);
}

void TBaseSimpleViewCtrl::eventsEnd()
{
    if (m_eventSeen)
        invalidate();
    // Handlers may replace themselves: walk a copy.
    const QHash<int, TEventCodeHandler> handlers = m_codeHandlers;
    for (auto it = handlers.cbegin(); it != handlers.cend(); ++it) {
        if (m_received.contains(it.key()) && it.value())
            it.value()(*this);
    }
}

void TBaseSimpleViewCtrl::invalidate()
{
    m_dirty = true;
    refreshIfDirty();
}

bool TBaseSimpleViewCtrl::wantsFocusedTaskEvent(const TOvEvent &event) const
{
    if (!TBaseSimpleViewCtrl::wantsEvent(event))
        return false;
    if (event.code == OvEventCode::TaskChanged)
        return event.value == taskID() || event.value <= 0;
    if (event.code == OvEventCode::TaskFocusSettled)
        return event.value != taskID();
    return true;
}

bool TBaseSimpleViewCtrl::wantsEvent(const TOvEvent &event) const
{
    return m_subscribed.contains(event.code);
}

void TBaseSimpleViewCtrl::dockPanelActivated()
{
    if (m_dirty && isViewVisible())
        refreshIfDirty();
}

bool TBaseSimpleViewCtrl::isActive() const
{
    return m_activePageIndex == m_currentPageIndex || (m_activePageIndex < 0 && isConnected());
}

void TBaseSimpleViewCtrl::loadTaskCaption(qint64 taskId)
{
    if (taskId < 0) {
        m_editable = false;
        setCaptionText(QString());
        return;
    }
    if (!isConnected())
        return;
    TFbQuery query(m_queryRead->transaction());
    query.prepare(
        QStringLiteral("select task_type,name,task_number,(select result from SP_CHECK_EDITABLE(tasks.id,") +
        QString::number(m_currentUserId) + QStringLiteral(")) from tasks where id=:id"));
    query.setParam(QStringLiteral("id"), taskId);
    query.execute();
    if (!query.next()) {
        // The task is gone: its old caption would name another task.
        m_editable = false;
        setCaptionText(QString());
        return;
    }
    const QString name = query.value(1).toString();
    if (query.isNull(2) || query.value(0).toInt() == 1)
        setCaptionText(QStringLiteral(" Task group: '%1'").arg(name));
    else
        setCaptionText(QStringLiteral(" Task: #%1 - '%2'").arg(query.value(2).toLongLong()).arg(name));
    m_editable = query.value(3).toInt() == 1;
}

void TBaseSimpleViewCtrl::refreshIfDirty()
{
    if (!m_dirty || !isViewVisible())
        return;
    loadTaskCaption(m_taskId);
    afterTaskChanged();
    m_dirty = false;
}

void TBaseSimpleViewCtrl::pageChanged(int index)
{
    m_currentPageIndex = index;
}

void TBaseSimpleViewCtrl::print()
{
    if (!m_printLink)
        return;
    QPrinter printer;
    printer.setDocName(m_printLink->title());
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() == QDialog::Accepted)
        m_printLink->print(printer);
}

void TBaseSimpleViewCtrl::printPreview()
{
    if (!m_printLink)
        return;
    QPrinter printer;
    printer.setDocName(m_printLink->title());
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(m_printLink->title());
    // Big enough to read a page: most of the screen the program is on.
    if (const QScreen *screen = dialog.screen())
        dialog.resize(screen->availableGeometry().size() * 4 / 5);
    QPointer<TOvPrintLink> link = m_printLink;
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [link](QPrinter *target) {
        if (link && target)
            link->print(*target);
    });
    dialog.exec();
}

void TBaseSimpleViewCtrl::actionPrintExecute()
{
    print();
}

void TBaseSimpleViewCtrl::actionPrintUpdate(TOvCommandState &state)
{
    state.enabled = m_printLink != nullptr;
}

void TBaseSimpleViewCtrl::actionPrintPreviewExecute()
{
    printPreview();
}

void TBaseSimpleViewCtrl::actionPrintPreviewUpdate(TOvCommandState &state)
{
    state.enabled = m_printLink != nullptr;
}
