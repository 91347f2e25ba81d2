#include "domain/notify/OvNotifyLogSource.h"

#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"

void TOvNotifyLogDbSource::ensureReading()
{
    if (m_db.isConnected() && !m_db.tr_r().isActive())
        m_db.tr_r().start();
}

qint64 TOvNotifyLogDbSource::nextId()
{
    ensureReading();
    return m_db.nextId();
}

qint64 TOvNotifyLogDbSource::currentUserId() const
{
    return m_session.currentUserId;
}

std::optional<TOvNotifyTaskRow> TOvNotifyLogDbSource::readTask(qint64 taskId)
{
    ensureReading();
    TFbQuery query(m_db.tr_r());
    query.execute(
        QStringLiteral("select T.id_owner,T.task_number,T.name,S.is_draft_mode from tasks T left join "
                       "statuses S on S.id=T.id_status where T.id=:id_task"),
        {{QStringLiteral("id_task"), taskId}});
    if (!query.next())
        return std::nullopt;
    TOvNotifyTaskRow row;
    if (!query.isNull(0))
        row.ownerId = query.value(0).toLongLong();
    row.taskNumber = query.value(1).toLongLong();
    row.name = query.value(2).toString();
    row.isDraftMode = query.value(3).toInt();
    return row;
}

TOvResourceNames TOvNotifyLogDbSource::taskAssignees(qint64 taskId)
{
    ensureReading();
    return m_db.getTaskAssignees(taskId);
}

TOvResourceNames TOvNotifyLogDbSource::resourceWatchers(qint64 taskId, qint64 userId)
{
    ensureReading();
    TOvResourceNames watchers;
    TFbQuery query(m_db.tr_r());
    query.execute(QStringLiteral("select distinct id_resource,name from GET_RESOURCE_WATCH(%1,%2)")
                      .arg(taskId)
                      .arg(userId));
    while (query.next())
        watchers.insert(query.value(0).toLongLong(), query.value(1).toString());
    return watchers;
}

QString TOvNotifyLogDbSource::taskName(qint64 taskId)
{
    ensureReading();
    return TFbQuery::scalar(m_db.tr_r(), QStringLiteral("select name from tasks where id=:id"),
                            {{QStringLiteral("id"), taskId}})
        .toString();
}

QString TOvNotifyLogDbSource::statusName(qint64 statusId)
{
    ensureReading();
    return TFbQuery::scalar(m_db.tr_r(), QStringLiteral("select name from statuses where id=:id"),
                            {{QStringLiteral("id"), statusId}})
        .toString();
}
