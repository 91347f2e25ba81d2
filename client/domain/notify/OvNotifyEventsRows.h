#pragma once

#include "domain/sql/SQLQueryData.h"

#include <QString>

struct TOvEvent;

// Which notifications the notifications panel shows, and when it must read them again.
//
// Rows: the deliveries to the signed-in resource of changes made by others; with show-unread-only
// only unread ones; with link-to-task only those of the focused task (none for the root).
class TOvNotifyEventsRows
{
public:
    static constexpr const char *View = "MV_EVENTS_RESOURCES";
    static constexpr const char *Table = "EVENTS_RESOURCES";

    TOvNotifyEventsRows();

    void setCurrentUser(qint64 userId) { m_userId = userId; }
    qint64 currentUser() const { return m_userId; }
    void setRootTaskId(qint64 rootId) { m_rootId = rootId; }
    bool showUnreadOnly() const { return m_showUnreadOnly; }
    void setShowUnreadOnly(bool on) { m_showUnreadOnly = on; }
    bool linkToTask() const { return m_linkToTask; }
    void setLinkToTask(bool on) { m_linkToTask = on; }
    qint64 focusedTask() const { return m_focusedTask; }
    void setFocusedTask(qint64 taskId) { m_focusedTask = taskId; }

    // The query model with the conditions of the current state.
    const TSQLQueryData &queryData();
    QString selectText() { return queryData().text(); }

    // Follows the focused task (code 31) and tells whether the panel must refresh: always for
    // new notifications (26); while linked, for a change of the focused task (9) and for a move
    // of the focus to another task (31).
    bool handleEvent(const TOvEvent &event);

    static QString markAsReadStatement(qint64 userId, qint64 rowId);
    static QString markAllAsReadStatement(qint64 userId);

private:
    TSQLQueryData m_query;
    qint64 m_userId = -1;
    qint64 m_rootId = -1;
    qint64 m_focusedTask = -1;
    bool m_showUnreadOnly = true;
    bool m_linkToTask = false;
};
