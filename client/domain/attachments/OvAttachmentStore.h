#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class TAttachmentList;
class TFbTransaction;
class Tdm_db;

// Moves the attachments of one item between the database and the item editor's list: loading,
// saving by state inside the editor's transaction, and turning them into new ones for a copy
// of the item; and the file side of one attachment: storing a file or link, saving a stored
// file, opening one. Dialogs go through the database module's dialog interface.
class TOvAttachmentStore
{
public:
    // Attachment kinds as stored (1 link, 2 stored file).
    enum TAttachmentKind
    {
        AttachmentLink = 1,
        AttachmentFile = 2
    };
    using TIconProvider = std::function<QByteArray(const QString &filePath)>;

    explicit TOvAttachmentStore(Tdm_db &db);

    void setIconProvider(TIconProvider provider) { m_iconProvider = std::move(provider); }
    // The largest file stored, in megabytes (the settings' MaxFileSize).
    void setMaxAttachmentMb(int megabytes) { m_maxAttachmentMb = megabytes; }
    // Replaced by tests; opens a URL with the desktop.
    void setUrlOpener(std::function<bool(const QString &url)> opener) { m_openUrl = std::move(opener); }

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

    // One attachment row (kind 1 link, 2 stored file). Returns false (and stores nothing) for a
    // missing or too large file.
    bool storeAttachment(qint64 attachmentId, qint64 taskId, TFbTransaction &transaction, const QString &note,
                         const QString &source, int kind);
    // Writes a stored file into folder (or where the user chooses); returns the target path or
    // an empty text when nothing was written.
    QString saveAttachment(qint64 attachmentId, const QString &folder = {});
    // Opens a link, or a stored file through a copy in the temporary folder. Returns what was
    // opened, or an empty text.
    QString openAttachment(qint64 attachmentId);
    // A stored attachment's name as a safe file name (no folders, no "..").
    static QString safeFileName(const QString &name);

private:
    Tdm_db &m_db;
    int m_maxAttachmentMb = 20;
    TIconProvider m_iconProvider;
    std::function<bool(const QString &)> m_openUrl;
};
