#pragma once

#include "domain/workflow/OvWorkflow.h"

// The tie between the workflow pick list, the status pick list and the completion percent of
// the task editor, as state that the editor's controls show. Each operation is what one user
// action (or the editor's loading) does; the rules never re-enter one another the way change
// handlers of widgets would.
class TOvStatusBinding
{
public:
    explicit TOvStatusBinding(TOvStatusManager &manager) : m_manager(manager) {}

    const TOvPickList &workflows() const { return m_workflows; }
    const TOvPickList &statuses() const { return m_statuses; }
    // -1 for none.
    qint64 workflowId() const { return m_workflowId; }
    qint64 statusId() const { return m_statusId; }
    int complete() const { return m_complete; }

    // A new task: the offered workflows, the requested one (or the first) with its first active
    // status, completion 0.
    void startNewTask(qint64 workflowId = -1);
    // An existing task: its workflow (offered even when inactive) and status (listed even when
    // inactive) and its completion, unchanged. A status the cache does not know makes it read
    // the cache again first.
    void startExistingTask(qint64 statusId, int complete);

    // The user picked a workflow: its active statuses, the first one chosen, then the
    // completion is brought into that status's range.
    void setWorkflow(qint64 workflowId);
    // The user picked a status: the completion is brought into its range when the range is
    // valid, whether or not the status is tied to completion.
    void setStatus(qint64 statusId);
    // The user committed a completion (0..100): a status tied to completion moves to the status
    // that stands for the new value in the workflow.
    void setComplete(int complete);

private:
    void fillStatuses(qint64 keptStatusId);
    void clampToStatus();

    TOvStatusManager &m_manager;
    TOvPickList m_workflows;
    TOvPickList m_statuses;
    qint64 m_workflowId = -1;
    qint64 m_statusId = -1;
    int m_complete = 0;
};
