#include "domain/workflow/OvChangeStatusRun.h"

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/OvPermissions.h"
#include "data/dm_dm_u.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "domain/recurrence/OvTaskRecurrenceWriter.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvDateTime.h"

#include <QDomDocument>

#include <cmath>
#include <memory>
#include <optional>

const QString TOvChangeStatusRun::SkippedText =
    QStringLiteral("You don't have privileges to edit or move some selected task(s).");
const QString TOvChangeStatusRun::BusyText = QStringLiteral("Processing request to database server(%1 %)");

namespace {
const QString ChangeStatusSql = QStringLiteral(
    "select id_status_old, complete_old, complete_new, draft_mode_old, draft_mode_new, is_recurrence, "
    "recurrence_data, begin_date, end_date from SP_CHANGE_STATUS(:id_task, :id_status)");

// The output row of SP_CHANGE_STATUS for one task.
struct TStatusChange
{
    QVariant oldStatus;
    QVariant completeOld;
    QVariant completeNew;
    int draftModeOld = 0;
    int draftModeNew = 0;
    int isRecurrence = 0;
    QByteArray recurrenceData;
    QDateTime begin;
    QDateTime end;
};

TStatusChange readChange(const TFbQuery &query)
{
    TStatusChange change;
    change.oldStatus = query.value(0);
    change.completeOld = query.value(1);
    change.completeNew = query.value(2);
    change.draftModeOld = query.value(3).toInt();
    change.draftModeNew = query.value(4).toInt();
    change.isRecurrence = query.value(5).toInt();
    change.recurrenceData = query.value(6).toByteArray();
    change.begin = query.value(7).toDateTime();
    change.end = query.value(8).toDateTime();
    return change;
}
} // namespace

TOvChangeStatusRun::TOvChangeStatusRun(Tdm_db &db, qint64 userId, TOvDialogs &dialogs)
    : m_db(db), m_userId(userId), m_dialogs(dialogs)
{
    m_duplicate = [this](TFbTransaction &transaction, qint64 taskId, const QByteArray &data,
                         const QDateTime &begin, const QDateTime &end) {
        return duplicateNextOccurrence(transaction, taskId, m_userId, data, begin, end);
    };
}

qint64 TOvChangeStatusRun::duplicateNextOccurrence(TFbTransaction &transaction, qint64 taskId, qint64 userId,
                                                   const QByteArray &recurrenceData, const QDateTime &begin,
                                                   const QDateTime &end)
{
    auto document = std::make_shared<QDomDocument>();
    TRecurrenceManager rule;
    rule.setXMLDoc(document);
    rule.loadFromBytes(recurrenceData);
    const double duration = begin.isValid() && end.isValid()
                                ? TOvDateTime::fromDateTime(end) - TOvDateTime::fromDateTime(begin)
                                : 0.0;
    const double offset = begin.isValid() ? TOvDateTime::fromTime(begin.time()) : 0.0;
    return TOvTaskRecurrenceWriter::duplicateRecurrenceTask(transaction, taskId, userId,
                                                            std::max(duration, 0.0), offset, rule);
}

TOvChangeStatusRun::TResult TOvChangeStatusRun::run(qint64 statusId, const QList<qint64> &taskIds)
{
    TResult result;
    {
        std::optional<TOvEventBatch> batch;
        if (m_events)
            batch.emplace(*m_events);
        result = change(statusId, taskIds);
    }
    if (!result.changed.isEmpty() && !result.skipped.isEmpty())
        m_dialogs.information(SkippedText);
    return result;
}

TOvChangeStatusRun::TResult TOvChangeStatusRun::change(qint64 statusId, const QList<qint64> &taskIds)
{
    TResult result;
    QList<qint64> ids;
    for (qint64 id : taskIds) {
        if (!ids.contains(id))
            ids.append(id);
    }
    if (ids.isEmpty())
        return result;

    TFbTransaction &transaction = m_db.tr_w();
    const bool own = !transaction.isActive();
    if (own)
        transaction.start();
    try {
        QStringList statements;
        TFbQuery procedure(transaction);
        procedure.prepare(ChangeStatusSql);
        for (qint64 taskId : std::as_const(ids)) {
            if (!TOvPermissions(m_db).checkEditable(taskId, m_userId)) {
                result.skipped.append(taskId);
                continue;
            }
            procedure.setParam(QStringLiteral("id_task"), taskId);
            procedure.setParam(QStringLiteral("id_status"), statusId);
            procedure.execute();
            const bool hasRow = procedure.next();
            const TStatusChange change = hasRow ? readChange(procedure) : TStatusChange();
            procedure.close();
            if (!change.oldStatus.isValid())
                continue; // not a task, no status, or the status was already this one

            if (m_changeLog) {
                m_changeLog->clearChanges();
                m_changeLog->compareStatus(change.oldStatus.toLongLong(), statusId);
                if (change.completeNew.isValid())
                    m_changeLog->compareComplete(change.completeOld.toDouble(),
                                                 change.completeNew.toDouble());
                // Silent only when the task stays among drafts.
                const int draft = change.draftModeOld == 1 && change.draftModeNew == 1 ? 1 : 0;
                m_changeLog->writeChangeLog(taskId, statements, draft);
            }
            if (change.completeNew.isValid() && change.completeNew.toInt() == 100) {
                statements.append(
                    QStringLiteral("update TASK_REMINDER_RESOURCE set is_active=0 where id_task=%1")
                        .arg(taskId));
                if (change.isRecurrence == 1 && m_duplicate) {
                    const qint64 created =
                        m_duplicate(transaction, taskId, change.recurrenceData, change.begin, change.end);
                    if (created > 0)
                        result.created.append(created);
                }
            }
            result.changed.append(taskId);
        }

        if (result.changed.isEmpty()) {
            if (own)
                transaction.rollback();
            return result;
        }
        runBatch(transaction, statements);
        if (own)
            transaction.commit();
        result.committed = true;
    } catch (...) {
        if (own)
            transaction.forceRollback();
        throw;
    }

    if (m_events) {
        for (qint64 id : std::as_const(result.changed))
            m_events->post(OvEventCode::TaskChanged, id);
        for (qint64 id : std::as_const(result.created))
            m_events->post(OvEventCode::TaskCreated, id);
    }
    return result;
}

void TOvChangeStatusRun::runBatch(TFbTransaction &transaction, const QStringList &statements)
{
    if (statements.isEmpty())
        return;
    const bool busy = statements.size() >= BusyThreshold;
    if (busy)
        m_dialogs.showBusy(BusyText.arg(0));
    try {
        TFbQuery query(transaction);
        query.setNamedParams(false);
        for (qsizetype i = 0; i < statements.size(); ++i) {
            query.execute(statements.at(i));
            query.close();
            if (busy && (i + 1) % 20 == 0)
                m_dialogs.updateBusy(
                    BusyText.arg(std::lround(100.0 * double(i + 1) / double(statements.size()))));
        }
    } catch (...) {
        if (busy)
            m_dialogs.hideBusy();
        throw;
    }
    if (busy)
        m_dialogs.hideBusy();
}
