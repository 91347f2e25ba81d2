#include "domain/workflow/OvStatusBinding.h"

#include <algorithm>

namespace {
qint64 firstId(const TOvPickList &list)
{
    return list.items.isEmpty() ? -1 : list.items.first().value.toLongLong();
}
} // namespace

void TOvStatusBinding::fillStatuses(qint64 keptStatusId)
{
    m_statuses.items.clear();
    if (m_workflowId == -1) {
        // No workflow chosen: offer nothing rather than the statuses of every workflow.
        m_statuses.showImages = !m_manager.images().isEmpty();
        return;
    }
    m_manager.fillStatusItems(m_statuses, true, m_workflowId, keptStatusId);
}

void TOvStatusBinding::clampToStatus()
{
    const TOvStatusData *status = m_manager.findStatus(m_statusId);
    if (!status || !status->isValidRange())
        return;
    if (m_complete < status->completeMin())
        m_complete = status->completeMin();
    else if (m_complete > status->completeMax())
        m_complete = status->completeMax();
}

void TOvStatusBinding::startNewTask(qint64 workflowId)
{
    m_manager.fillGroupItems(m_workflows, true, -1);
    m_workflowId = m_workflows.indexOf(workflowId) >= 0 ? workflowId : firstId(m_workflows);
    fillStatuses(-1);
    m_statusId = firstId(m_statuses);
    m_complete = 0;
}

void TOvStatusBinding::startExistingTask(qint64 statusId, int complete)
{
    if (!m_manager.findStatus(statusId))
        m_manager.load(); // another user may have added it
    const TOvStatusData *status = m_manager.findStatus(statusId);
    const qint64 workflowId = status && status->group() ? status->group()->id : -1;
    m_manager.fillGroupItems(m_workflows, true, workflowId);
    m_workflowId = workflowId != -1 ? workflowId : firstId(m_workflows);
    fillStatuses(statusId);
    // The task keeps its status and completion even when the cache cannot show them.
    m_statusId = statusId;
    m_complete = std::clamp(complete, 0, 100);
}

void TOvStatusBinding::setWorkflow(qint64 workflowId)
{
    m_workflowId = workflowId;
    fillStatuses(-1);
    m_statusId = firstId(m_statuses);
    clampToStatus();
}

void TOvStatusBinding::setStatus(qint64 statusId)
{
    m_statusId = statusId;
    clampToStatus();
}

void TOvStatusBinding::setComplete(int complete)
{
    m_complete = std::clamp(complete, 0, 100);
    const TOvStatusData *current = m_manager.findStatus(m_statusId);
    if (!current)
        return;
    const TOvStatusData *candidate = m_manager.statusForComplete(m_complete, m_workflowId);
    if (candidate && candidate != current && current->isCompleteRelated) {
        m_statusId = candidate->id;
        clampToStatus();
    }
}
