#include "ui/items/OvItemEditorFactory.h"

#include "ui/items/FrmEditCalendarEvent.h"
#include "ui/items/FrmEditFolder.h"
#include "ui/items/FrmEditTask.h"
#include "ui/items/FrmEditToDo.h"

std::unique_ptr<TFrmBaseEditItem> TOvItemEditorFactory::create(int itemType, QWidget *parent) const
{
    std::unique_ptr<TFrmBaseEditItem> editor;
    switch (itemType) {
    case TFrmBaseEditItem::ItemFolder:
        editor = std::make_unique<TFrmEditFolder>(m_dm, m_dialogs, m_session, m_statuses, parent);
        break;
    case TFrmBaseEditItem::ItemCalendarEvent:
        editor = std::make_unique<TFrmEditCalendarEvent>(m_dm, m_dialogs, m_session, m_statuses, parent);
        break;
    case TFrmBaseEditItem::ItemToDo:
        editor = std::make_unique<TFrmEditToDo>(m_dm, m_dialogs, m_session, m_statuses, parent);
        break;
    default:
        editor = std::make_unique<TFrmEditTask>(m_dm, m_dialogs, m_session, m_statuses, parent);
    }
    editor->setChangeLog(m_changeLog);
    editor->setCustomFields(m_customFields);
    return editor;
}
