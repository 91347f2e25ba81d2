#include "OvAttachmentStore.h"

#include "Attachment.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "dm_dm_u.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

void TOvAttachmentStore::Load(TAttachmentList &list, qint64 taskId)
{
    list.Clear();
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
        TAttachment *a = list.Append();
        a->SetId(query.value(0).toLongLong());
        a->SetName(query.value(1).toString());
        a->SetKindFlag(quint8(query.value(2).toInt() - 1));
        a->SetIcon(query.value(3).toByteArray());
        a->SetNote(query.value(4).toString());
        a->SetState(TAttachment::StateUnchanged);
    }
}

bool TOvAttachmentStore::Save(const TAttachmentList &list, qint64 taskId, TFbTransaction &transaction)
{
    bool changed = false;
    for (int i = 0; i < list.Count(); ++i) {
        const TAttachment &a = *list.At(i);
        switch (a.State()) {
        case TAttachment::StateUnchanged:
            continue;
        case TAttachment::StateDeleted:
            if (a.Id() > 0) {
                TFbQuery query(transaction);
                query.execute(QStringLiteral("delete from attachments where id=:id"), {{"id", a.Id()}});
            }
            break;
        case TAttachment::StateChanged:
            if (a.Id() > 0 && a.IsFile()) {
                TFbQuery query(transaction);
                query.execute(QStringLiteral("update attachments set note = :note where id=:id"),
                              {{"note", a.Note()}, {"id", a.Id()}});
                break;
            }
            [[fallthrough]];
        case TAttachment::StateNew: {
            const qint64 id = a.Id() > 0 ? a.Id() : m_db.nextId();
            m_db.storeAttachment(id, taskId, transaction, a.Note(), a.Name(), a.StoredKind());
            break;
        }
        }
        changed = true;
    }
    return changed;
}

void TOvAttachmentStore::MakeNew(TAttachmentList &list, const QString &tempFolder)
{
    QSet<QString> usedNames;
    for (int i = list.Count() - 1; i >= 0; --i) {
        TAttachment *a = list.At(i);
        if (a->State() == TAttachment::StateDeleted) {
            // A copy must not bring back what the user deleted; Delete drops a new entry.
            a->SetState(TAttachment::StateNew);
            list.Delete(i);
            continue;
        }
        if (a->IsFile() && a->Id() > 0) {
            const QString fileName = Tdm_db::safeFileName(a->Name());
            QString folder = tempFolder;
            if (usedNames.contains(fileName)) {
                QTemporaryDir own(QDir(tempFolder).filePath(QStringLiteral("orvan-copy-XXXXXX")));
                own.setAutoRemove(false);
                if (own.isValid())
                    folder = own.path();
            }
            usedNames.insert(fileName);
            const QString saved = m_db.saveAttachment(a->Id(), folder);
            // When nothing could be written, the file check before saving tells the user.
            a->SetName(saved.isEmpty() ? QDir(folder).filePath(fileName) : saved);
        }
        a->SetId(-1);
        a->SetState(TAttachment::StateNew);
    }
}
