#include "domain/notify/NotifyLogCtrl.h"
#include "domain/notify/OvNotifyLogSource.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/panels/CommentsViewCtrl.h"
#include "ui/panels/NoteViewCtrl.h"
#include "ui/panels/RichEditController.h"
#include "widgets/richedit/OvRichEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr qint64 TaskA = 9101;
constexpr qint64 TaskB = 9102;

// The notes and comments panels of the administrator over a fresh database with two tasks; B
// already has a note.
class PanelNotesComments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        addTask(TaskA, QStringLiteral("Write the offer"));
        addTask(TaskB, QStringLiteral("Order paper"));
        db.execute(QStringLiteral("update tasks set note=:n, note_plain=:p where id=:id"),
                   {{"n", plainTextToRtfBytes(QStringLiteral("Ask for the blue paper"))},
                    {"p", QStringLiteral("Ask for the blue paper")},
                    {"id", TaskB}});
        for (TBaseSimpleViewCtrl *ctrl :
             {static_cast<TBaseSimpleViewCtrl *>(&notes), static_cast<TBaseSimpleViewCtrl *>(&comments)}) {
            ctrl->setDialogs(&db.dialogs);
            ctrl->setQueryRead(&db.dm.query());
            ctrl->setQueryWrite(&db.dm.query_w());
            ctrl->setCurrentUserId(db.session.currentUserId);
            ctrl->setCaptionControl(&caption);
            db.bus.attach(ctrl->listener());
        }
        notes.setChangeLog(&changeLog);
        notes.attachEdit(&noteEdit);
        applyNote.setObjectName(QStringLiteral("ActionNote_Apply"));
        notes.setAction(TNoteViewCtrl::CommandApply, &applyNote);
        comments.setChangeLog(&changeLog);
        comments.setDataModule(&db.dm);
        content.reset(comments.createContent());
        comments.setAction(TCommentsViewCtrl::CommandAddComment, &addComment);
    }

    static QByteArray plainTextToRtfBytes(const QString &text)
    {
        TOvRichEdit edit;
        edit.setRtf(text.toUtf8());
        return edit.rtf();
    }
    void addTask(qint64 id, const QString &name)
    {
        db.execute(QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner, priority) "
                                  "values (:id, 101, :n, 2, 2, 500)"),
                   {{"id", id}, {"n", name}});
    }
    void focus(qint64 task)
    {
        db.bus.post(OvEventCode::TaskFocusSettled, task);
        QApplication::processEvents();
    }
    static void type(TOvRichEdit &edit, const QString &text)
    {
        QTextCursor cursor = edit.textEdit()->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        edit.textEdit()->setTextCursor(cursor);
    }
    bool enabled(TBaseSimpleViewCtrl &ctrl, int code)
    {
        ctrl.commands().updateActions();
        return ctrl.getAction(code)->isEnabled();
    }
    qint64 logged(qint64 task, const char *field)
    {
        return db
            .scalar(QStringLiteral("select count(*) from task_log_s s join task_log l on l.id=s.id_task_log "
                                   "where l.id_task=:t and s.field_name=:f"),
                    {{"t", task}, {"f", QString::fromLatin1(field)}})
            .toLongLong();
    }

    TEditorDbFixture db;
    TOvNotifyLogDbSource logSource{db.dm, db.session};
    TNotifyLogCtrl changeLog{logSource};
    QLabel caption;
    TOvRichEdit noteEdit;
    QAction applyNote;
    QAction addComment;
    TNoteViewCtrl notes;
    TCommentsViewCtrl comments;
    std::unique_ptr<QWidget> content;
};

