#include "domain/notify/OvNotifyEventsRows.h"

#include "data/OvEvents.h"

TOvNotifyEventsRows::TOvNotifyEventsRows()
{
    m_query.setView(QString::fromLatin1(View));
    m_query.setTable(QString::fromLatin1(Table));
    // The newest on top, where a new one appears.
    m_query.setOrderBy(QStringLiteral("CREATE_STAMP desc, ID desc"));
}

const TSQLQueryData &TOvNotifyEventsRows::queryData()
{
    TOvNameValueList &hard = m_query.hardWhereItems();
    hard.clear();
    hard.setValue(QStringLiteral("RESOURCE"), QStringLiteral("id_resource = %1").arg(m_userId));
    // Nobody is told about his own changes.
    hard.setValue(QStringLiteral("OWNER"), QStringLiteral("id_owner <> %1").arg(m_userId));

    TOvNameValueList &where = m_query.whereItems();
    where.clear();
    if (m_showUnreadOnly)
        where.setValue(QStringLiteral("UNREAD"), QStringLiteral("is_reading = 0"));
    if (m_linkToTask) {
        where.setValue(QStringLiteral("TASK"), QStringLiteral("id_task=%1").arg(m_focusedTask));
        where.setValue(QStringLiteral("NOT_ROOT"), QStringLiteral("%1<>%2").arg(m_focusedTask).arg(m_rootId));
    }
    return m_query;
}

bool TOvNotifyEventsRows::handleEvent(const TOvEvent &event)
{
    switch (event.code) {
    case OvEventCode::NewNotifications:
        return true;
    case OvEventCode::TaskChanged:
        return m_linkToTask && event.value == m_focusedTask;
    case OvEventCode::TaskFocusSettled: {
        // The focus is followed even while unlinked, so that linking shows the task in focus.
        const bool moved = event.value != m_focusedTask;
        m_focusedTask = event.value;
        return m_linkToTask && moved;
    }
    default:
        return false;
    }
}

QString TOvNotifyEventsRows::markAsReadStatement(qint64 userId, qint64 rowId)
{
    return QStringLiteral(
               "update EVENTS_RESOURCES set is_reading = 1 where is_reading=0 and id_resource=%1 and id=%2")
        .arg(userId)
        .arg(rowId);
}

QString TOvNotifyEventsRows::markAllAsReadStatement(qint64 userId)
{
    return QStringLiteral(
               "update EVENTS_RESOURCES set is_reading = 1 where is_reading = 0 and id_resource = %1")
        .arg(userId);
}
