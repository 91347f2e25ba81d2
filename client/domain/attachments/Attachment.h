#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// One attachment of an item as the item editor holds it until the item is saved: a link (an
// address the desktop opens) or a file (bytes stored in the database). The state says what
// saving has to do with it.
class TAttachment
{
public:
    enum TState : quint8
    {
        StateUnchanged = 0,
        StateNew = 1,
        StateChanged = 2,
        StateDeleted = 3
    };
    // The kind flag is the stored kind minus 1.
    enum TKindFlag : quint8
    {
        KindLink = 0,
        KindFile = 1
    };

    quint8 kindFlag() const { return m_kindFlag; }
    bool isFile() const { return m_kindFlag == KindFile; }
    // The kind as the database stores it: 1 link, 2 file.
    int storedKind() const { return m_kindFlag + 1; }
    // A link: the address. A file not stored yet: the full path of its source. A stored file:
    // its stored name.
    const QString &name() const { return m_name; }
    // The ATTACHMENTS row, -1 while not stored.
    qint64 id() const { return m_id; }
    TState state() const { return m_state; }
    const QByteArray &icon() const { return m_icon; }
    const QString &note() const { return m_note; }

    // Every setter marks an unchanged attachment changed; new and deleted ones keep their state.
    void setKindFlag(quint8 flag);
    void setName(const QString &name);
    void setId(qint64 id);
    void setNote(const QString &note);
    // Icons come from the database or from the file when it is stored; they change nothing.
    void setIcon(const QByteArray &icon) { m_icon = icon; }
    void setState(TState state) { m_state = state; }
    void markDeleted() { m_state = StateDeleted; }

    // What a list shows: a file's name without its folder, a link's whole address.
    QString displayName() const;

private:
    void touch();

    quint8 m_kindFlag = KindLink;
    QString m_name;
    qint64 m_id = -1;
    TState m_state = StateNew;
    QByteArray m_icon;
    QString m_note;
};

// The attachments of one item, in order, owned by the list. Entries marked deleted stay in the
// list until it is saved, but are not "visible".
class TAttachmentList
{
public:
    // A new attachment at the position (0 for a negative one, the end past the end).
    TAttachment *insert(int position);
    TAttachment *append();

    int count() const { return int(m_items.size()); }
    int visibleCount() const;
    // The entry at a list position (every state), or nullptr.
    TAttachment *at(int position) const;
    // The n-th entry that is not deleted, or nullptr.
    TAttachment *visible(int n) const;
    // The visible index of an entry; -1 for a deleted or foreign one.
    int visibleIndexOf(const TAttachment *attachment) const;
    // The list position of an entry, -1 when it is not in the list.
    int indexOf(const TAttachment *attachment) const;

    // A new entry is dropped; a stored one is marked deleted so that saving deletes its row.
    void deleteAt(int position);
    // False when a new file entry names a source file that is gone.
    bool checkFiles() const;
    void clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TAttachment>> m_items;
};

// The values of the attachment dialog.
class TAttachmentDataObject
{
public:
    // -1 while no type is chosen.
    enum TType
    {
        TypeNone = -1,
        TypeLink = 0,
        TypeFile = 1
    };
    enum class TField
    {
        None,
        Type,
        Url,
        Description
    };

    struct TCheck
    {
        bool valid = true;
        QString message;
        TField field = TField::None; // the field to focus
    };

    int type = TypeLink;
    QString url; // address or path
    QString description;

    // The dialog's checks on OK, the first failing one wins. With type and URL locked (a stored
    // file) only the description is taken over, unchecked. maxFileMb is the size limit in MB.
    TCheck check(int maxFileMb, bool typeAndUrlLocked = false) const;
};
