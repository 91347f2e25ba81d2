#include "ui/panels/OvAttachmentsViewCtrl.h"

#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "domain/attachments/Attachment.h"
#include "domain/attachments/OvFileIcon.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "ui/attachments/FrmEditAttachment.h"
#include "ui/framework/GridViewCtrlHelper.h"
#include "ui/framework/OvQueryDataSet.h"
#include "widgets/grid/OvGridColumn.h"
#include "widgets/grid/OvGridView.h"

#include <QCryptographicHash>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>

namespace {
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

// The stored icons, decoded once each: the grid asks for them at every paint.
QIcon storedIcon(const QVariant &value)
{
    static QHash<QByteArray, QIcon> cache;
    const QByteArray bytes = value.toByteArray();
    // Stored files come with the icon of their type; links have none.
    if (bytes.isEmpty())
        return QIcon::fromTheme(QStringLiteral("text-html"));
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QPixmap pixmap;
    pixmap.loadFromData(bytes);
    const QIcon icon = pixmap.isNull() ? QIcon::fromTheme(QStringLiteral("text-x-generic")) : QIcon(pixmap);
    if (cache.size() > 500)
        cache.clear();
    cache.insert(key, icon);
    return icon;
}
} // namespace

TOvAttachmentsViewCtrl::TOvAttachmentsViewCtrl(Tdm_db &db, QObject *parent)
    : TOvBaseTGViewCtrl(parent), m_dm(db), m_store(db)
{
    setObjectName(QStringLiteral("AttachmentsViewCtrl"));
    setActivePageIndex(-1);
    setTaskDepended(true);
    m_store.setIconProvider([](const QString &path) { return TOvFileIcon::iconBytes(path); });
    m_store.setMaxAttachmentMb(m_maxFileMb);
    TSQLQueryData &q = queryData();
    q.setTable(QStringLiteral("attachments"));
    q.setView(QStringLiteral("mv_attachments"));
    q.clearFields();
    for (const char *field : {"ID", "NAME", "KIND", "ID_TASK", "ICON", "NOTE"})
        q.setField(QString::fromLatin1(field), QStringLiteral("1"));
    q.setOrderBy(QStringLiteral("id"));
    updateQuery();
    m_qAttachments = std::make_unique<TOvQueryDataSet>(db.tr_r());
    m_qAttachments->setObjectName(QStringLiteral("qAttachments"));
    setDataSet(m_qAttachments.get());
    for (int code :
         {OvEventCode::AttachmentCreated, OvEventCode::AttachmentChanged, OvEventCode::AttachmentDeleted,
          OvEventCode::TaskCreated, OvEventCode::TaskChanged, OvEventCode::TaskFocusSettled})
        subscribe(code);
    registerCommand(
        CommandOpen, [this](TOvCommandState &state) { state.enabled = isActive() && focusedId() > 0; },
        [this] { guarded([this] { openAttachment(); }); });
    registerCommand(
        CommandSave,
        [this](TOvCommandState &state) {
            state.enabled =
                isActive() && focusedId() > 0 && focusedKind() == TOvAttachmentStore::AttachmentFile;
        },
        [this] { guarded([this] { saveAttachment(); }); });
}

TOvAttachmentsViewCtrl::~TOvAttachmentsViewCtrl()
{
    // The grid goes with its panel; it must not read a dataset that is gone.
    if (m_grid)
        m_grid->setSource(nullptr);
}

template <typename Run> void TOvAttachmentsViewCtrl::guarded(Run run)
{
    try {
        run();
    } catch (const std::exception &error) {
        reportError(error);
    }
}

