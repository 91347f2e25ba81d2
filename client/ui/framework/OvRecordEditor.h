#pragma once

#include <QtGlobal>

class TOvEventManager;

// What a view controller needs of a record editor (the record editor base implements it): the
// controller creates it, prepares it, loads a record or a copy, shows it modally and reads back
// the id of the record that was saved.
class TOvRecordEditor
{
public:
    virtual ~TOvRecordEditor() = default;

    // The bus the editor announces its save on.
    virtual void setEventManager(TOvEventManager *manager) = 0;
    // Opens record id, or a new record for 0. A record that no longer exists (or cannot be
    // locked) loads as a new record: recordId() is 0 afterwards.
    virtual void loadRecord(qint64 id) = 0;
    // Opens a new record prefilled from record id; recordId() is 0 afterwards.
    virtual void loadCopy(qint64 id) = 0;
    // Shows the editor modally; true when it was closed with OK (and saved).
    virtual bool execEditor() = 0;
    virtual qint64 recordId() const = 0;
};
