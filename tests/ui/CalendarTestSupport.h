#pragma once

// What the calendar tests share: items with a calendar entry, and the change the scheduler
// reports when the user drops an event.

#include "domain/recurrence/OvTaskRecurrenceWriter.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "tests/ui/TaskTestSupport.h"
#include "ui/calendar/CalendarViewCtrl.h"
#include "widgets/scheduler/OvSchedulerModel.h"

namespace calendartest {

// An item with a calendar entry shown for the resources (and assigned to them).
inline qint64 addEvent(TTaskDbFixture &db, const QString &name, const QDateTime &start,
                       const QDateTime &finish, const QList<qint64> &resourceIds, bool allDay = false,
                       TRecurrenceManager *rule = nullptr)
{
    const qint64 task = db.addTask(db.root(), name);
    db.execute(QStringLiteral("update tasks set begin_date=:b, end_date=:e, is_have_datetime=1, "
                              "is_all_day_task=:a, is_recurrence=:r, recurrence=:rec where id=:id"),
               {{QStringLiteral("b"), start},
                {QStringLiteral("e"), finish},
                {QStringLiteral("a"), allDay ? 1 : 0},
                {QStringLiteral("r"), rule ? 1 : 0},
                {QStringLiteral("rec"), rule ? QVariant(rule->saveToBytes()) : QVariant()},
                {QStringLiteral("id"), task}});
    for (qint64 r : resourceIds)
        if (r > 1)
            db.execute(QStringLiteral("insert into assignments (id_task, id_resource) values (:t, :r)"),
                       {{QStringLiteral("t"), task}, {QStringLiteral("r"), r}});
    TOvTaskRecurrenceWriter::writeCalendarEvent(db.dm.tr_w(), task, db.dm.nextId(), rule, resourceIds, allDay,
                                                finish, start, name);
    db.dm.tr_w().commit();
    return task;
}

// The scheduler's row of the item's event, -1 when it shows none.
inline int rowOfTask(const TOvCalendarViewCtrl &ctrl, qint64 task)
{
    for (int row = 0; row < ctrl.schedulerModel().rowCount(); ++row)
        if (ctrl.taskOfRow(row) == task)
            return row;
    return -1;
}

// What the scheduler does on a drop: the model takes the new values, then it reports.
inline TOvSchedulerEventChange drag(TOvCalendarViewCtrl &ctrl, qint64 task, const QDateTime &start,
                                    const QDateTime &finish, const QList<qint64> &resourceIds,
                                    bool resized = false)
{
    const int row = rowOfTask(ctrl, task);
    TOvSchedulerEvent event = ctrl.schedulerModel().event(row);
    TOvSchedulerEventChange change;
    change.row = row;
    change.id = event.id;
    change.resized = resized;
    change.oldStart = event.start;
    change.oldFinish = event.finish;
    change.oldResourceIds = event.resourceIds;
    change.newStart = start;
    change.newFinish = finish;
    change.newResourceIds = resourceIds;
    event.start = start;
    event.finish = finish;
    event.resourceIds = resourceIds;
    ctrl.schedulerModel().setEvent(row, event);
    return change;
}

} // namespace calendartest
