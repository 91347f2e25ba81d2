#include "ui/panels/OvNotifyEventsCtrl.h"

#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"

#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QLocale>
#include <QSettings>

namespace {
constexpr int RowIdRole = Qt::UserRole;
constexpr int TaskIdRole = Qt::UserRole + 1;
} // namespace

TOvNotifyEventsCtrl::TOvNotifyEventsCtrl(QObject *parent) : TBaseSimpleViewCtrl(parent)
{
    setObjectName(QStringLiteral("NotifyEventsCtrl"));
    subscribe(OvEventCode::TaskFocusSettled);
    subscribe(OvEventCode::NewNotifications);
    subscribe(OvEventCode::TaskChanged);
    auto guarded = [this](std::function<void()> run) {
        return [this, run] {
            try {
                run();
            } catch (const std::exception &error) {
                reportError(error);
            }
        };
    };
    const auto hasList = [this](TOvCommandState &state) { state.enabled = m_list != nullptr; };
    registerCommand(
        CommandShowUnreadOnly,
        [this](TOvCommandState &state) {
            state.enabled = m_list != nullptr;
            state.checked = m_rows.showUnreadOnly();
        },
        guarded([this] { setShowUnreadOnly(!m_rows.showUnreadOnly()); }));
    registerCommand(
        CommandMarkAsRead, [this](TOvCommandState &state) { state.enabled = focusedRowId() > 0; },
        guarded([this] { markAsRead(); }));
    registerCommand(CommandMarkAllAsRead, hasList, guarded([this] { markAllAsRead(); }));
    registerCommand(
        CommandShowDescription,
        [this](TOvCommandState &state) {
            state.enabled = m_list != nullptr;
            state.checked = m_showDescription;
        },
        guarded([this] { setShowDescription(!m_showDescription); }));
    registerCommand(
        CommandLinkToTask,
        [this](TOvCommandState &state) {
            state.enabled = m_list != nullptr;
            state.checked = m_rows.linkToTask();
        },
        guarded([this] { setLinkToTask(!m_rows.linkToTask()); }));
    registerCommand(
        CommandEditTask,
        [this](TOvCommandState &state) {
            state.enabled = m_editTask && focusedTaskId() > 0 && m_list->selectedItems().size() <= 1;
        },
        guarded([this] { editTask(); }));
    registerCommand(
        CommandFindTask,
        [this](TOvCommandState &state) {
            state.enabled =
                !m_rows.linkToTask() && focusedTaskId() > 0 && m_list->selectedItems().size() <= 1;
        },
        guarded([this] { findTask(); }));
    registerCommand(
        CommandCheckNow, [this](TOvCommandState &state) { state.enabled = bool(m_checkNow); },
        guarded([this] {
            if (m_checkNow)
                m_checkNow();
            m_mustRead = true;
            refreshIfDirty();
        }));
}

