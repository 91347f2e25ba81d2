#include "domain/workflow/OvWorkflow.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/items/FrmBaseEditItem.h"
#include "ui/items/OvItemEditorFactory.h"
#include "ui/items/OvPopupGroupEdit.h"
#include "ui/tasks/PopupTreeCtrl.h"
#include "widgets/tree/OvTreeList.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {
using TItem = TFrmBaseEditItem;

class GroupPickerBase
{
protected:
    GroupPickerBase() { statuses.load(); }

    std::unique_ptr<TFrmBaseEditItem> open(int type, qint64 id = 0)
    {
        auto editor = factory.create(type);
        editor->setEventManager(&db.bus);
        editor->load(id);
        return editor;
    }
    // A folder saved under parent (the root when 0); its id.
    qint64 addFolder(const QString &name, qint64 parent = 0)
    {
        auto editor = open(TItem::ItemFolder);
        editor->nameEdit()->setText(name);
        if (parent > 0)
            editor->setGroup(parent);
        editor->executeOk();
        EXPECT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('\n')).toStdString();
        return editor->recordId();
    }
    qint64 parentOf(qint64 id)
    {
        return db
            .scalar(QStringLiteral("select id_parent from tasks where id=:id"), {{QStringLiteral("id"), id}})
            .toLongLong();
    }
    static TPopupTreeCtrl &picker(TFrmBaseEditItem &editor) { return *editor.groupPicker(); }
    static QTreeView *treeView(TFrmBaseEditItem &editor) { return picker(editor).tree()->view(); }
    static QAction *command(TFrmBaseEditItem &editor, const char *name)
    {
        return picker(editor).findChild<QAction *>(QString::fromLatin1(name));
    }
    // Opens the drop-down as the keyboard does.
    static void dropDown(TFrmBaseEditItem &editor, Qt::Key key = Qt::Key_Down,
                         Qt::KeyboardModifiers modifiers = Qt::AltModifier)
    {
        editor.pages()->setCurrentWidget(editor.generalPage());
        QApplication::setActiveWindow(&editor);
        editor.groupField()->setFocus();
        QTest::keyClick(editor.groupField(), key, modifiers);
    }
    QString layoutFile() const { return TFrmBase::placementFolder() + QStringLiteral("PopupTaskTree.dsk"); }

    TEditorDbFixture db;
    TOvStatusManager statuses{&db.dm.tr_r()};
    TOvItemEditorFactory factory{db.dm, db.dialogs, db.session, statuses};
};

class GroupPicker : public GroupPickerBase, public ::testing::Test
{
};

// Enter and a double click both pick; the pick is a change the editor saves.
enum class TPickBy
{
    Enter,
    DoubleClick
};

class GroupPickerPick : public GroupPickerBase, public ::testing::TestWithParam<TPickBy>
{
};

TEST_P(GroupPickerPick, PickingAGroupSetsTheFieldAndIsSaved)
{
    const qint64 a = addFolder(QStringLiteral("Alpha"));
    const qint64 b = addFolder(QStringLiteral("Beta"), a);
    auto editor = open(TItem::ItemTask);
    editor->show();
    editor->nameEdit()->setText(QStringLiteral("Picked"));
    ASSERT_EQ(editor->groupId(), db.dm.rootTaskId());

    dropDown(*editor);
    ASSERT_TRUE(picker(*editor).isVisible());
    EXPECT_FALSE(picker(*editor).controller().suspended());
    EXPECT_EQ(picker(*editor).controller().focusedID(), db.dm.rootTaskId()) << "the current group is located";
    QAbstractItemModelTester tester(picker(*editor).tree()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    picker(*editor).controller().locate(b);
    ASSERT_EQ(picker(*editor).controller().focusedID(), b);

    if (GetParam() == TPickBy::Enter) {
        QTest::keyClick(treeView(*editor), Qt::Key_Return);
    } else {
        const QRect cell = treeView(*editor)->visualRect(treeView(*editor)->currentIndex());
        ASSERT_TRUE(cell.isValid());
        QTest::mouseDClick(treeView(*editor)->viewport(), Qt::LeftButton, {}, cell.center());
    }
    EXPECT_FALSE(picker(*editor).isVisible());
    EXPECT_TRUE(picker(*editor).controller().suspended()) << "held back while closed";
    EXPECT_EQ(editor->groupId(), b);
    EXPECT_EQ(editor->groupField()->currentText(), QStringLiteral("Beta"));
    EXPECT_TRUE(editor->okButton()->isEnabled());

    editor->executeOk();
    ASSERT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(parentOf(editor->recordId()), b);
}

INSTANTIATE_TEST_SUITE_P(ItemEditorGroupPicker, GroupPickerPick,
                         ::testing::Values(TPickBy::Enter, TPickBy::DoubleClick), [](const auto &info) {
                             return std::string(info.param == TPickBy::Enter ? "Enter" : "DoubleClick");
                         });

TEST_F(GroupPicker, EscapeKeepsTheGroupAndTheSizeIsKept)
{
    const qint64 a = addFolder(QStringLiteral("Alpha"));
    const qint64 b = addFolder(QStringLiteral("Beta"));
    const qint64 task = [&] {
        auto editor = open(TItem::ItemTask);
        editor->nameEdit()->setText(QStringLiteral("Stays"));
        editor->setGroup(a);
        editor->executeOk();
        return editor->recordId();
    }();
    {
        auto editor = open(TItem::ItemTask, task);
        editor->show();
        ASSERT_FALSE(editor->okButton()->isEnabled());
        dropDown(*editor, Qt::Key_F4, Qt::NoModifier);
        ASSERT_TRUE(picker(*editor).isVisible());
        EXPECT_EQ(picker(*editor).controller().focusedID(), a);
        picker(*editor).controller().locate(b);
        picker(*editor).resize(430, 310);
        QTest::keyClick(treeView(*editor), Qt::Key_Escape);
        EXPECT_FALSE(picker(*editor).isVisible());
        EXPECT_EQ(editor->groupId(), a);
        EXPECT_EQ(editor->groupField()->currentText(), QStringLiteral("Alpha"));
        EXPECT_FALSE(editor->okButton()->isEnabled()) << "closing without a pick changes nothing";
        EXPECT_TRUE(editor->isVisible()) << "Esc closes the drop-down, not the editor";
        EXPECT_EQ(QApplication::focusWidget(), editor->groupField());
    }
    QSettings stored(layoutFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("Size/Width")).toInt(), 430);
    EXPECT_EQ(stored.value(QStringLiteral("Size/Height")).toInt(), 310);

    // The next editor's drop-down opens at the kept size.
    auto editor = open(TItem::ItemTask);
    editor->show();
    dropDown(*editor);
    EXPECT_EQ(picker(*editor).size(), QSize(430, 310));
    picker(*editor).closePopup();
}

