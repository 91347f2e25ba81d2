#include "ui/main/OvRootTaskName.h"

#include "data/OvEvents.h"
#include "data/dm_dm_u.h"
#include "shared/OvText.h"

QString TOvRootTaskName::read(Tdm_db &db)
{
    TFbQuery &query = db.query();
    query.close();
    query.execute(QStringLiteral("select name from tasks where id=:id"),
                  {{QStringLiteral("id"), db.rootTaskId()}});
    const QString name = query.next() ? query.value(0).toString() : QString();
    query.close();
    return name;
}

QString TOvRootTaskName::validate(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Enter the name of the root task group.");
    if (ovUtf8Length(name) > MaxBytes)
        return QStringLiteral("The name is too long: at most %1 bytes can be stored.").arg(MaxBytes);
    return {};
}

void TOvRootTaskName::write(Tdm_db &db, TOvEventManager *events, const QString &name)
{
    const qint64 rootId = db.rootTaskId();
    TFbTransaction &transaction = db.tr_w();
    TFbQuery &query = db.query_w();
    transaction.start();
    try {
        query.execute(QStringLiteral("update tasks set name=:name where id=:id"),
                      {{QStringLiteral("name"), name}, {QStringLiteral("id"), rootId}});
        query.close();
        transaction.commit();
    } catch (...) {
        query.close();
        transaction.forceRollback();
        throw;
    }
    if (events) {
        TOvEventBatch batch(*events);
        events->post(OvEventCode::TaskChanged, rootId);
    }
}