QTreeWidget *TOvNotifyEventsCtrl::createContent(QWidget *host)
{
    m_list = new QTreeWidget(host);
    m_list->setObjectName(QStringLiteral("tvNotifications"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({tr("Notification"), tr("Task"), tr("Parent task"), tr("Author"), tr("Date")});
    m_list->setColumnWidth(0, 240);
    m_list->setColumnWidth(1, 150);
    m_list->setColumnWidth(2, 120);
    m_list->setColumnWidth(3, 110);
    m_list->header()->setStretchLastSection(true);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { scheduleActionUpdate(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { scheduleActionUpdate(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        runAction(QApplication::keyboardModifiers() & Qt::ControlModifier ? CommandFindTask
                                                                          : CommandEditTask);
    });
    return m_list;
}

void TOvNotifyEventsCtrl::setShowDescription(bool on)
{
    m_showDescription = on;
    loadRows();
}

void TOvNotifyEventsCtrl::setShowUnreadOnly(bool on)
{
    m_rows.setShowUnreadOnly(on);
    m_mustRead = true;
    refreshIfDirty();
}

void TOvNotifyEventsCtrl::setLinkToTask(bool on)
{
    m_rows.setLinkToTask(on);
    m_mustRead = true;
    refreshIfDirty();
}

qint64 TOvNotifyEventsCtrl::focusedRowId() const
{
    const QTreeWidgetItem *item = m_list ? m_list->currentItem() : nullptr;
    return item ? item->data(0, RowIdRole).toLongLong() : -1;
}

qint64 TOvNotifyEventsCtrl::focusedTaskId() const
{
    const QTreeWidgetItem *item = m_list ? m_list->currentItem() : nullptr;
    return item ? item->data(0, TaskIdRole).toLongLong() : -1;
}

bool TOvNotifyEventsCtrl::wantsEvent(const TOvEvent &event) const
{
    return TBaseSimpleViewCtrl::wantsEvent(event);
}

void TOvNotifyEventsCtrl::eventReceived(const TOvEvent &event)
{
    TBaseSimpleViewCtrl::eventReceived(event);
    if (m_rows.handleEvent(event)) {
        m_mustRead = true;
        setDirty(true);
    }
}

void TOvNotifyEventsCtrl::invalidate()
{
    // Only the events the rows ask for read them again.
    refreshIfDirty();
}

void TOvNotifyEventsCtrl::refreshIfDirty()
{
    if (!m_mustRead && !dirty())
        return;
    if (!isViewVisible()) {
        setDirty(true);
        return;
    }
    setDirty(false);
    m_mustRead = false;
    loadRows();
}

void TOvNotifyEventsCtrl::userChanged()
{
    m_rows.setCurrentUser(currentUserId());
    m_mustRead = true;
    refreshIfDirty();
}

void TOvNotifyEventsCtrl::loadRows()
{
    if (!m_list || !isConnected())
        return;
    m_rows.setCurrentUser(currentUserId());
    m_rows.setRootTaskId(rootTaskId());
    const qint64 keep = focusedRowId();
    m_list->clear();
    TFbQuery query(queryRead()->transaction());
    query.execute(m_rows.selectText());
    const QLocale locale;
    while (query.next()) {
        auto *item = new QTreeWidgetItem(m_list);
        const qint64 id = query.value(QStringLiteral("ID")).toLongLong();
        item->setData(0, RowIdRole, id);
        item->setData(0, TaskIdRole, query.value(QStringLiteral("ID_TASK")).toLongLong());
        const QString name = query.value(QStringLiteral("DISP_EVENT")).toString();
        const QString description = query.value(QStringLiteral("DESCRIPTION")).toString().trimmed();
        item->setText(0, m_showDescription && !description.isEmpty() ? name + QLatin1Char('\n') + description
                                                                     : name);
        item->setToolTip(0, description.isEmpty() ? name : description);
        item->setText(1, query.value(QStringLiteral("DISP_TASK")).toString());
        item->setText(2, query.value(QStringLiteral("DISP_TASKPARENT")).toString());
        item->setText(3, query.value(QStringLiteral("DISP_EVENT_OWNER")).toString());
        item->setText(4, locale.toString(query.value(QStringLiteral("CREATE_STAMP")).toDateTime(),
                                         QLocale::ShortFormat));
        if (query.value(QStringLiteral("IS_READING")).toInt() == 0) {
            QFont bold = m_list->font();
            bold.setBold(true);
            for (int column = 0; column < m_list->columnCount(); ++column)
                item->setFont(column, bold);
        }
        if (id == keep)
            m_list->setCurrentItem(item);
    }
    if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    scheduleActionUpdate();
}

void TOvNotifyEventsCtrl::runStatements(const QStringList &statements)
{
    sqlBatch() = statements;
    executeSQLBatch();
    sqlBatch().clear();
    // The read transaction must see the change.
    TFbTransaction &read = queryRead()->transaction();
    if (read.isActive())
        read.commitRetaining();
    m_mustRead = true;
    refreshIfDirty();
}

void TOvNotifyEventsCtrl::markAsRead()
{
    if (!m_list)
        return;
    QStringList statements;
    QList<QTreeWidgetItem *> items = m_list->selectedItems();
    if (items.isEmpty() && m_list->currentItem())
        items.append(m_list->currentItem());
    for (const QTreeWidgetItem *item : items)
        statements.append(
            TOvNotifyEventsRows::markAsReadStatement(currentUserId(), item->data(0, RowIdRole).toLongLong()));
    if (!statements.isEmpty())
        runStatements(statements);
}

void TOvNotifyEventsCtrl::markAllAsRead()
{
    runStatements({TOvNotifyEventsRows::markAllAsReadStatement(currentUserId())});
}

void TOvNotifyEventsCtrl::findTask()
{
    const qint64 task = focusedTaskId();
    if (task <= 0 || !eventManager())
        return;
    TOvEventBatch batch(*eventManager());
    eventManager()->post(OvEventCode::FindTask, task);
}

void TOvNotifyEventsCtrl::editTask()
{
    const qint64 task = focusedTaskId();
    if (task > 0 && m_editTask)
        m_editTask(task);
}

void TOvNotifyEventsCtrl::saveLayout(QSettings &file)
{
    file.beginGroup(sectionName());
    file.setValue(QStringLiteral("show_unread_only"), m_rows.showUnreadOnly());
    file.setValue(QStringLiteral("link_to_task"), m_rows.linkToTask());
    file.setValue(QStringLiteral("show_description"), m_showDescription);
    file.endGroup();
}

void TOvNotifyEventsCtrl::restoreLayout(QSettings &file)
{
    file.beginGroup(sectionName());
    m_rows.setShowUnreadOnly(
        file.value(QStringLiteral("show_unread_only"), m_rows.showUnreadOnly()).toBool());
    m_rows.setLinkToTask(file.value(QStringLiteral("link_to_task"), m_rows.linkToTask()).toBool());
    m_showDescription = file.value(QStringLiteral("show_description"), m_showDescription).toBool();
    file.endGroup();
    m_mustRead = true;
}
