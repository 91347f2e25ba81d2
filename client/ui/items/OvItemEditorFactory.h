#pragma once

#include <memory>

class QWidget;
class TFrmBaseEditItem;
class TCFManager;
class TNotifyLogCtrl;
class TOvDialogs;
class TOvSession;
class TOvStatusManager;
class Tdm_db;

// Creates the editor of an item type (1 folder, 2 task, 3 calendar event, 4 to-do; anything
// else a task). The task views hand it to their editor factory; the opener sets the callbacks
// for a new item and the event bus.
class TOvItemEditorFactory
{
public:
    TOvItemEditorFactory(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session,
                         TOvStatusManager &statuses, TNotifyLogCtrl *changeLog = nullptr)
        : m_dm(dm), m_dialogs(dialogs), m_session(session), m_statuses(statuses), m_changeLog(changeLog)
    {
    }

    // The custom field definitions the editors show (none: no custom field rows).
    void setCustomFields(const TCFManager *manager) { m_customFields = manager; }

    std::unique_ptr<TFrmBaseEditItem> create(int itemType, QWidget *parent = nullptr) const;

private:
    Tdm_db &m_dm;
    TOvDialogs &m_dialogs;
    const TOvSession &m_session;
    TOvStatusManager &m_statuses;
    TNotifyLogCtrl *m_changeLog;
    const TCFManager *m_customFields = nullptr;
};
