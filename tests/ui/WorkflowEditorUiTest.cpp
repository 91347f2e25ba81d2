#include "domain/workflow/OvStatusEditData.h"
#include "domain/workflow/OvWorkflow.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/workflow/FrmEditWorkflow.h"

#include <QAction>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class WorkflowEditor : public ::testing::Test
{
protected:
    QStringList statusNames(TFrmEditWorkflow &editor)
    {
        QStringList names;
        for (int i = 0; i < editor.statusList()->topLevelItemCount(); ++i)
            names << editor.statusList()->topLevelItem(i)->text(1);
        return names;
    }
    QStringList storedOrder(qint64 group)
    {
        QStringList names;
        db.dm.tr_r().commit();
        db.dm.tr_r().start();
        TFbQuery q(db.dm.tr_r());
        q.execute(QStringLiteral("select name from statuses where id_status_group=:g order by follow"),
                  {{QStringLiteral("g"), group}});
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    TEditorDbFixture db;
    TOvStatusManager statuses{&db.dm.tr_r()};
};

TEST_F(WorkflowEditor, MovesSwapTheOrderOfNeighboursAndStopAtTheEnds)
{
    TEditorEventLog events(db.bus);
    TFrmEditWorkflow editor(db.dm, db.dialogs, &statuses, &db.bus);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edit Workflow"));
    ASSERT_GT(editor.workflowList()->topLevelItemCount(), 0);
    const qint64 group = editor.statusGroupId();
    const QStringList before = statusNames(editor);
    ASSERT_GE(before.size(), 2);
    EXPECT_EQ(storedOrder(group), before);

    editor.statusList()->setCurrentItem(editor.statusList()->topLevelItem(0));
    editor.action(QStringLiteral("ActionStatus_MoveDown"))->trigger();
    QStringList expected = before;
    expected.swapItemsAt(0, 1);
    EXPECT_EQ(statusNames(editor), expected);
    EXPECT_EQ(storedOrder(group), expected);
    EXPECT_EQ(editor.statusList()->currentItem()->text(1), before.first()) << "the moved row keeps the focus";
    EXPECT_TRUE(events.codes().contains(36));

    // The first row cannot move further up.
    editor.statusList()->setCurrentItem(editor.statusList()->topLevelItem(0));
    editor.action(QStringLiteral("ActionStatus_MoveUp"))->trigger();
    EXPECT_EQ(storedOrder(group), expected);
}

TEST_F(WorkflowEditor, StatusesInUseAreNotDeleted)
{
    TEditorEventLog events(db.bus);
    db.dialogs.answer = true;
    TFrmEditWorkflow editor(db.dm, db.dialogs, &statuses, &db.bus);
    ASSERT_GE(editor.statusList()->topLevelItemCount(), 2);
    QTreeWidgetItem *used = editor.statusList()->topLevelItem(0);
    QTreeWidgetItem *unused = editor.statusList()->topLevelItem(1);
    const qint64 usedId = used->data(0, Qt::UserRole).toLongLong();
    const qint64 unusedId = unused->data(0, Qt::UserRole).toLongLong();
    db.execute(QStringLiteral("update tasks set id_status=:s"), {{QStringLiteral("s"), usedId}});
    db.execute(QStringLiteral("update tasks set id_status=:s where id_status=:u"),
               {{QStringLiteral("s"), usedId}, {QStringLiteral("u"), unusedId}});
    const int tasksUsingUsed = db.scalar(QStringLiteral("select count(*) from tasks where id_status=:s"),
                                         {{QStringLiteral("s"), usedId}})
                                   .toInt();
    if (tasksUsingUsed == 0) {
        // The template holds no task: give the status one.
        db.execute(
            QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_status) values (:id, :p, "
                           "'Uses it', 2, :s)"),
            {{QStringLiteral("id"), db.dm.nextId()},
             {QStringLiteral("p"), db.dm.rootTaskId()},
             {QStringLiteral("s"), usedId}});
    }
    editor.statusList()->setCurrentItem(used);
    used->setSelected(true);
    unused->setSelected(true);
    editor.action(QStringLiteral("ActionStatus_Delete"))->trigger();
    EXPECT_EQ(db.dialogs.infos, QStringList{TOvWorkflowDeleteCheck::StatusesKeptText});
    ASSERT_EQ(db.dialogs.questions.size(), 1);
    EXPECT_EQ(db.dialogs.questions.first(), TFrmEditWorkflow::DeleteQuestion.arg(1));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from statuses where id=:id"),
                        {{QStringLiteral("id"), usedId}})
                  .toInt(),
              1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from statuses where id=:id"),
                        {{QStringLiteral("id"), unusedId}})
                  .toInt(),
              0);
    EXPECT_EQ(events.codes(), QList<int>{37});
}
} // namespace
