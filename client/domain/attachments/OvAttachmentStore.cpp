#include "domain/attachments/OvAttachmentStore.h"

#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "domain/attachments/Attachment.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

namespace {
const QString SaveAttachmentTitle = QStringLiteral("Save attachment");
const QString SaveAttachmentFilter = QStringLiteral("All type (*.*)");
} // namespace

TOvAttachmentStore::TOvAttachmentStore(Tdm_db &db)
    : m_db(db),
      m_openUrl([](const QString &url) { return QDesktopServices::openUrl(QUrl::fromUserInput(url)); })
{
}

void TOvAttachmentStore::load(TAttachmentList &list, qint64 taskId)
{
    list.clear();
    TFbTransaction &tr = m_db.tr_r();
    if (!tr.isActive())
        tr.start();
    TFbQuery query(tr);
    query.execute(QStringLiteral("select a.id id,a.name name,a.kind kind,a.icon icon,a.note note from "
                                 "task_attachments ta left join attachments A on A.id = ta.id_attachment "
                                 "where ta.id_task=:id"),
                  {{"id", taskId}});
    while (query.next()) {
        if (query.isNull(0))
            continue;
        TAttachment *a = list.append();
        a->setId(query.value(0).toLongLong());
        a->setName(query.value(1).toString());
        a->setKindFlag(quint8(query.value(2).toInt() - 1));
        a->setIcon(query.value(3).toByteArray());
        a->setNote(query.value(4).toString());
        a->setState(TAttachment::StateUnchanged);
    }
}

bool TOvAttachmentStore::save(const TAttachmentList &list, qint64 taskId, TFbTransaction &transaction)
{
    bool changed = false;
    for (int i = 0; i < list.count(); ++i) {
        const TAttachment &a = *list.at(i);
        switch (a.state()) {
        case TAttachment::StateUnchanged:
            continue;
        case TAttachment::StateDeleted:
            if (a.id() > 0) {
                TFbQuery query(transaction);
                query.execute(QStringLiteral("delete from attachments where id=:id"), {{"id", a.id()}});
            }
            break;
        case TAttachment::StateChanged:
            if (a.id() > 0 && a.isFile()) {
                TFbQuery query(transaction);
                query.execute(QStringLiteral("update attachments set note = :note where id=:id"),
                              {{"note", a.note()}, {"id", a.id()}});
                break;
            }
            [[fallthrough]];
        case TAttachment::StateNew: {
            const qint64 id = a.id() > 0 ? a.id() : m_db.nextId();
            storeAttachment(id, taskId, transaction, a.note(), a.name(), a.storedKind());
            break;
        }
        }
        changed = true;
    }
    return changed;
}

void TOvAttachmentStore::makeNew(TAttachmentList &list, const QString &tempFolder)
{
    QSet<QString> usedNames;
    for (int i = list.count() - 1; i >= 0; --i) {
        TAttachment *a = list.at(i);
        if (a->state() == TAttachment::StateDeleted) {
            // A copy must not bring back what the user deleted; Delete drops a new entry.
            a->setState(TAttachment::StateNew);
            list.deleteAt(i);
            continue;
        }
        if (a->isFile() && a->id() > 0) {
            const QString fileName = safeFileName(a->name());
            QString folder = tempFolder;
            if (usedNames.contains(fileName)) {
                QTemporaryDir own(QDir(tempFolder).filePath(QStringLiteral("orvan-copy-XXXXXX")));
                own.setAutoRemove(false);
                if (own.isValid())
                    folder = own.path();
            }
            usedNames.insert(fileName);
            const QString saved = saveAttachment(a->id(), folder);
            // When nothing could be written, the file check before saving tells the user.
            a->setName(saved.isEmpty() ? QDir(folder).filePath(fileName) : saved);
        }
        a->setId(-1);
        a->setState(TAttachment::StateNew);
    }
}

bool TOvAttachmentStore::storeAttachment(qint64 attachmentId, qint64 taskId, TFbTransaction &transaction,
                                         const QString &note, const QString &source, int kind)
{
    QString name = source;
    QVariant data;
    QVariant icon;
    if (kind == AttachmentFile) {
        const QFileInfo info(source);
        if (!info.isFile() || info.size() > qint64(m_maxAttachmentMb) * Tdm_db::MegaByte)
            return false;
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            throw TOvError(QStringLiteral("Cannot read the file '%1': %2").arg(source, file.errorString()));
        data = file.readAll();
        name = info.fileName();
        if (m_iconProvider) {
            const QByteArray iconBytes = m_iconProvider(source);
            if (!iconBytes.isEmpty())
                icon = iconBytes;
        }
    }
    TFbQuery query(transaction);
    query.execute(
        QStringLiteral("execute procedure SP_ATTACHMENTS_IU(:id_task, :id, :name, :kind, :data, :icon, "
                       ":note)"),
        {{"id_task", taskId},
         {"id", attachmentId},
         {"name", name},
         {"kind", kind},
         {"data", data},
         {"icon", icon},
         {"note", note}});
    return true;
}

QString TOvAttachmentStore::safeFileName(const QString &name)
{
    QString file = name;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    file = file.section(QLatin1Char('/'), -1).trimmed();
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
        return QStringLiteral("attachment");
    return file;
}

QString TOvAttachmentStore::saveAttachment(qint64 attachmentId, const QString &folder)
{
    TFbQuery query(m_db.tr_r());
    query.execute(QStringLiteral("select name,data from attachments where id=:id"), {{"id", attachmentId}});
    if (!query.next() || query.isNull(1))
        return {};
    const QString name = safeFileName(query.value(0).toString());
    QString target;
    if (!folder.isEmpty()) {
        target = QDir(folder).filePath(name);
    } else {
        target = m_db.dialogs().saveFileName(SaveAttachmentTitle, name, SaveAttachmentFilter,
                                             QFileInfo(name).suffix());
        if (target.isEmpty())
            return {};
    }
    QFile::remove(target);
    if (QFile::exists(target))
        return {};
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw TOvError(QStringLiteral("Cannot write the file '%1': %2").arg(target, file.errorString()));
    const QByteArray bytes = query.value(1).toByteArray();
    if (file.write(bytes) != bytes.size())
        throw TOvError(QStringLiteral("Cannot write the file '%1': %2").arg(target, file.errorString()));
    return target;
}

QString TOvAttachmentStore::openAttachment(qint64 attachmentId)
{
    TFbQuery query(m_db.tr_r());
    query.execute(QStringLiteral("select name,data,kind from attachments where id=:id"),
                  {{"id", attachmentId}});
    if (!query.next())
        return {};
    const QString name = query.value(0).toString();
    if (query.value(2).toInt() != AttachmentFile)
        return m_openUrl(name) ? name : QString();
    if (query.isNull(1))
        return {};
    const QString target = QDir(QDir::tempPath()).filePath(safeFileName(name));
    if (QFile::exists(target) && !QFile::remove(target))
        return {}; // another program holds the old copy
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    const QByteArray bytes = query.value(1).toByteArray();
    if (file.write(bytes) != bytes.size())
        return {};
    file.close();
    return m_openUrl(QUrl::fromLocalFile(target).toString()) ? target : QString();
}
