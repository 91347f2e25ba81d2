#include "OvStatusBinding.h"

#include <algorithm>

namespace {
qint64 firstId(const TOvPickList &list)
{
    return list.Items.isEmpty() ? -1 : list.Items.first().value.toLongLong();
}
} // namespace

void TOvStatusBinding::fillStatuses(qint64 keptStatusId)
{
    m_statuses.Items.clear();
    if (m_workflowId == -1) {
        // No workflow chosen: offer nothing rather than the statuses of every workflow.
        m_statuses.ShowImages = !m_manager.Images().isEmpty();
        return;
    }
    m_manager.FillStatusItems(m_statuses, true, m_workflowId, keptStatusId);
}

void TOvStatusBinding::clampToStatus()
{
    const TOvStatusData *status = m_manager.FindStatus(m_statusId);
    if (!status || !status->IsValidRange())
        return;
    if (m_complete < status->CompleteMin())
        m_complete = status->CompleteMin();
    else if (m_complete > status->CompleteMax())
        m_complete = status->CompleteMax();
}

void TOvStatusBinding::StartNewTask(qint64 workflowId)
{
    m_manager.FillGroupItems(m_workflows, true, -1);
    m_workflowId = m_workflows.IndexOf(workflowId) >= 0 ? workflowId : firstId(m_workflows);
    fillStatuses(-1);
    m_statusId = firstId(m_statuses);
    m_complete = 0;
}

void TOvStatusBinding::StartExistingTask(qint64 statusId, int complete)
{
    if (!m_manager.FindStatus(statusId))
        m_manager.Load(); // another user may have added it
    const TOvStatusData *status = m_manager.FindStatus(statusId);
    const qint64 workflowId = status && status->Group() ? status->Group()->Id : -1;
    m_manager.FillGroupItems(m_workflows, true, workflowId);
    m_workflowId = workflowId != -1 ? workflowId : firstId(m_workflows);
    fillStatuses(statusId);
    // The task keeps its status and completion even when the cache cannot show them.
    m_statusId = statusId;
    m_complete = std::clamp(complete, 0, 100);
}

void TOvStatusBinding::SetWorkflow(qint64 workflowId)
{
    m_workflowId = workflowId;
    fillStatuses(-1);
    m_statusId = firstId(m_statuses);
    clampToStatus();
}

void TOvStatusBinding::SetStatus(qint64 statusId)
{
    m_statusId = statusId;
    clampToStatus();
}

void TOvStatusBinding::SetComplete(int complete)
{
    m_complete = std::clamp(complete, 0, 100);
    const TOvStatusData *current = m_manager.FindStatus(m_statusId);
    if (!current)
        return;
    const TOvStatusData *candidate = m_manager.StatusForComplete(m_complete, m_workflowId);
    if (candidate && candidate != current && current->IsCompleteRelated) {
        m_statusId = candidate->Id;
        clampToStatus();
    }
}