TEST_F(PanelNotesComments, ThePanelsFollowTheFocusedTask)
{
    focus(TaskB);
    EXPECT_TRUE(caption.text().startsWith(QStringLiteral(" Task: #"))) << caption.text().toStdString();
    EXPECT_TRUE(caption.text().endsWith(QStringLiteral(" - 'Order paper'"))) << caption.text().toStdString();
    EXPECT_EQ(noteEdit.plainText(), QStringLiteral("Ask for the blue paper"));
    EXPECT_TRUE(noteEdit.isEnabled());
    EXPECT_TRUE(comments.edit()->isEnabled());

    focus(-1);
    EXPECT_EQ(caption.text(), QString());
    EXPECT_TRUE(noteEdit.isEmpty());
    EXPECT_FALSE(noteEdit.isEnabled()) << "nothing to write a note for";
    EXPECT_FALSE(comments.edit()->isEnabled());
}

TEST_F(PanelNotesComments, TheNoteIsSavedAndReadBackForItsTask)
{
    TEditorEventLog events(db.bus);
    focus(TaskA);
    EXPECT_FALSE(enabled(notes, TNoteViewCtrl::CommandApply)) << "nothing typed yet";
    type(noteEdit, QStringLiteral("Prices from the March list"));
    ASSERT_TRUE(notes.modified());
    ASSERT_TRUE(enabled(notes, TNoteViewCtrl::CommandApply));
    applyNote.trigger();

    EXPECT_FALSE(notes.modified());
    EXPECT_EQ(
        db.scalar(QStringLiteral("select note_plain from tasks where id=:id"), {{"id", TaskA}}).toString(),
        QStringLiteral("Prices from the March list"));
    EXPECT_EQ(logged(TaskA, "note"), 1);
    EXPECT_TRUE(events.events.contains(TOvEvent{OvEventCode::TaskChanged, -1}));

    focus(TaskB);
    EXPECT_EQ(noteEdit.plainText(), QStringLiteral("Ask for the blue paper"));
    focus(TaskA);
    EXPECT_EQ(noteEdit.plainText(), QStringLiteral("Prices from the March list"));
    EXPECT_TRUE(db.dialogs.questions.isEmpty()) << "a saved note asks nothing";
}

TEST_F(PanelNotesComments, AnEmptiedNoteStoresNullAndIsStillLogged)
{
    focus(TaskB);
    noteEdit.textEdit()->selectAll();
    noteEdit.textEdit()->textCursor().removeSelectedText();
    ASSERT_TRUE(notes.modified());
    ASSERT_TRUE(notes.saveNote());
    EXPECT_FALSE(db.scalar(QStringLiteral("select note from tasks where id=:id"), {{"id", TaskB}}).isValid());
    EXPECT_FALSE(
        db.scalar(QStringLiteral("select note_plain from tasks where id=:id"), {{"id", TaskB}}).isValid());
    EXPECT_EQ(logged(TaskB, "note"), 1);
}

// Leaving a task with unsaved text asks; the answer saves or discards.
struct TLeaveCase
{
    bool answer;
    const char *storedInA;
};

class PanelNotesLeaving : public PanelNotesComments, public ::testing::WithParamInterface<TLeaveCase>
{
};

TEST_P(PanelNotesLeaving, AModifiedNoteAsksBeforeTheNextTaskShows)
{
    focus(TaskA);
    type(noteEdit, QStringLiteral("Half a thought"));
    db.dialogs.answer = GetParam().answer;
    focus(TaskB);
    EXPECT_EQ(db.dialogs.questions, QStringList{QString::fromLatin1(TNoteViewCtrl::ModifiedQuestion)});
    EXPECT_EQ(noteEdit.plainText(), QStringLiteral("Ask for the blue paper")) << "B's note shows either way";
    EXPECT_FALSE(notes.modified());
    EXPECT_EQ(
        db.scalar(QStringLiteral("select note_plain from tasks where id=:id"), {{"id", TaskA}}).toString(),
        QString::fromLatin1(GetParam().storedInA));
}

INSTANTIATE_TEST_SUITE_P(Answers, PanelNotesLeaving,
                         ::testing::Values(TLeaveCase{true, "Half a thought"}, TLeaveCase{false, ""}));

