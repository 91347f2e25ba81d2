#include "domain/notify/NotifyLogCtrl.h"
#include "domain/notify/OvNotifyLogSource.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/main/Main.h"
#include "ui/panels/CommentsViewCtrl.h"
#include "ui/panels/NoteViewCtrl.h"
#include "widgets/richedit/OvRichEdit.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

constexpr qint64 Task = 9201;

// The main window with the real notes and comments panels bound to its commands, over a
// database with one task: both panels save on Ctrl+S.
class MainPanelShortcuts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.execute(QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner, priority) "
                                  "values (:id, 101, 'Plan the trip', 2, 2, 500)"),
                   {{"id", Task}});
        for (TBaseSimpleViewCtrl *ctrl :
             {static_cast<TBaseSimpleViewCtrl *>(&notes), static_cast<TBaseSimpleViewCtrl *>(&comments)}) {
            ctrl->setDialogs(&db.dialogs);
            ctrl->setQueryRead(&db.dm.query());
            ctrl->setQueryWrite(&db.dm.query_w());
            ctrl->setCurrentUserId(db.session.currentUserId);
            db.bus.attach(ctrl->listener());
        }
        noteEdit = new TOvRichEdit;
        window.dockPanel(QString::fromLatin1(TFrmMain::PanelNotes))->setContent(noteEdit);
        notes.setChangeLog(&changeLog);
        notes.attachEdit(noteEdit);
        notes.setAction(TNoteViewCtrl::CommandApply, window.action(QStringLiteral("ActionNote_Apply")));
        comments.setChangeLog(&changeLog);
        comments.setDataModule(&db.dm);
        window.dockPanel(QString::fromLatin1(TFrmMain::PanelComments))->setContent(comments.createContent());
        comments.setAction(TCommentsViewCtrl::CommandAddComment,
                           window.action(QStringLiteral("ActionComments_AddComment")));
        window.showNormal();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        db.bus.post(OvEventCode::TaskFocusSettled, Task);
        QApplication::processEvents();
    }

    static void type(TOvRichEdit &edit, const QString &text)
    {
        edit.textEdit()->setFocus();
        QTextCursor cursor = edit.textEdit()->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        edit.textEdit()->setTextCursor(cursor);
        QApplication::processEvents();
    }
    // Shows the panel's tab and puts the keyboard into its editor.
    void focusIn(const char *panel, TOvRichEdit &edit)
    {
        window.dockPanel(QString::fromLatin1(panel))->raise();
        QApplication::processEvents();
        edit.textEdit()->setFocus();
        QApplication::processEvents();
    }
    void pressCtrlS()
    {
        notes.commands().updateActions();
        comments.commands().updateActions();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
    }
    qint64 storedComments()
    {
        return db
            .scalar(QStringLiteral("select count(*) from mv_task_comments where id_task=:t"), {{"t", Task}})
            .toLongLong();
    }
    QString storedNote()
    {
        return db.scalar(QStringLiteral("select note_plain from tasks where id=:t"), {{"t", Task}})
            .toString();
    }

    TEditorDbFixture db;
    TOvNotifyLogDbSource logSource{db.dm, db.session};
    TNotifyLogCtrl changeLog{logSource};
    TNoteViewCtrl notes;
    TCommentsViewCtrl comments;
    TFrmMain window;
    TOvRichEdit *noteEdit = nullptr;
};

TEST_F(MainPanelShortcuts, CtrlSSavesThePanelTheKeyboardIsIn)
{
    focusIn(TFrmMain::PanelNotes, *noteEdit);
    type(*noteEdit, QStringLiteral("Book the train"));
    focusIn(TFrmMain::PanelComments, *comments.edit());
    type(*comments.edit(), QStringLiteral("Seats by the window"));
    ASSERT_TRUE(notes.modified());
    ASSERT_TRUE(comments.modified());

    // In the comment box: the comment is added, the note stays as typed.
    pressCtrlS();
    EXPECT_EQ(storedComments(), 1);
    EXPECT_TRUE(comments.edit()->isEmpty());
    EXPECT_TRUE(notes.modified());
    EXPECT_TRUE(storedNote().isEmpty());

    // In the note: the note is saved, no second comment.
    focusIn(TFrmMain::PanelNotes, *noteEdit);
    pressCtrlS();
    EXPECT_FALSE(notes.modified());
    EXPECT_EQ(storedNote().trimmed(), QStringLiteral("Book the train"));
    EXPECT_EQ(storedComments(), 1);
}

TEST_F(MainPanelShortcuts, CtrlSElsewhereSavesNeitherPanel)
{
    focusIn(TFrmMain::PanelNotes, *noteEdit);
    type(*noteEdit, QStringLiteral("Draft"));
    focusIn(TFrmMain::PanelComments, *comments.edit());
    type(*comments.edit(), QStringLiteral("Draft comment"));
    window.pageControl()->currentWidget()->setFocus();
    QApplication::processEvents();
    pressCtrlS();
    EXPECT_TRUE(notes.modified());
    EXPECT_TRUE(comments.modified());
    EXPECT_EQ(storedComments(), 0);
    EXPECT_TRUE(storedNote().isEmpty());
}
} // namespace
