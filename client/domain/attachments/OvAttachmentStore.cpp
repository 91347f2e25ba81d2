#include "domain/attachments/OvAttachmentStore.h"

#include "data/dm_dm_u.h"
#include "domain/attachments/Attachment.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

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
            m_db.storeAttachment(id, taskId, transaction, a.note(), a.name(), a.storedKind());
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
            const QString fileName = Tdm_db::safeFileName(a->name());
            QString folder = tempFolder;
            if (usedNames.contains(fileName)) {
                QTemporaryDir own(QDir(tempFolder).filePath(QStringLiteral("orvan-copy-XXXXXX")));
                own.setAutoRemove(false);
                if (own.isValid())
                    folder = own.path();
            }
            usedNames.insert(fileName);
            const QString saved = m_db.saveAttachment(a->id(), folder);
            // When nothing could be written, the file check before saving tells the user.
            a->setName(saved.isEmpty() ? QDir(folder).filePath(fileName) : saved);
        }
        a->setId(-1);
        a->setState(TAttachment::StateNew);
    }
}
