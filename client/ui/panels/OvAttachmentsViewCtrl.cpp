#include "ui/panels/OvAttachmentsViewCtrl.h"

#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "domain/attachments/Attachment.h"
#include "domain/attachments/OvFileIcon.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "ui/attachments/FrmEditAttachment.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

namespace {
constexpr int IdRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}
} // namespace

TOvAttachmentsViewCtrl::TOvAttachmentsViewCtrl(Tdm_db &db, QObject *parent)
    : TBaseSimpleViewCtrl(parent), m_dm(db), m_store(db)
{
    setObjectName(QStringLiteral("AttachmentsViewCtrl"));
    setTaskDepended(true);
    m_store.setIconProvider([](const QString &path) { return TOvFileIcon::iconBytes(path); });
    m_store.setMaxAttachmentMb(m_maxFileMb);
    for (int code :
         {OvEventCode::AttachmentCreated, OvEventCode::AttachmentChanged, OvEventCode::AttachmentDeleted,
          OvEventCode::TaskCreated, OvEventCode::TaskChanged, OvEventCode::TaskFocusSettled})
        subscribe(code);
    auto guarded = [this](void (TOvAttachmentsViewCtrl::*run)()) {
        return [this, run] {
            try {
                (this->*run)();
            } catch (const std::exception &error) {
                reportError(error);
            }
        };
    };
    registerCommand(
        CommandNew, [this](TOvCommandState &state) { state.enabled = canEdit(); },
        guarded(&TOvAttachmentsViewCtrl::newAttachment));
    registerCommand(
        CommandEdit, [this](TOvCommandState &state) { state.enabled = canEdit() && focusedId() > 0; },
        guarded(&TOvAttachmentsViewCtrl::editAttachment));
    registerCommand(
        CommandDelete, [this](TOvCommandState &state) { state.enabled = canEdit() && focusedId() > 0; },
        guarded(&TOvAttachmentsViewCtrl::deleteAttachments));
    registerCommand(
        CommandOpen, [this](TOvCommandState &state) { state.enabled = focusedId() > 0; },
        guarded(&TOvAttachmentsViewCtrl::openAttachment));
    registerCommand(
        CommandSave,
        [this](TOvCommandState &state) {
            state.enabled = focusedId() > 0 && focusedKind() == TOvAttachmentStore::AttachmentFile;
        },
        guarded(&TOvAttachmentsViewCtrl::saveAttachment));
}

TOvAttachmentsViewCtrl::~TOvAttachmentsViewCtrl() = default;

void TOvAttachmentsViewCtrl::setMaxFileMb(int megabytes)
{
    m_maxFileMb = megabytes;
    m_store.setMaxAttachmentMb(megabytes);
}

QTreeWidget *TOvAttachmentsViewCtrl::createContent(QWidget *host)
{
    m_list = new QTreeWidget(host);
    m_list->setObjectName(QStringLiteral("tvAttachments"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({QString(), tr("Type"), tr("Name"), tr("Description")});
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(1, 90);
    m_list->setColumnWidth(2, 260);
    // Dragging inside the panel is refused; files from outside are taken.
    m_list->setDragEnabled(false);
    m_list->setDragDropMode(QAbstractItemView::DropOnly);
    m_list->viewport()->setAcceptDrops(true);
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { scheduleActionUpdate(); });
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { runAction(CommandOpen); });
    return m_list;
}