// A folder's picker only picks; the other editors' pickers create and edit groups.
struct TReadOnlyCase
{
    int type;
    bool canCreateAndEdit;
};

class GroupPickerRights : public GroupPickerBase, public ::testing::TestWithParam<TReadOnlyCase>
{
};

TEST_P(GroupPickerRights, NewAndEditOnlyOutsideTheFolderEditor)
{
    const TReadOnlyCase c = GetParam();
    const qint64 a = addFolder(QStringLiteral("Alpha"));
    int opened = 0;
    auto editor = open(c.type);
    editor->groupPicker()->controller().setEditorFactory(
        [&opened](int, TOvBaseTaskViewCtrl &) -> std::unique_ptr<TOvRecordEditor> {
            ++opened;
            return {};
        });
    editor->show();
    dropDown(*editor);
    picker(*editor).controller().locate(a);
    EXPECT_EQ(picker(*editor).readOnly(), !c.canCreateAndEdit);
    EXPECT_EQ(command(*editor, "actPopupNew")->isEnabled(), c.canCreateAndEdit);
    EXPECT_EQ(command(*editor, "actPopupEdit")->isEnabled(), c.canCreateAndEdit);
    EXPECT_TRUE(command(*editor, "actPopupDelete")->isEnabled());
    QTest::keyClick(treeView(*editor), Qt::Key_Insert);
    QTest::keyClick(treeView(*editor), Qt::Key_F4);
    EXPECT_EQ(opened, c.canCreateAndEdit ? 2 : 0);
    picker(*editor).closePopup();
}

INSTANTIATE_TEST_SUITE_P(ItemEditorGroupPicker, GroupPickerRights,
                         ::testing::Values(TReadOnlyCase{TItem::ItemFolder, false},
                                           TReadOnlyCase{TItem::ItemTask, true},
                                           TReadOnlyCase{TItem::ItemToDo, true}),
                         [](const auto &info) { return std::to_string(info.param.type); });

TEST_F(GroupPicker, AGroupMadeInsideThePickerCanBePicked)
{
    const qint64 a = addFolder(QStringLiteral("Alpha"));
    auto editor = open(TItem::ItemTask);
    TOvItemEditorFactory folders{db.dm, db.dialogs, db.session, statuses};
    editor->groupPicker()->controller().setEditorFactory(
        [&](int type, TOvBaseTaskViewCtrl &view) -> std::unique_ptr<TOvRecordEditor> {
            std::unique_ptr<TFrmBaseEditItem> folder = folders.create(type);
            folder->parentForNew = [&view](qint64 &group) { group = view.parentForNew(); };
            return folder;
        });
    editor->show();
    dropDown(*editor);
    picker(*editor).controller().locate(a);
    // The new folder's dialog, answered from the keyboard.
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFrmBaseEditItem *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        EXPECT_EQ(dialog->itemType(), TItem::ItemFolder);
        EXPECT_EQ(dialog->groupId(), a) << "a new group goes under the focused one";
        QTest::keyClicks(dialog->nameEdit(), QStringLiteral("Fresh"));
        QTest::keyClick(dialog->nameEdit(), Qt::Key_Return);
        answered = true;
    });
    QTest::keyClick(treeView(*editor), Qt::Key_Insert);
    ASSERT_TRUE(answered) << "Ins opens the folder editor";
    const qint64 fresh = db.scalar(QStringLiteral("select id from tasks where name='Fresh'")).toLongLong();
    ASSERT_GT(fresh, 0);
    EXPECT_EQ(parentOf(fresh), a);
    ASSERT_TRUE(picker(*editor).isVisible()) << "the drop-down stays open";
    EXPECT_EQ(picker(*editor).controller().focusedID(), fresh);
    QTest::keyClick(treeView(*editor), Qt::Key_Return);
    EXPECT_EQ(editor->groupId(), fresh);
    EXPECT_EQ(editor->groupField()->currentText(), QStringLiteral("Fresh"));
}

