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

    // A condition for list statements that holds exactly where SP_CHECK_TASK_VISIBILITY(userId,
    // item) gives 1, read from the ancestor table and the effective rights instead of a procedure
    // call per row: the root (an item without parent), or an item whose every ancestor below the
    // root, itself included, grants the user the view right. idColumn and parentColumn are the
    // item's columns in the statement; rootId is the root task (the database's own root is looked
    // up when it is below 1).
    static QString visibilityCondition(qint64 userId, qint64 rootId, const QString &idColumn,
                                       const QString &parentColumn);
    // The same visibility split for statements over many rows of items below the root: an item
    // is visible when it grants the view right itself (ownViewRight) and its parent is visible.
    // visibleParentsJoin joins the visible parents, each decided once, to parentColumn; the
    // engine reads them first and then the items of each.
    static QString ownViewRight(qint64 userId, const QString &idColumn);
    static QString visibleParentsJoin(qint64 userId, qint64 rootId, const QString &parentColumn);

private:
    bool runCheck(const QString &sql, qint64 first, qint64 second);

    Tdm_db &m_db;
};