bool TOvAttachmentsViewCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (drag->source() == nullptr && !localFiles(drag->mimeData()).isEmpty())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList files = drop->source() ? QStringList() : localFiles(drop->mimeData());
            if (files.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            try {
                dropFiles(files);
            } catch (const std::exception &error) {
                reportError(error);
            }
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            // On empty space a double click adds an attachment; on a row it opens it (itemActivated).
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (!m_list->itemAt(mouse->position().toPoint())) {
                runAction(CommandNew);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return TBaseSimpleViewCtrl::eventFilter(watched, event);
}

qint64 TOvAttachmentsViewCtrl::focusedId() const
{
    const QTreeWidgetItem *item = m_list ? m_list->currentItem() : nullptr;
    return item ? item->data(0, IdRole).toLongLong() : -1;
}

int TOvAttachmentsViewCtrl::focusedKind() const
{
    const QTreeWidgetItem *item = m_list ? m_list->currentItem() : nullptr;
    return item ? item->data(0, KindRole).toInt() : 0;
}

bool TOvAttachmentsViewCtrl::wantsEvent(const TOvEvent &event) const
{
    if (!TBaseSimpleViewCtrl::wantsEvent(event))
        return false;
    if (event.code == OvEventCode::TaskChanged)
        return event.value == taskID() || event.value <= 0;
    if (event.code == OvEventCode::TaskFocusSettled)
        return event.value != taskID();
    return true;
}

void TOvAttachmentsViewCtrl::loadAttachments()
{
    if (!m_list)
        return;
    const qint64 keep = focusedId();
    m_list->clear();
    if (taskID() >= 0 && isConnected()) {
        TFbQuery query(queryRead()->transaction());
        query.execute(
            QStringLiteral("select id, name, kind, icon, note from mv_attachments where id_task=:id_task "
                           "order by id"),
            {{QStringLiteral("id_task"), taskID()}});
        while (query.next()) {
            auto *item = new QTreeWidgetItem(m_list);
            const qint64 id = query.value(0).toLongLong();
            const int kind = query.value(2).toInt();
            item->setData(0, IdRole, id);
            item->setData(0, KindRole, kind);
            QPixmap icon;
            if (!query.isNull(3))
                icon.loadFromData(query.value(3).toByteArray());
            item->setIcon(0, icon.isNull() ? QIcon::fromTheme(kind == TOvAttachmentStore::AttachmentFile
                                                                  ? QStringLiteral("text-x-generic")
                                                                  : QStringLiteral("text-html"))
                                           : QIcon(icon));
            item->setText(1, kind == TOvAttachmentStore::AttachmentFile ? tr("File") : tr("Link"));
            item->setText(2, query.value(1).toString());
            item->setText(3, query.value(4).toString().simplified());
            item->setToolTip(2, query.value(1).toString());
            item->setToolTip(3, query.value(4).toString());
            if (id == keep)
                m_list->setCurrentItem(item);
        }
    }
    if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    scheduleActionUpdate();
}

void TOvAttachmentsViewCtrl::logAndCommit(TFbTransaction &transaction, bool own)
{
    sqlBatch().clear();
    if (m_changeLog) {
        m_changeLog->clearChanges();
        m_changeLog->attachmentChanged();
        m_changeLog->writeChangeLog(taskID(), sqlBatch(), -1);
    }
    if (!sqlBatch().isEmpty())
        executeSQLBatch();
    if (own)
        transaction.commit();
}

void TOvAttachmentsViewCtrl::newAttachment()
{
    if (!canEdit())
        return;
    TAttachmentDataObject values;
    if (!TFrmEditAttachment::editAttachment(dialogs(), values, true, false, m_maxFileMb, m_list))
        return;
    TFbTransaction &transaction = queryWrite()->transaction();
    const bool own = !transaction.isActive();
    if (own)
        transaction.start();
    qint64 id = 0;
    try {
        id = m_dm.nextId();
        const int kind = values.type == TAttachmentDataObject::TypeFile ? TOvAttachmentStore::AttachmentFile
                                                                        : TOvAttachmentStore::AttachmentLink;
        if (!m_store.storeAttachment(id, taskID(), transaction, values.description, values.url, kind)) {
            if (own)
                transaction.forceRollback();
            return;
        }
        logAndCommit(transaction, own);
    } catch (...) {
        if (own)
            transaction.forceRollback();
        throw;
    }
    if (eventManager())
        eventManager()->post(OvEventCode::AttachmentCreated, id);
}

void TOvAttachmentsViewCtrl::editAttachment()
{
    const qint64 id = focusedId();
    if (!canEdit() || id <= 0)
        return;
    const QTreeWidgetItem *item = m_list->currentItem();
    const bool isFile = focusedKind() == TOvAttachmentStore::AttachmentFile;
    TAttachmentDataObject values;
    values.type = isFile ? TAttachmentDataObject::TypeFile : TAttachmentDataObject::TypeLink;
    values.url = item->text(2);
    values.description = item->toolTip(3);
    if (!TFrmEditAttachment::editAttachment(dialogs(), values, false, isFile, m_maxFileMb, m_list))
        return;
    TFbTransaction &transaction = queryWrite()->transaction();
    const bool own = !transaction.isActive();
    if (own)
        transaction.start();
    try {
        TFbQuery update(transaction);
        if (isFile)
            update.execute(QStringLiteral("update attachments set note=:note where id=:id"),
                           {{QStringLiteral("note"), values.description}, {QStringLiteral("id"), id}});
        else
            update.execute(QStringLiteral("update attachments set name=:name, note=:note where id=:id"),
                           {{QStringLiteral("name"), values.url},
                            {QStringLiteral("note"), values.description},
                            {QStringLiteral("id"), id}});
        logAndCommit(transaction, own);
    } catch (...) {
        if (own)
            transaction.forceRollback();
        throw;
    }
    if (eventManager())
        eventManager()->post(OvEventCode::AttachmentChanged, id);
}

void TOvAttachmentsViewCtrl::deleteAttachments()
{
    if (!canEdit() || !m_list)
        return;
    QList<qint64> ids;
    for (const QTreeWidgetItem *item : m_list->selectedItems())
        ids.append(item->data(0, IdRole).toLongLong());
    if (ids.isEmpty() && focusedId() > 0)
        ids.append(focusedId());
    if (ids.isEmpty() || !dialogs().confirm(QString::fromLatin1(DeleteQuestion)))
        return;
    TFbTransaction &transaction = queryWrite()->transaction();
    const bool own = !transaction.isActive();
    if (own)
        transaction.start();
    try {
        sqlBatch().clear();
        for (qint64 id : ids)
            sqlBatch().append(QStringLiteral("delete from attachments where ID=") + QString::number(id));
        if (m_changeLog) {
            m_changeLog->clearChanges();
            m_changeLog->attachmentChanged();
            m_changeLog->writeChangeLog(taskID(), sqlBatch(), -1);
        }
        executeSQLBatch();
        if (own)
            transaction.commit();
    } catch (...) {
        if (own)
            transaction.forceRollback();
        throw;
    }
    if (TOvEventManager *events = eventManager()) {
        TOvEventBatch batch(*events);
        for (qint64 id : ids)
            events->post(OvEventCode::AttachmentDeleted, id);
    }
}

void TOvAttachmentsViewCtrl::openAttachment()
{
    if (focusedId() > 0)
        m_store.openAttachment(focusedId());
}

void TOvAttachmentsViewCtrl::saveAttachment()
{
    if (focusedId() > 0 && focusedKind() == TOvAttachmentStore::AttachmentFile)
        m_store.saveAttachment(focusedId());
}

void TOvAttachmentsViewCtrl::dropFiles(const QStringList &paths)
{
    if (paths.isEmpty() || taskID() < 0)
        return;
    // The panel may be hidden, so its rights may be stale: read them now.
    loadTaskCaption(taskID());
    if (!editable()) {
        dialogs().information(QString::fromLatin1(NoRightsText));
        return;
    }
    TFbTransaction &transaction = m_dm.tr_w();
    const bool own = !transaction.isActive();
    if (own)
        transaction.start();
    QList<qint64> stored;
    try {
        for (const QString &path : paths) {
            const QFileInfo file(path);
            if (file.isDir()) {
                dialogs().error(QString::fromLatin1(FolderText).arg(file.fileName()));
                continue;
            }
            if (file.size() > qint64(m_maxFileMb) * Tdm_db::MegaByte) {
                dialogs().error(QString::fromLatin1(TooLargeText).arg(file.fileName()).arg(m_maxFileMb));
                continue;
            }
            const qint64 id = m_dm.nextId();
            if (m_store.storeAttachment(id, taskID(), transaction, QString(), path,
                                        TOvAttachmentStore::AttachmentFile))
                stored.append(id);
        }
        if (stored.isEmpty()) {
            if (own)
                transaction.forceRollback();
            return;
        }
        logAndCommit(transaction, own);
    } catch (...) {
        if (own)
            transaction.forceRollback();
        throw;
    }
    // Announced once the rows are committed.
    if (TOvEventManager *events = eventManager()) {
        TOvEventBatch batch(*events);
        for (qint64 id : stored)
            events->post(OvEventCode::AttachmentCreated, id);
    }
}
