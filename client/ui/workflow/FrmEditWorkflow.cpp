#include "ui/workflow/FrmEditWorkflow.h"

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/dm_dm_u.h"
#include "data/dm_service_u.h"
#include "domain/workflow/OvStatusEditData.h"
#include "domain/workflow/OvWorkflow.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "ui/workflow/FrmEditStatus.h"
#include "ui/workflow/FrmEditStatusGroup.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString TFrmEditWorkflow::DeleteQuestion =
    QStringLiteral("Do you really want to delete selected records(%1)?");

namespace {
QString listText(const TOvValueList &list, const QVariant &value)
{
    for (const auto &item : list)
        if (item.value == value)
            return item.text;
    return {};
}
} // namespace

TFrmEditWorkflow::TFrmEditWorkflow(Tdm_db &dm, TOvDialogs &dialogs, TOvStatusManager *statuses,
                                   TOvEventManager *events, QWidget *parent)
    : TFrmBase(parent), m_dm(dm), m_dialogs(dialogs), m_statusManager(statuses), m_events(events)
{
    setWindowTitle(QStringLiteral("Edit Workflow"));
    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const auto add = [this, bar](const char *name, const QString &text, const QString &icon,
                                 const QKeySequence &key, auto slot) {
        auto *a = new QAction(QIcon::fromTheme(icon), text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        bar->addAction(a);
        m_actions << a;
        return a;
    };
    m_groups = new QTreeWidget;
    m_groups->setObjectName(QStringLiteral("tvGroups"));
    m_groups->setHeaderLabels({tr("Name")});
    m_groups->setRootIsDecorated(false);
    m_groups->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_statuses = new QTreeWidget;
    m_statuses->setObjectName(QStringLiteral("tvStatuses"));
    m_statuses->setHeaderLabels({tr("Active"), tr("Name"), tr("Complete related"), tr("Completion"),
                                 tr("Notification"), tr("Checklist status"), tr("Color"), tr("Image")});
    m_statuses->setRootIsDecorated(false);
    m_statuses->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_statuses->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_statuses->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_statuses->header()->setStretchLastSection(false);

    const auto groupAction = [&](const char *name, const QString &text, const QString &icon, auto slot) {
        QAction *a = add(name, text, icon, {}, slot);
        m_groups->addAction(a);
        return a;
    };
    groupAction("ActionStatusGroup_New", tr("New workflow"), QStringLiteral("folder-new"),
                [this] { newWorkflow(); });
    groupAction("ActionStatusGroup_Edit", tr("Edit workflow"), QStringLiteral("document-edit"),
                [this] { editWorkflow(); });
    groupAction("ActionStatusGroup_Delete", tr("Delete workflow"), QStringLiteral("edit-delete"),
                [this] { deleteWorkflow(); });
    groupAction("ActionStatusGroup_MoveUp", tr("Workflow move up"), QStringLiteral("go-up"),
                [this] { moveWorkflow(-1); });
    groupAction("ActionStatusGroup_MoveDown", tr("Workflow move down"), QStringLiteral("go-down"),
                [this] { moveWorkflow(1); });
    bar->addSeparator();
    const auto statusAction = [&](const char *name, const QString &text, const QString &icon,
                                  const QKeySequence &key, auto slot) {
        QAction *a = add(name, text, icon, key, slot);
        m_statuses->addAction(a);
        return a;
    };
    statusAction("ActionStatus_New", tr("New Status"), QStringLiteral("list-add"),
                 QKeySequence(Qt::Key_Insert), [this] { newStatus(); });
    statusAction("ActionStatus_Edit", tr("Edit Status"), QStringLiteral("document-edit"),
                 QKeySequence(Qt::Key_F4), [this] { editStatus(); });
    statusAction("ActionStatus_Delete", tr("Delete Status"), QStringLiteral("list-remove"),
                 QKeySequence(Qt::Key_Delete), [this] { deleteStatus(); });
    statusAction("ActionStatus_MoveUp", tr("Status Move Up"), QStringLiteral("go-up"),
                 QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { moveStatus(-1); });
    statusAction("ActionStatus_MoveDown", tr("Status Move Down"), QStringLiteral("go-down"),
                 QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { moveStatus(1); });
    for (QAction *a : std::as_const(m_actions))
        a->setToolTip(a->text());

    m_splitter = new QSplitter;
    m_splitter->addWidget(m_groups);
    m_splitter->addWidget(m_statuses);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({180, 620});
    contentLayout()->addWidget(bar);
    contentLayout()->addWidget(m_splitter, 1);
    okButton()->setText(tr("Close"));
    cancelButton()->hide();

    connect(m_groups, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_events)
            m_events->post(48, statusGroupId());
        refreshStatuses();
    });
    connect(m_groups, &QTreeWidget::itemDoubleClicked, this, [this] { editWorkflow(); });
    connect(m_statuses, &QTreeWidget::itemDoubleClicked, this, [this] { editStatus(); });
    connect(m_statuses, &QTreeWidget::itemSelectionChanged, this, [this] { updateCommands(); });
    resize(860, 460);
    refreshWorkflows();
}