TEST_F(PanelNotesComments, ACommentIsAddedListedAndLogged)
{
    TEditorEventLog events(db.bus);
    focus(TaskA);
    EXPECT_EQ(comments.commentCount(), 0);
    EXPECT_FALSE(enabled(comments, TCommentsViewCtrl::CommandAddComment)) << "nothing typed yet";
    type(*comments.edit(), QStringLiteral("The customer wants it by Friday"));
    ASSERT_TRUE(enabled(comments, TCommentsViewCtrl::CommandAddComment));
    addComment.trigger();
    QApplication::processEvents();

    EXPECT_TRUE(comments.edit()->isEmpty()) << "the box is emptied";
    EXPECT_FALSE(comments.modified());
    EXPECT_EQ(
        db.scalar(QStringLiteral("select count(*) from mv_task_comments where id_task=:t"), {{"t", TaskA}})
            .toLongLong(),
        1);
    EXPECT_EQ(logged(TaskA, "comment"), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from task_comments c join task_log_s s on "
                                       "s.id=c.id_task_log_s where s.field_name='comment'"))
                  .toLongLong(),
              1)
        << "the comment hangs on the change log's line";
    EXPECT_TRUE(events.events.contains(TOvEvent{OvEventCode::TaskChanged, TaskA}));
    EXPECT_EQ(comments.commentCount(), 1) << "the list reads the new comment";
    EXPECT_TRUE(comments.list()->toPlainText().contains(QStringLiteral("The customer wants it by Friday")));
    EXPECT_TRUE(comments.list()->toPlainText().contains(QStringLiteral("' at ")));
}

TEST_F(PanelNotesComments, AModifiedCommentAnsweredNoIsDiscarded)
{
    focus(TaskA);
    type(*comments.edit(), QStringLiteral("Not this one"));
    db.dialogs.answer = false;
    focus(TaskB);
    EXPECT_TRUE(db.dialogs.questions.contains(QString::fromLatin1(TCommentsViewCtrl::ModifiedQuestion)));
    EXPECT_TRUE(comments.edit()->isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from mv_task_comments")).toLongLong(), 0);
}

TEST_F(PanelNotesComments, SavingOnePanelKeepsTheOthersUnsavedText)
{
    focus(TaskA);
    type(noteEdit, QStringLiteral("Draft note"));
    type(*comments.edit(), QStringLiteral("Draft comment"));
    ASSERT_TRUE(notes.saveNote()); // posts a change of every task
    QApplication::processEvents();
    EXPECT_EQ(comments.edit()->plainText(), QStringLiteral("Draft comment"));
    EXPECT_TRUE(comments.modified());
    type(noteEdit, QStringLiteral(" again"));
    ASSERT_TRUE(comments.saveComment()); // posts a change of the task
    QApplication::processEvents();
    EXPECT_EQ(noteEdit.plainText(), QStringLiteral("Draft note again"));
    EXPECT_TRUE(notes.modified());
}

TEST_F(PanelNotesComments, TheCommentLayoutIsKeptInTheLayoutFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.ini"));
    comments.setVerticalLayout(false);
    {
        QSettings file(path, QSettings::IniFormat);
        comments.saveLayout(file);
    }
    comments.setVerticalLayout(true);
    QSettings file(path, QSettings::IniFormat);
    EXPECT_FALSE(file.value(QStringLiteral("Comments/layout")).toBool());
    comments.restoreLayout(file);
    EXPECT_FALSE(comments.verticalLayout());
    EXPECT_EQ(comments.splitter()->orientation(), Qt::Horizontal);
}

TEST_F(PanelNotesComments, ACommentBoxSizeRestoredBeforeThePanelIsShownIsAppliedWhenItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.ini"));
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("Comments/layout"), true);
        file.setValue(QStringLiteral("Comments/opened"), true);
        file.setValue(QStringLiteral("Comments/size"), 60);
    }
    QSettings file(path, QSettings::IniFormat);
    comments.restoreLayout(file);
    content->resize(500, 300);
    content->show();
    QApplication::processEvents();
    const QList<int> sizes = comments.splitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0], 60) << "the stored height, not a proportion of the panel";
    EXPECT_GT(sizes[1], sizes[0]);
    content->resize(500, 100);
    QApplication::processEvents();
    EXPECT_LE(comments.splitter()->sizes().value(0), comments.splitter()->height() / 2)
        << "a smaller panel leaves the list at least half";
}

