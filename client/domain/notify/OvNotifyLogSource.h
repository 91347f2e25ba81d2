#pragma once

#include <QMap>
#include <QString>

#include <optional>

class Tdm_db;
struct TOvSession;

// Resource id -> name: the recipients of a notification, or assigned and removed resources.
using TOvResourceNames = QMap<qint64, QString>;

// The row of a task that the change-log writer needs for the notification title and recipients.
struct TOvNotifyTaskRow
{
    std::optional<qint64> ownerId;
    qint64 taskNumber = 0; // 0 for none
    QString name;
    int isDraftMode = 0; // of the task's status; 0 without one
};

// What the change-log writer reads from the database, behind an interface so that the text of
// its statements can be checked without one.
class TOvNotifyLogSource
{
public:
    virtual ~TOvNotifyLogSource() = default;

    // A new identifier from the database's generator.
    virtual qint64 nextId() = 0;
    virtual qint64 currentUserId() const = 0;
    // Nothing when there is no such task.
    virtual std::optional<TOvNotifyTaskRow> readTask(qint64 taskId) = 0;
    // Assigned resources other than the placeholder resource 1.
    virtual TOvResourceNames taskAssignees(qint64 taskId) = 0;
    // Who watches the task, its ancestors, its owner and assignees, or the acting user.
    virtual TOvResourceNames resourceWatchers(qint64 taskId, qint64 userId) = 0;
    // Names for the change texts; empty when there is no such row.
    virtual QString taskName(qint64 taskId) = 0;
    virtual QString statusName(qint64 statusId) = 0;
};

// The source over the database module's read transaction and the signed-in session.
class TOvNotifyLogDbSource final : public TOvNotifyLogSource
{
public:
    TOvNotifyLogDbSource(Tdm_db &db, const TOvSession &session) : m_db(db), m_session(session) {}

    qint64 nextId() override;
    qint64 currentUserId() const override;
    std::optional<TOvNotifyTaskRow> readTask(qint64 taskId) override;
    TOvResourceNames taskAssignees(qint64 taskId) override;
    TOvResourceNames resourceWatchers(qint64 taskId, qint64 userId) override;
    QString taskName(qint64 taskId) override;
    QString statusName(qint64 statusId) override;

private:
    void ensureReading();

    Tdm_db &m_db;
    const TOvSession &m_session;
};