QList<TOvGridColumn> TOvAttachmentsViewCtrl::gridColumns()
{
    TOvGridColumn icon;
    icon.name = QStringLiteral("GVColumn_ICON");
    icon.fieldName = QStringLiteral("ICON");
    icon.kind = TOvCellKind::Picture;
    icon.width = 28;
    icon.alignment = Qt::AlignCenter;
    icon.allowSorting = false;
    icon.allowGrouping = false;
    icon.allowFiltering = false;
    icon.hiddenFromCustomization = true;
    icon.picture = [](const QVariant &value) { return storedIcon(value); };

    TOvGridColumn kind;
    kind.name = QStringLiteral("GVColumn_KIND");
    kind.fieldName = QStringLiteral("KIND");
    kind.caption = QStringLiteral("Type");
    kind.kind = TOvCellKind::ImageCombo;
    kind.width = 80;
    kind.valueList = {{TOvAttachmentStore::AttachmentLink, QStringLiteral("Link"), QIcon()},
                      {TOvAttachmentStore::AttachmentFile, QStringLiteral("File"), QIcon()}};

    TOvGridColumn name;
    name.name = QStringLiteral("GVColumn_NAME");
    name.fieldName = QStringLiteral("NAME");
    name.caption = QStringLiteral("Name");
    name.width = 280;
    name.allowGrouping = false;

    TOvGridColumn note;
    note.name = QStringLiteral("GVColumn_NOTE");
    note.fieldName = QStringLiteral("NOTE");
    note.caption = QStringLiteral("Description");
    note.width = 360;
    note.allowGrouping = false;
    // A description of several lines shows on its one line.
    note.displayText = [](const QVariant &value) { return value.toString().simplified(); };
    return {icon, kind, name, note};
}

TOvGridView *TOvAttachmentsViewCtrl::createContent(QWidget *host)
{
    auto *grid = new TOvGridView(host);
    grid->setObjectName(QStringLiteral("gvAttachments"));
    grid->setColumns(gridColumns());
    grid->setMultiSelect(true);
    grid->setColumnAutoWidth(true);
    // Dragging inside the panel is refused; files from outside are taken.
    grid->setDragEnabled(false);
    grid->setDropEnabled(true);
    m_grid = grid;
    attachGrid(grid);
    return grid;
}

void TOvAttachmentsViewCtrl::setMaxFileMb(int megabytes)
{
    m_maxFileMb = megabytes;
    m_store.setMaxAttachmentMb(megabytes);
}

int TOvAttachmentsViewCtrl::maxFileMb() const
{
    const int source = m_maxFileMbSource ? m_maxFileMbSource() : 0;
    return source > 0 ? source : m_maxFileMb;
}

int TOvAttachmentsViewCtrl::focusedKind() const
{
    if (focusedId() <= 0 || !grid())
        return 0;
    return grid()->focusedValue(QStringLiteral("KIND")).toInt();
}

void TOvAttachmentsViewCtrl::updateQuery()
{
    TSQLQueryData &q = queryData();
    const qint64 task = taskID();
    q.hardWhereItems().setValue(QStringLiteral("task_id"), QStringLiteral("id_task = %1").arg(task));
    q.hardWhereItems().setValue(QStringLiteral("root_id"),
                                QStringLiteral("%1<>%2").arg(task).arg(rootTaskId()));
}

void TOvAttachmentsViewCtrl::buildWhere()
{
    updateQuery();
    TOvBaseTGViewCtrl::buildWhere();
}

bool TOvAttachmentsViewCtrl::isActive() const
{
    return TOvBaseTGViewCtrl::isActive() && taskID() >= 0;
}

int TOvAttachmentsViewCtrl::deletedEventCode() const
{
    return OvEventCode::AttachmentDeleted;
}

bool TOvAttachmentsViewCtrl::wantsEvent(const TOvEvent &event) const
{
    if (!TOvBaseTGViewCtrl::wantsEvent(event))
        return false;
    if (event.code == OvEventCode::TaskChanged)
        return event.value == taskID() || event.value <= 0;
    if (event.code == OvEventCode::TaskFocusSettled)
        return event.value != taskID();
    return true;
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
    sqlBatch().clear();
    if (own)
        transaction.commit();
}

void TOvAttachmentsViewCtrl::actionNewUpdate(TOvCommandState &state)
{
    state.enabled = isActive() && canEdit();
}