TEST_F(PanelNotesComments, ANewCommentBoxKeepsAThirdOfThePanelAsItsHeightChanges)
{
    for (const int height : {300, 600, 180}) {
        content->resize(500, height);
        content->show();
        QApplication::processEvents();
        const QList<int> sizes = comments.splitter()->sizes();
        ASSERT_EQ(sizes.size(), 2);
        EXPECT_NEAR(sizes[0], comments.splitter()->height() / 3, 2) << height;
    }
}

// The formatting binding on a plain field ----------------------------------------------------------

class PanelRichEditFormatting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        edit.setPlainText(QStringLiteral("Some words"));
        edit.selectAll();
        actions.bold = &bold;
        actions.italic = &italic;
        actions.underline = &underline;
        actions.bullets = &bullets;
        actions.alignLeft = &left;
        actions.alignCenter = &center;
        actions.alignRight = &right;
        actions.fontSizeUp = &up;
        actions.fontSizeDown = &down;
        actions.fontSize = &sizes;
        binding.bind(actions);
    }
    QTextEdit edit;
    QAction bold, italic, underline, bullets, left, center, right, up, down;
    QComboBox sizes;
    TRichEditController::TActions actions;
    TRichEditController binding{&edit};
};

TEST_F(PanelRichEditFormatting, EachStyleActionTogglesAndShowsTheSelection)
{
    struct TCase
    {
        QAction *action;
        std::function<bool(const QTextEdit &)> has;
    } cases[] = {
        {&bold, [](const QTextEdit &e) { return e.fontWeight() >= QFont::Bold; }},
        {&italic, [](const QTextEdit &e) { return e.fontItalic(); }},
        {&underline, [](const QTextEdit &e) { return e.fontUnderline(); }},
        {&bullets, [](const QTextEdit &e) { return e.textCursor().currentList() != nullptr; }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.action == &bold ? "bold" : c.action == &italic ? "italic" : "other");
        EXPECT_FALSE(c.has(edit));
        c.action->trigger();
        EXPECT_TRUE(c.has(edit));
        EXPECT_TRUE(c.action->isChecked());
        c.action->trigger();
        EXPECT_FALSE(c.has(edit));
        EXPECT_FALSE(c.action->isChecked());
    }
}

TEST_F(PanelRichEditFormatting, AlignmentIsCheckedForTheCurrentOneOnly)
{
    right.trigger();
    EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
    EXPECT_TRUE(right.isChecked());
    EXPECT_FALSE(left.isChecked());
    center.trigger();
    EXPECT_TRUE(center.isChecked());
    EXPECT_FALSE(right.isChecked());
}

TEST_F(PanelRichEditFormatting, FontSizeStepsByOnePointAndStopsAtOne)
{
    binding.setFontSize(2);
    up.trigger();
    EXPECT_EQ(int(edit.fontPointSize()), 3);
    EXPECT_EQ(sizes.currentText(), QStringLiteral("3"));
    for (int i = 0; i < 4; ++i)
        down.trigger();
    EXPECT_EQ(int(edit.fontPointSize()), 1);
    EXPECT_EQ(sizes.count(), TRichEditController::MaxPickerSize - TRichEditController::MinPickerSize + 1);
}

TEST_F(PanelRichEditFormatting, TheActionsFollowTheFieldsEnabledState)
{
    edit.setEnabled(false);
    EXPECT_FALSE(bold.isEnabled());
    EXPECT_FALSE(sizes.isEnabled());
    edit.setEnabled(true);
    EXPECT_TRUE(bold.isEnabled());
    EXPECT_EQ(TRichEditController::displayFontName(QStringLiteral("MS Sans Serif")),
              QStringLiteral("Microsoft Sans Serif"));
}

} // namespace