void TFrmEditWorkflow::execute(Tdm_db &dm, TOvDialogs &dialogs, TOvStatusManager *statuses,
                               TOvEventManager *events, QWidget *parent)
{
    TFrmEditWorkflow window(dm, dialogs, statuses, events, parent);
    window.exec();
}

QAction *TFrmEditWorkflow::action(const QString &name) const
{
    for (QAction *a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

qint64 TFrmEditWorkflow::statusGroupId() const
{
    QTreeWidgetItem *item = m_groups->currentItem();
    return item ? item->data(0, Qt::UserRole).toLongLong() : -1;
}

void TFrmEditWorkflow::refreshWorkflows(qint64 focusId)
{
    if (focusId < 0)
        focusId = statusGroupId();
    const QSignalBlocker block(m_groups);
    m_groups->clear();
    freshRead();
    TFbQuery q(m_dm.tr_r());
    q.execute(QStringLiteral("select id, name, is_active from MV_STATUS_GROUPS order by follow"));
    QTreeWidgetItem *focus = nullptr;
    while (q.next()) {
        auto *item = new QTreeWidgetItem(m_groups, {q.value(1).toString()});
        item->setData(0, Qt::UserRole, q.value(0).toLongLong());
        if (q.value(2).toInt() != 1)
            item->setForeground(0, palette().color(QPalette::Disabled, QPalette::Text));
        if (q.value(0).toLongLong() == focusId || !focus)
            focus = item;
    }
    m_groups->setCurrentItem(focus);
    refreshStatuses();
}

void TFrmEditWorkflow::refreshStatuses(qint64 focusId)
{
    if (focusId < 0 && m_statuses->currentItem())
        focusId = m_statuses->currentItem()->data(0, Qt::UserRole).toLongLong();
    m_statuses->clear();
    const qint64 group = statusGroupId();
    if (group >= 0) {
        TFbQuery q(m_dm.tr_r());
        q.execute(QStringLiteral("select * from MV_STATUSES where id_status_group = :g order by follow"),
                  {{QStringLiteral("g"), group}});
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row.insert(q.fieldName(i), q.value(i));
            const TOvStatusEditData d = TOvStatusEditData::fromRecord(row);
            auto *item = new QTreeWidgetItem(m_statuses);
            item->setData(0, Qt::UserRole, row.value(QStringLiteral("ID")).toLongLong());
            item->setCheckState(0, d.isActive ? Qt::Checked : Qt::Unchecked);
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setText(1, d.name);
            item->setCheckState(2, d.completeRelated ? Qt::Checked : Qt::Unchecked);
            item->setText(3, d.strongValueChosen
                                 ? QStringLiteral("%1 %").arg(d.strongValue)
                                 : QStringLiteral("%1 - %2 %").arg(d.rangeMin).arg(d.rangeMax));
            item->setText(4, listText(Tdm_service::draftModeList(), d.draftMode));
            item->setText(5, listText(Tdm_service::checklistStatusList(), d.ocxmlStatus));
            const QColor color = TOvStatusData::toQColor(d.color, palette());
            if (color.isValid()) {
                QPixmap swatch(24, 12);
                swatch.fill(color);
                item->setIcon(6, QIcon(swatch));
            }
            if (!d.bitmap.isNull())
                item->setIcon(7, QIcon(QPixmap::fromImage(d.bitmap)));
            if (item->data(0, Qt::UserRole).toLongLong() == focusId)
                m_statuses->setCurrentItem(item);
        }
    }
    for (int c : {0, 2, 3, 4, 5, 6, 7})
        m_statuses->resizeColumnToContents(c);
    updateCommands();
}

void TFrmEditWorkflow::updateCommands()
{
    const bool group = m_groups->currentItem() != nullptr;
    const bool status = m_statuses->currentItem() != nullptr || !m_statuses->selectedItems().isEmpty();
    for (const char *name : {"ActionStatusGroup_Edit", "ActionStatusGroup_Delete", "ActionStatusGroup_MoveUp",
                             "ActionStatusGroup_MoveDown", "ActionStatus_New"})
        action(QString::fromLatin1(name))->setEnabled(group);
    for (const char *name :
         {"ActionStatus_Edit", "ActionStatus_Delete", "ActionStatus_MoveUp", "ActionStatus_MoveDown"})
        action(QString::fromLatin1(name))->setEnabled(status);
}

bool TFrmEditWorkflow::runDialog(TFrmBaseEdit &dialog)
{
    if (m_runDialog)
        return m_runDialog(dialog);
    return dialog.execEditor();
}

void TFrmEditWorkflow::newWorkflow()
{
    TFrmEditStatusGroup dialog(m_dm, m_dialogs, this);
    dialog.setEventManager(m_events);
    dialog.load(0);
    if (runDialog(dialog))
        refreshWorkflows(dialog.recordId());
}

void TFrmEditWorkflow::editWorkflow()
{
    const qint64 id = statusGroupId();
    if (id < 0)
        return;
    TFrmEditStatusGroup dialog(m_dm, m_dialogs, this);
    dialog.setEventManager(m_events);
    dialog.load(id);
    if (dialog.recordId() != id) {
        refreshWorkflows();
        return;
    }
    if (runDialog(dialog))
        refreshWorkflows(id);
}

void TFrmEditWorkflow::newStatus()
{
    if (statusGroupId() < 0)
        return;
    TFrmEditStatus dialog(m_dm, m_dialogs, this);
    dialog.setEventManager(m_events);
    dialog.setStatusGroupId(statusGroupId());
    dialog.load(0);
    if (runDialog(dialog))
        refreshStatuses(dialog.recordId());
}

void TFrmEditWorkflow::editStatus()
{
    QTreeWidgetItem *item = m_statuses->currentItem();
    if (!item)
        return;
    const qint64 id = item->data(0, Qt::UserRole).toLongLong();
    TFrmEditStatus dialog(m_dm, m_dialogs, this);
    dialog.setEventManager(m_events);
    dialog.setStatusGroupId(statusGroupId());
    dialog.load(id);
    if (dialog.recordId() != id) {
        refreshStatuses();
        return;
    }
    if (runDialog(dialog))
        refreshStatuses(id);
}

void TFrmEditWorkflow::freshRead()
{
    // Tasks another user gave a status since the list was read must keep it from deletion.
    m_dm.tr_r().commit();
    m_dm.tr_r().start();
}

void TFrmEditWorkflow::deleteWorkflow()
{
    const qint64 id = statusGroupId();
    if (id < 0)
        return;
    bool dropped = false;
    freshRead();
    const QList<qint64> ids = TOvWorkflowDeleteCheck::deletableWorkflows(m_dm.tr_r(), {id}, &dropped);
    if (dropped)
        m_dialogs.information(TOvWorkflowDeleteCheck::WorkflowsKeptText);
    if (ids.isEmpty() || !m_dialogs.confirm(DeleteQuestion.arg(ids.size())))
        return;
    TFbTransaction tr(m_dm.database(), TFbTransaction::writeParams());
    tr.start();
    TFbQuery q(tr);
    for (qint64 each : ids)
        q.execute(QStringLiteral("delete from status_groups where id=:id"), {{QStringLiteral("id"), each}});
    tr.commit();
    if (m_events) {
        TOvEventBatch batch(*m_events);
        for (qint64 each : ids)
            m_events->post(47, each);
    }
    refreshWorkflows();
}

void TFrmEditWorkflow::deleteStatus()
{
    QList<qint64> selected;
    for (QTreeWidgetItem *item : m_statuses->selectedItems())
        selected << item->data(0, Qt::UserRole).toLongLong();
    if (selected.isEmpty() && m_statuses->currentItem())
        selected << m_statuses->currentItem()->data(0, Qt::UserRole).toLongLong();
    if (selected.isEmpty())
        return;
    bool dropped = false;
    freshRead();
    const QList<qint64> ids = TOvWorkflowDeleteCheck::deletableStatuses(m_dm.tr_r(), selected, &dropped);
    if (dropped)
        m_dialogs.information(TOvWorkflowDeleteCheck::StatusesKeptText);
    if (ids.isEmpty() || !m_dialogs.confirm(DeleteQuestion.arg(ids.size())))
        return;
    TFbTransaction tr(m_dm.database(), TFbTransaction::writeParams());
    tr.start();
    TFbQuery q(tr);
    for (qint64 each : ids)
        q.execute(QStringLiteral("delete from statuses where id=:id"), {{QStringLiteral("id"), each}});
    tr.commit();
    if (m_events) {
        TOvEventBatch batch(*m_events);
        for (qint64 each : ids)
            m_events->post(37, each);
    }
    refreshStatuses();
}

void TFrmEditWorkflow::move(QTreeWidget *list, const QString &table, int direction, int eventCode)
{
    QTreeWidgetItem *item = list->currentItem();
    if (!item)
        return;
    const int row = list->indexOfTopLevelItem(item);
    QTreeWidgetItem *other = list->topLevelItem(row + direction);
    if (!other)
        return;
    const qint64 a = item->data(0, Qt::UserRole).toLongLong();
    const qint64 b = other->data(0, Qt::UserRole).toLongLong();
    // Swap the two rows' places in the display order.
    TFbTransaction tr(m_dm.database(), TFbTransaction::writeParams());
    tr.start();
    const QString read = QStringLiteral("select follow from %1 where id=:id").arg(table);
    const QVariant fa = TFbQuery::scalar(tr, read, {{QStringLiteral("id"), a}});
    const QVariant fb = TFbQuery::scalar(tr, read, {{QStringLiteral("id"), b}});
    TFbQuery q(tr);
    const QString write = QStringLiteral("update %1 set follow=:f where id=:id").arg(table);
    q.execute(write, {{QStringLiteral("f"), fb}, {QStringLiteral("id"), a}});
    q.execute(write, {{QStringLiteral("f"), fa}, {QStringLiteral("id"), b}});
    tr.commit();
    if (m_events)
        m_events->post(quint8(eventCode), a);
}

void TFrmEditWorkflow::moveWorkflow(int direction)
{
    const qint64 id = statusGroupId();
    move(m_groups, QStringLiteral("status_groups"), direction, 46);
    refreshWorkflows(id);
}

void TFrmEditWorkflow::moveStatus(int direction)
{
    move(m_statuses, QStringLiteral("statuses"), direction, 36);
    refreshStatuses();
}

void TFrmEditWorkflow::done(int result)
{
    TFrmBase::done(result);
    if (m_statusManager)
        m_statusManager->load();
}

void TFrmEditWorkflow::readPlacement(QSettings &file)
{
    TFrmBase::readPlacement(file);
    const int width = file.value(QStringLiteral("default/pGroups.Width"), 130).toInt();
    m_splitter->setSizes({qMax(80, width), qMax(200, this->width() - width)});
}

void TFrmEditWorkflow::writePlacement(QSettings &file) const
{
    TFrmBase::writePlacement(file);
    file.setValue(QStringLiteral("default/pGroups.Width"), m_splitter->sizes().value(0));
}
