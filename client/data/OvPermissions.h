#pragma once

#include <QString>

class Tdm_db;

// The access checks of the database module's users: each asks the database's own check
// procedure in the read transaction (started when idle), so the answer is the one the
// database enforces.
class TOvPermissions
{
public:
    explicit TOvPermissions(Tdm_db &db) : m_db(db) {}

    bool checkCreate(qint64 taskId, qint64 resourceId);
    bool checkEditable(qint64 taskId, qint64 resourceId);
    bool checkDelete(qint64 taskId, qint64 resourceId);
    bool checkTaskVisibility(qint64 taskId, qint64 resourceId);
    // Whether parentId may become the parent of taskId (not the task itself nor one below it).
    bool checkParentForTask(qint64 taskId, qint64 parentId);
    // False while not connected.
    bool isTaskDeleted(qint64 taskId);

private:
    bool runCheck(const QString &sql, qint64 first, qint64 second);

    Tdm_db &m_db;
};
