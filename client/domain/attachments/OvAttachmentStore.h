#pragma once

#include <QString>

class TAttachmentList;
class TFbTransaction;
class Tdm_db;

// Moves the attachments of one item between the database and the item editor's list: loading,
// saving by state inside the editor's transaction, and turning them into new ones for a copy
// of the item.
class TOvAttachmentStore
{
public:
    explicit TOvAttachmentStore(Tdm_db &db) : m_db(db) {}

    // Replaces the list with the item's stored attachments (all unchanged), read in tr_r.
    void load(TAttachmentList &list, qint64 taskId);

    // Writes what the states ask for, in list order: deleted rows are deleted, a stored file's
    // remark is updated without reading the file again, new entries and changed links are
    // stored (a new file from its source path; a missing or too large one is skipped). Returns
    // true when any entry was not unchanged, for the item's history.
    bool save(const TAttachmentList &list, qint64 taskId, TFbTransaction &transaction);

    // For a copy of the item: every stored file is saved into tempFolder under its stored name
    // and then named by that path, and every entry becomes new (id -1), so saving the copy
    // stores everything again under new ids. Entries already marked deleted are dropped. Files
    // of the same name go to folders of their own, so none overwrites another.
    void makeNew(TAttachmentList &list, const QString &tempFolder);

private:
    Tdm_db &m_db;
};
