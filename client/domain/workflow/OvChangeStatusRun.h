#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Tdm_db;
class TFbTransaction;
class TNotifyLogCtrl;
class TOvDialogs;
class TOvEventManager;

// Sets one status on the selected tasks from a task view: each task the user may edit goes
// through SP_CHANGE_STATUS in one write transaction; what really changed is written to the
// change log, reminders of tasks that reach 100 % are switched off and recurring tasks that
// reach 100 % get their next occurrence. Commits only when something changed, then announces
// each changed task (event 9) and each new occurrence (event 7) in one delivery.
class TOvChangeStatusRun
{
public:
    static const QString SkippedText;
    static const QString BusyText;
    // Batches of this many statements or more show the busy message.
    static constexpr int BusyThreshold = 21;

    struct TResult
    {
        QList<qint64> changed;
        QList<qint64> skipped; // not editable for the user
        QList<qint64> created; // next occurrences of recurring tasks
        bool committed = false;
    };

    // Creates the next occurrence of a recurring task in the transaction; gives its id or -1.
    using TDuplicate =
        std::function<qint64(TFbTransaction &transaction, qint64 taskId, const QByteArray &recurrenceData,
                             const QDateTime &begin, const QDateTime &end)>;

    TOvChangeStatusRun(Tdm_db &db, qint64 userId, TOvDialogs &dialogs);

    // Optional collaborators: without a bus nothing is announced, without a change-log writer
    // no history is written.
    void setEvents(TOvEventManager *events) { m_events = events; }
    void setChangeLog(TNotifyLogCtrl *changeLog) { m_changeLog = changeLog; }
    // Replaces the creation of next occurrences (the standard loads the stored pattern and runs
    // SP_DUPLICATE_RECURRENCE_TASK).
    void setDuplicate(TDuplicate duplicate) { m_duplicate = std::move(duplicate); }

    // Errors roll the whole change back and propagate; nothing is announced then.
    TResult run(qint64 statusId, const QList<qint64> &taskIds);

    // The standard creation of a next occurrence: the pattern of recurrenceData, the task's
    // duration (end - begin) and start time of day (of begin).
    static qint64 duplicateNextOccurrence(TFbTransaction &transaction, qint64 taskId, qint64 userId,
                                          const QByteArray &recurrenceData, const QDateTime &begin,
                                          const QDateTime &end);

private:
    TResult change(qint64 statusId, const QList<qint64> &taskIds);
    void runBatch(TFbTransaction &transaction, const QStringList &statements);

    Tdm_db &m_db;
    qint64 m_userId;
    TOvDialogs &m_dialogs;
    TOvEventManager *m_events = nullptr;
    TNotifyLogCtrl *m_changeLog = nullptr;
    TDuplicate m_duplicate;
};
