#pragma once

#include "tests/ui/FrameworkTestSupport.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/tasks/BaseTaskViewCtrl.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/tree/OvTreeList.h"

#include <QCoreApplication>

// Records every delivery of the bus as "code:value" texts, one list per delivery.
class TTaskEventLog
{
public:
    explicit TTaskEventLog(TOvEventManager &bus)
    {
        listener.onEvent = [this](TOvEventListener &, const TOvEvent &e) {
            current.append(QStringLiteral("%1:%2").arg(e.code).arg(e.value));
        };
        listener.onEnd = [this](TOvEventListener &) {
            if (!current.isEmpty())
                deliveries.append(current);
            current.clear();
        };
        bus.attach(listener);
    }
    QStringList all() const
    {
        QStringList events;
        for (const QStringList &d : deliveries)
            events += d;
        return events;
    }
    int count(int code) const
    {
        int n = 0;
        for (const QString &e : all())
            n += e.startsWith(QString::number(code) + QLatin1Char(':'));
        return n;
    }
    static QString event(int code, qint64 value) { return QStringLiteral("%1:%2").arg(code).arg(value); }

    TOvEventListener listener;
    QStringList current;
    QList<QStringList> deliveries;
};

// A database with a small task hierarchy and the helpers to give users rights on it.
class TTaskDbFixture : public TFrameworkDbFixture
{
public:
    static constexpr qint64 Admin = 2;
    enum TRight
    {
        Create = 1,
        Edit = 2,
        Delete = 3,
        See = 5
    };

    qint64 root() { return dm.rootTaskId(); }

    qint64 addItem(qint64 parent, int type, const QString &name, int priority = 500,
                   const QString &status = QStringLiteral("Created"))
    {
        const qint64 id = dm.nextId();
        execute(QStringLiteral(
                    "insert into tasks (id, id_parent, name, task_type, id_owner, id_status, priority) "
                    "values (:id, :p, :n, :t, 2, (select first 1 id from statuses where name = :s), :pr)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("p"), parent},
                 {QStringLiteral("n"), name},
                 {QStringLiteral("t"), type},
                 {QStringLiteral("s"), status},
                 {QStringLiteral("pr"), priority}});
        return id;
    }
    qint64 addGroup(qint64 parent, const QString &name) { return addItem(parent, 1, name); }
    qint64 addTask(qint64 parent, const QString &name, int priority = 500)
    {
        return addItem(parent, 2, name, priority);
    }

    qint64 addUser(const QString &name)
    {
        const qint64 id = dm.nextId();
        execute(
            QStringLiteral("insert into resources (id, name, is_user, is_resource) values (:id, :n, 1, 1)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}});
        return id;
    }
    qint64 personalGroup(qint64 resource)
    {
        return scalar(
                   QStringLiteral("select m.id_ag from resource_ag m join access_groups g on g.id = m.id_ag "
                                  "where m.id_resource = :r and g.is_default = 1"),
                   {{QStringLiteral("r"), resource}})
            .toLongLong();
    }
    void setRight(qint64 task, qint64 resource, int right, bool allow)
    {
        const QVariantMap params{{QStringLiteral("t"), task},
                                 {QStringLiteral("g"), personalGroup(resource)},
                                 {QStringLiteral("a"), right},
                                 {QStringLiteral("d"), allow ? 1 : 0}};
        QVariantMap key = params;
        key.remove(QStringLiteral("d"));
        const qint64 existing =
            scalar(QStringLiteral("select count(*) from task_ag where id_task = :t and id_ag = :g "
                                  "and access_type = :a"),
                   key)
                .toLongLong();
        if (existing > 0)
            execute(QStringLiteral("update task_ag set is_data = :d where id_task = :t and id_ag = :g and "
                                   "access_type = :a"),
                    params);
        else
            execute(
                QStringLiteral("insert into task_ag (id_task, id_ag, access_type, is_data) values (:t, :g, "
                               ":a, :d)"),
                params);
    }
    void grantAll(qint64 task, qint64 resource)
    {
        for (int right : {Create, Edit, Delete, See})
            setRight(task, resource, right, true);
    }
    QVariant column(qint64 taskId, const char *name)
    {
        return scalar(QStringLiteral("select %1 from tasks where id=:id").arg(QLatin1String(name)),
                      {{QStringLiteral("id"), taskId}});
    }
    qint64 statusId(const char *name)
    {
        return scalar(QStringLiteral("select first 1 id from statuses where name = :n"),
                      {{QStringLiteral("n"), QString::fromLatin1(name)}})
            .toLongLong();
    }
};

// Binds a task view controller to the fixture's database as the start-up does.
inline void bindTaskView(TOvBaseTaskViewCtrl &ctrl, TTaskDbFixture &db, TOvQueryDataSet &dataSet, qint64 user)
{
    ctrl.setDialogs(&db.dialogs);
    ctrl.setDataModule(&db.dm);
    ctrl.setQueryRead(&db.dm.query());
    ctrl.setQueryWrite(&db.dm.query_w());
    ctrl.setSPWrite(&db.dm.sp_w());
    ctrl.setCurrentUserId(user);
    db.bus.attach(ctrl.listener());
    ctrl.setDataSet(&dataSet);
    ctrl.setSuspended(false);
}

// Every key under a parent of a tree, read as ids, depth first.
inline QList<qint64> treeIds(const TOvTreeList &tree, const QVariant &parent)
{
    QList<qint64> ids;
    for (const QVariant &key : tree.childKeys(parent)) {
        ids.append(key.toLongLong());
        ids += treeIds(tree, key);
    }
    return ids;
}
