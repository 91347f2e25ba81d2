#pragma once

#include <QString>

class QDomDocument;
class TFbQuery;
class TOvDialogs;
class TOvEventManager;

// What one import did, or why it did nothing.
struct TImportOCXMLResult
{
    struct TCount
    {
        int created = 0;
        int skipped = 0; // already known by GUID, without GUID, or with nowhere to go
    };

    bool imported = false;
    QString reason; // set when not imported
    TCount categories;
    TCount tasks;
    int links = 0; // link attachments made from the tasks' URLs
    TCount resources;
    TCount assignments;
};

// Brings a checklist (OCXML) file into the database in one transaction: its categories become
// folders under a parent folder, its tasks tasks in those folders, its people resources, its
// assignments assignments. Objects are matched by GUID, so importing a file again creates
// nothing twice. The whole file is read and checked first: a file that is not a checklist or
// holds a value that does not convert writes nothing at all, and any database error rolls the
// transaction back. Either way the result says why.
class TImportOCXML
{
public:
    // The document the file is parsed into.
    void setXMLDoc(QDomDocument *document) { m_doc = document; }
    // Statements on the write transaction (the same one for both): the procedures run on
    // SPWrite, counts and follow-up calls on QueryWrite. The transaction must not be active.
    void setSPWrite(TFbQuery *query) { m_spWrite = query; }
    void setQueryWrite(TFbQuery *query) { m_queryWrite = query; }
    // Told of the changes after the commit (optional).
    void setEventManager(TOvEventManager *manager) { m_events = manager; }
    // Shows the progress texts in the busy window (optional).
    void setDialogs(TOvDialogs *dialogs) { m_dialogs = dialogs; }
    // The importing user, owner of the new folders and tasks; -1 until set.
    void setCurrentUserID(qint64 id) { m_currentUserId = id; }
    qint64 currentUserID() const { return m_currentUserId; }

    // Imports the file with its top-level categories under parentId (the root folder).
    TImportOCXMLResult import(const QString &fileName, qint64 parentId);

private:
    class TRun;

    QDomDocument *m_doc = nullptr;
    TFbQuery *m_spWrite = nullptr;
    TFbQuery *m_queryWrite = nullptr;
    TOvEventManager *m_events = nullptr;
    TOvDialogs *m_dialogs = nullptr;
    qint64 m_currentUserId = -1;
};