TEST_F(GroupPicker, AGroupDeletedMeanwhileEmptiesTheField)
{
    const qint64 a = addFolder(QStringLiteral("Alpha"));
    auto editor = open(TItem::ItemTask);
    editor->setGroup(a);
    editor->show();
    dropDown(*editor);
    picker(*editor).controller().locate(a);
    db.dialogs.answer = true;
    QTest::keyClick(treeView(*editor), Qt::Key_Delete);
    ASSERT_FALSE(db.dialogs.questions.isEmpty()) << "Del asks first";
    EXPECT_EQ(
        db.scalar(QStringLiteral("select is_delete from tasks where id=:id"), {{QStringLiteral("id"), a}})
            .toInt(),
        1);
    QTest::keyClick(treeView(*editor), Qt::Key_Escape);
    EXPECT_EQ(editor->groupId(), -1);
    EXPECT_TRUE(editor->groupField()->currentText().isEmpty());
    editor->nameEdit()->setText(QStringLiteral("Homeless"));
    editor->executeOk();
    ASSERT_EQ(db.dialogs.infos.size(), 1);
    EXPECT_TRUE(db.dialogs.infos.first().contains(QStringLiteral("Task Group")));
    EXPECT_EQ(editor->recordId(), 0);

    // A stored group id that is gone shows an empty field as well.
    editor->setGroup(a);
    EXPECT_EQ(editor->groupId(), -1);
}

TEST_F(GroupPicker, TheDropDownStaysOnTheScreen)
{
    auto editor = open(TItem::ItemTask);
    editor->show();
    const QRect area = editor->screen()->availableGeometry();
    // Near the bottom edge it opens above the field, never past the screen.
    editor->move(area.left(), area.bottom() - editor->height() / 3);
    dropDown(*editor);
    ASSERT_TRUE(picker(*editor).isVisible());
    const QRect popup = picker(*editor).frameGeometry();
    EXPECT_TRUE(area.contains(popup)) << popup.y() << "+" << popup.height() << " in " << area.height();
    EXPECT_GE(picker(*editor).width(), editor->groupField()->width()) << "as wide as the field at first";
    picker(*editor).closePopup();
}

TEST_F(GroupPicker, KeyboardOnly)
{
    const qint64 a = addFolder(QStringLiteral("Alpha"));
    const qint64 b = addFolder(QStringLiteral("Beta"), a);
    auto editor = open(TItem::ItemTask);
    editor->show();
    QApplication::setActiveWindow(editor.get());
    editor->nameEdit()->setFocus();
    QTest::keyClicks(editor->nameEdit(), QStringLiteral("By keys"));
    QTest::keyClick(editor->nameEdit(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), editor->groupField()) << "the group follows the name";
    // Arrow keys on the closed field leave the group alone.
    QTest::keyClick(editor->groupField(), Qt::Key_Down);
    EXPECT_EQ(editor->groupId(), db.dm.rootTaskId());

    QTest::keyClick(editor->groupField(), Qt::Key_F4);
    ASSERT_TRUE(picker(*editor).isVisible());
    // Root, Alpha, Beta: "*" opens every branch under the root.
    QTest::keyClick(treeView(*editor), Qt::Key_Asterisk);
    QTest::keyClick(treeView(*editor), Qt::Key_Down);
    EXPECT_EQ(picker(*editor).controller().focusedID(), a);
    QTest::keyClick(treeView(*editor), Qt::Key_Down);
    ASSERT_EQ(picker(*editor).controller().focusedID(), b);
    QTest::keyClick(treeView(*editor), Qt::Key_Return);
    EXPECT_FALSE(picker(*editor).isVisible());
    EXPECT_EQ(editor->groupId(), b);
    EXPECT_EQ(QApplication::focusWidget(), editor->groupField()) << "focus returns to the field";

    // Enter on the field is the editor's Ok.
    QTest::keyClick(editor->groupField(), Qt::Key_Return);
    ASSERT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('\n')).toStdString();
    ASSERT_GT(editor->recordId(), 0);
    EXPECT_EQ(parentOf(editor->recordId()), b);
}

} // namespace
