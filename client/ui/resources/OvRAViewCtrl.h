#pragma once

#include "ui/resources/OvResourceViewCtrl.h"

#include <QPointer>

#include <functional>

class TNotifyLogCtrl;

// The "Resource Assignment" panel of the bottom dock site: the assignable resources with a
// check for those assigned to the focused task. Checking assigns or unassigns the selected
// resources to the tasks selected in the current task view; tasks dragged from that view onto a
// resource are assigned to it. New, Edit and Delete resource work as on the resource list, for
// administrators only; the panel itself is always active.
class TOvRAViewCtrl : public TOvResourceViewCtrl
{
    Q_OBJECT

public:
    static const QString AssignedColumn;
    static constexpr const char *NoRightsText =
        "You don't have privileges to edit or move some selected task(s).";

    TOvRAViewCtrl(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session, QObject *parent = nullptr);

    static QList<TOvGridColumn> gridColumns();

    void setChangeLog(TNotifyLogCtrl *log) { m_changeLog = log; }
    // The tasks selected in the current task view; without them the shown task.
    void setTaskSelection(std::function<QList<qint64>()> selection)
    {
        m_taskSelection = std::move(selection);
    }
    // Only drags from this widget are taken (the task view of the current page); none takes none.
    void setTaskDragSource(QWidget *source) { m_dragSource = source; }
    QWidget *taskDragSource() const { return m_dragSource; }

    // Assigns (or unassigns) every resource to every task the user may edit, in one transaction
    // with the change log, then announces it. Tasks the user may not edit are left out and told.
    void processAssignment(const QList<qint64> &tasks, const QList<qint64> &resources, bool assign);
    // The check cell or Space: toggles by the focused row.
    void toggleAssignment();

    bool isActive() const override;
    bool wantsEvent(const TOvEvent &event) const override;
    void buildWhere() override;
    void actionNewUpdate(TOvCommandState &state) override;
    void actionEditUpdate(TOvCommandState &state) override;
    void actionDeleteUpdate(TOvCommandState &state) override;
    void actionRefreshUpdate(TOvCommandState &state) override;
    void keyDown(QKeyEvent *event) override;
    void checkBoxCellClicked(const QString &columnName) override;
    void dragOver(QDragMoveEvent *event, const TOvHitInfo &hit) override;
    void dragDrop(QDropEvent *event, const TOvHitInfo &hit) override;

protected:
    bool announcesFocus() const override { return false; }

private:
    void updateQuery();
    QList<qint64> targetTasks() const;
    QList<qint64> targetResources();
    QString resourceName(qint64 id) const;
    bool acceptsDrag(const QDropEvent *event, const TOvHitInfo &hit) const;
    void writeAssignment(const QList<qint64> &tasks, const QList<qint64> &resources, bool assign);

    TNotifyLogCtrl *m_changeLog = nullptr;
    std::function<QList<qint64>()> m_taskSelection;
    QPointer<QWidget> m_dragSource;
};