void TOvAttachmentsViewCtrl::actionNewExecute()
{
    guarded([this] {
        if (!canEdit())
            return;
        TAttachmentDataObject values;
        const int limit = maxFileMb();
        m_store.setMaxAttachmentMb(limit);
        if (!TFrmEditAttachment::editAttachment(dialogs(), values, true, false, limit, m_grid))
            return;
        TFbTransaction &transaction = queryWrite()->transaction();
        const bool own = !transaction.isActive();
        if (own)
            transaction.start();
        qint64 id = 0;
        try {
            id = m_dm.nextId();
            const int kind = values.type == TAttachmentDataObject::TypeFile
                                 ? TOvAttachmentStore::AttachmentFile
                                 : TOvAttachmentStore::AttachmentLink;
            if (!m_store.storeAttachment(id, taskID(), transaction, values.description, values.url, kind)) {
                if (own)
                    transaction.forceRollback();
                return;
            }
            logAndCommit(transaction, own);
        } catch (...) {
            sqlBatch().clear();
            if (own)
                transaction.forceRollback();
            throw;
        }
        setFocusAfterRefresh(id);
        if (eventManager())
            eventManager()->post(OvEventCode::AttachmentCreated, id);
    });
}

void TOvAttachmentsViewCtrl::actionEditUpdate(TOvCommandState &state)
{
    state.enabled = isActive() && canEdit() && focusedId() > 0;
}

void TOvAttachmentsViewCtrl::actionEditExecute()
{
    guarded([this] {
        const qint64 id = focusedId();
        if (!canEdit() || id <= 0)
            return;
        const bool isFile = focusedKind() == TOvAttachmentStore::AttachmentFile;
        TAttachmentDataObject values;
        values.type = isFile ? TAttachmentDataObject::TypeFile : TAttachmentDataObject::TypeLink;
        values.url = focusedValue(QStringLiteral("NAME")).toString();
        values.description = focusedValue(QStringLiteral("NOTE")).toString();
        if (!TFrmEditAttachment::editAttachment(dialogs(), values, false, isFile, maxFileMb(), m_grid))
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
            update.close();
            logAndCommit(transaction, own);
        } catch (...) {
            sqlBatch().clear();
            if (own)
                transaction.forceRollback();
            throw;
        }
        if (eventManager())
            eventManager()->post(OvEventCode::AttachmentChanged, id);
    });
}

void TOvAttachmentsViewCtrl::actionDeleteUpdate(TOvCommandState &state)
{
    state.enabled = isActive() && canEdit() && focusedId() > 0;
}

void TOvAttachmentsViewCtrl::actionDeleteExecute()
{
    if (!canEdit())
        return;
    guarded([this] { TOvBaseTGViewCtrl::actionDeleteExecute(); });
}

void TOvAttachmentsViewCtrl::buildDeleteSQL(const QList<qint64> &ids)
{
    // The rows and their history line go in one batch.
    TOvBaseTGViewCtrl::buildDeleteSQL(ids);
    if (m_changeLog) {
        m_changeLog->clearChanges();
        m_changeLog->attachmentChanged();
        m_changeLog->writeChangeLog(taskID(), sqlBatch(), -1);
    }
}

void TOvAttachmentsViewCtrl::doubleClick()
{
    TBaseViewCtrlHelper *helper = dataController();
    if (!helper)
        return;
    if (helper->isOverRecord())
        runAction(CommandOpen);
    else if (helper->isOverEmptyArea())
        runAction(CommandNew);
}

void TOvAttachmentsViewCtrl::dragOver(QDragMoveEvent *event, const TOvHitInfo &hit)
{
    Q_UNUSED(hit);
    if (!event)
        return;
    if (event->source() == nullptr && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TOvAttachmentsViewCtrl::dragDrop(QDropEvent *event, const TOvHitInfo &hit)
{
    Q_UNUSED(hit);
    if (!event)
        return;
    const QStringList files = event->source() ? QStringList() : localFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    guarded([this, &files] { dropFiles(files); });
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
    const int limit = maxFileMb();
    m_store.setMaxAttachmentMb(limit);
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
            if (file.size() > qint64(limit) * Tdm_db::MegaByte) {
                dialogs().error(QString::fromLatin1(TooLargeText).arg(file.fileName()).arg(limit));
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
        sqlBatch().clear();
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
