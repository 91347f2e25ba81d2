#include "data/OvPermissions.h"

#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"

bool TOvPermissions::runCheck(const QString &sql, qint64 first, qint64 second)
{
    TFbTransaction &tr = m_db.tr_r();
    if (!tr.isActive())
        tr.start();
    TFbQuery query(tr);
    query.execute(sql, {{"first", first}, {"second", second}});
    return query.next() && query.value(0).toInt() == 1;
}

bool TOvPermissions::checkCreate(qint64 taskId, qint64 resourceId)
{
    return runCheck(QStringLiteral("select result from SP_CHECK_CREATE(:first, :second)"), taskId,
                    resourceId);
}

bool TOvPermissions::checkEditable(qint64 taskId, qint64 resourceId)
{
    return runCheck(QStringLiteral("select result from SP_CHECK_EDITABLE(:first, :second)"), taskId,
                    resourceId);
}

bool TOvPermissions::checkDelete(qint64 taskId, qint64 resourceId)
{
    return runCheck(QStringLiteral("select result from SP_CHECK_DELETE(:first, :second)"), taskId,
                    resourceId);
}

bool TOvPermissions::checkTaskVisibility(qint64 taskId, qint64 resourceId)
{
    // This procedure takes the resource first.
    return runCheck(QStringLiteral("select result from SP_CHECK_TASK_VISIBILITY(:first, :second)"),
                    resourceId, taskId);
}

bool TOvPermissions::checkParentForTask(qint64 taskId, qint64 parentId)
{
    return runCheck(QStringLiteral("select result from SP_CHECK_PARENT_FOR_TASK(:first, :second)"), taskId,
                    parentId);
}

bool TOvPermissions::isTaskDeleted(qint64 taskId)
{
    if (!m_db.isConnected())
        return false;
    return TFbQuery::scalar(m_db.tr_r(),
                            QStringLiteral("select count(*) from tasks where is_delete=1 and id=:id"),
                            {{"id", taskId}})
               .toLongLong() > 0;
}

QString TOvPermissions::visibilityCondition(qint64 userId, qint64 rootId, const QString &idColumn,
                                            const QString &parentColumn)
{
    const QString root =
        rootId > 0
            ? QString::number(rootId)
            : QStringLiteral("(select first 1 OV_VR.id from tasks OV_VR where OV_VR.id_parent is null)");
    return QStringLiteral(
               "(%1 is null or not exists(select 1 from task_tree_cnt OV_VC where OV_VC.id_slave=%2 "
               "and OV_VC.id_parent<>%3 and not exists(select 1 from task_access_resource OV_VA "
               "where OV_VA.id_task=OV_VC.id_parent and OV_VA.id_resource=%4 and "
               "OV_VA.access_type=5 and OV_VA.is_data=1)))")
        .arg(parentColumn, idColumn, root, QString::number(userId));
}

QString TOvPermissions::ownViewRight(qint64 userId, const QString &idColumn)
{
    return QStringLiteral("exists(select 1 from task_access_resource OV_VO where OV_VO.id_task=%1 and "
                          "OV_VO.id_resource=%2 and OV_VO.access_type=5 and OV_VO.is_data=1)")
        .arg(idColumn, QString::number(userId));
}

QString TOvPermissions::visibleParentsJoin(qint64 userId, qint64 rootId, const QString &parentColumn)
{
    // The parents are the distinct parent ids, sorted once, instead of every item tested for a
    // child. The root passes the condition through the ancestor table (it is its only ancestor
    // and never checked), so the parent's own parent column is not needed. Each ROWS keeps its
    // set apart: without it the engine tests the condition on every item before the distinct.
    return QStringLiteral("join (select OV_P.ID_PARENT OV_VP_ID from (select distinct OV_C.ID_PARENT from "
                          "tasks OV_C where OV_C.ID_PARENT is not null rows 1 to 2147483647) OV_P where %1 "
                          "rows 1 to 2147483647) OV_VP on OV_VP.OV_VP_ID=%2")
        .arg(visibilityCondition(userId, rootId, QStringLiteral("OV_P.ID_PARENT"),
                                 QStringLiteral("OV_P.ID_PARENT")),
             parentColumn);
}
