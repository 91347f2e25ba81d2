#pragma once

#include "ui/editors/FrmBase.h"

class QAction;
class QSplitter;
class QTreeWidget;
class TOvDialogs;
class TOvEventManager;
class TOvStatusManager;
class Tdm_db;

// "Edit Workflow": the workflows on the left, the statuses of the selected one on the right,
// with their New, Edit, Delete and Move Up/Down commands. On closing, the status cache is read
// again so that the pick lists show the changes.
class TFrmEditWorkflow : public TFrmBase
{
    Q_OBJECT

public:
    static const QString DeleteQuestion;

    TFrmEditWorkflow(Tdm_db &dm, TOvDialogs &dialogs, TOvStatusManager *statuses, TOvEventManager *events,
                     QWidget *parent = nullptr);

    // The "Edit Workflow" command: shows the window modally.
    static void execute(Tdm_db &dm, TOvDialogs &dialogs, TOvStatusManager *statuses, TOvEventManager *events,
                        QWidget *parent = nullptr);

    QTreeWidget *workflowList() const { return m_groups; }
    QTreeWidget *statusList() const { return m_statuses; }
    QAction *action(const QString &name) const;
    qint64 statusGroupId() const;

    void refreshWorkflows(qint64 focusId = -1);
    void refreshStatuses(qint64 focusId = -1);
    // The commands; the record dialogs open unless a test replaces them.
    void newWorkflow();
    void editWorkflow();
    void deleteWorkflow();
    void moveWorkflow(int direction);
    void newStatus();
    void editStatus();
    void deleteStatus();
    void moveStatus(int direction);
    // Runs a record dialog (tests replace it): the dialog is loaded already; true when saved.
    void setDialogRunner(std::function<bool(class TFrmBaseEdit &)> runner)
    {
        m_runDialog = std::move(runner);
    }

    void done(int result) override;

protected:
    void readPlacement(QSettings &file) override;
    void writePlacement(QSettings &file) const override;

private:
    void updateCommands();
    void freshRead();
    void move(QTreeWidget *list, const QString &table, int direction, int eventCode);
    bool runDialog(class TFrmBaseEdit &dialog);

    Tdm_db &m_dm;
    TOvDialogs &m_dialogs;
    TOvStatusManager *m_statusManager;
    TOvEventManager *m_events;
    std::function<bool(class TFrmBaseEdit &)> m_runDialog;
    QSplitter *m_splitter = nullptr;
    QTreeWidget *m_groups = nullptr;
    QTreeWidget *m_statuses = nullptr;
    QList<QAction *> m_actions;
};
