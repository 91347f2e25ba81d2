#include "tests/support/OvGTest.h"
#include "ui/main/Main.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QKeySequence>
#include <QSet>

#include <gtest/gtest.h>

namespace {
struct TExpectedAction
{
    const char *name;
    const char *caption;
    const char *shortcut;
};

// The command catalogue as the window's users know it: name, caption, shortcut.
const TExpectedAction Catalogue[] = {
    {"aExit", "Exit", ""},
    {"ActionAbout", "About", ""},
    {"ActionHelp", "Help", "F1"},
    {"ActionHomePage", "Home Page", ""},
    {"ActionOptions", "Options...", ""},
    {"ActionChangeUser", "Change User...", ""},
    {"ActionEditCurrentUser", "Edit User Profile", ""},
    {"ActionEditWorkflow", "Edit Workflow", ""},
    {"ActionCutomFiledsEdit", "Custom fields...", ""},
    {"ActionImportOCXML", "Import OCXML...", ""},
    {"ActionEditNameOfRootTask", "Edit name of root task group", ""},
    {"ActionGeneralNewTask", "New Task", ""},
    {"ActionMinimize", "Minimize", ""},
    {"ActionRestore", "Restore", ""},
    {"ActionPrint", "Print...", "Ctrl+P"},
    {"ActionPrintPreview", "Print Preview...", "Ctrl+Shift+P"},
    {"ActionExportViewToExcel", "Export View To Excel...", ""},
    {"ActionExportViewToHTML", "Export View To HTML...", ""},
    {"ActionTaskList_NewTask", "New Task", "Ins"},
    {"ActionTaskTree_NewTask", "New Task", "Ins"},
    {"ActionCalendarView_NewTask", "New Task", "Ins"},
    {"ActionTaskList_NewFolder", "New Folder", "Ctrl+G"},
    {"ActionTaskTree_NewFolder", "New Group", "Ctrl+G"},
    {"ActionTaskList_Edit", "Edit Task", "F4"},
    {"ActionTaskTree_Edit", "Edit", "F4"},
    {"ActionCalendarView_EditTask", "Edit Task", "F4"},
    {"ActionTaskList_Delete", "Delete Task", "F8"},
    {"ActionTaskTree_Delete", "Delete", "F8"},
    {"ActionCalendarView_DeleteTask", "Delete Task", "F8"},
    {"ActionTaskList_Duplicate", "Duplicate", "Ctrl+D"},
    {"ActionTaskTree_Duplicate", "Duplicate", "Ctrl+D"},
    {"ActionCalendarView_Duplicate", "Duplicate", "Ctrl+D"},
    {"ActionTaskList_RollUpRecurrenceTask", "Roll up recurrence task", ""},
    {"ActionTaskTree_RollUpRecurrenceTask", "Roll up recurrence task", ""},
    {"ActionCalendarView_RollUpRecurrenceTask", "Roll up recurrence task", ""},
    {"ActionTaskList_ChangeStatus", "Change Status", ""},
    {"ActionTaskTree_ChangeStatus", "Change Status", ""},
    {"ActionCalendarView_ChangeStatus", "Change Status", ""},
    {"ActionTaskList_FollowSort", "Manual Sorting", "Ctrl+0"},
    {"ActionTreeList_FollowSort", "Manual Sorting", "Ctrl+0"},
    {"ActionTaskList_MoveUp", "Move Up", "Ctrl+Up"},
    {"ActionTaskList_MoveDown", "Move Down", "Ctrl+Down"},
    {"ActionTaskTree_MoveUp", "Move Up", "Ctrl+Up"},
    {"ActionTaskTree_MoveDown", "Move Down", "Ctrl+Down"},
    {"ActionTaskList_ExpandAll", "Expand All", ""},
    {"ActionTaskList_CollapseAll", "Collapse All", ""},
    {"ActionTaskTree_ExpandAll", "Expand All", "Ctrl++"},
    {"ActionTaskTree_CollapseAll", "Collapse All", "Ctrl+-"},
    {"ActionTaskList_AlwaysExpand", "Groups Always Expand", ""},
    {"ActionCalendarViewDay", "Day View", "Ctrl+1"},
    {"ActionCalendarViewWeek", "Week View", "Ctrl+2"},
    {"ActionCalendarViewWeeks", "Month View", "Ctrl+3"},
    {"ActionCalendarViewYear", "Year View", "Ctrl+4"},
    {"ActionCalendarViewTimeGrid", "Time Grid View", "Ctrl+5"},
    {"ActionCalendar_GotoToday", "Goto Today", "Ctrl+Q"},
    {"ActionCalendar_GotoThisDay", "Goto This Day", ""},
    {"ActionCalendar_GotoDate", "Goto Date...", "Ctrl+Shift+D"},
    {"ActionCalendar_TimeScale5", "5 min", ""},
    {"ActionCalendar_TimeScale6", "6 min", ""},
    {"ActionCalendar_TimeScale10", "10 min", ""},
    {"ActionCalendar_TimeScale15", "15 min", ""},
    {"ActionCalendar_TimeScale30", "30 min", ""},
    {"ActionCalendar_TimeScale60", "60 min", ""},
    {"ActionCalendar_TimeGridScale", "Time Grid Scale", ""},
    {"ActionCalendar_TimeScale", "Time Scale", ""},
    {"ActionCalendarView_ReorderResources", "Manage calendar resources", ""},
    {"ActionCalendar_GroupByResources", "Group by resources", ""},
    {"ActionTask_PriorityUp", "Increase Priority", "Ctrl+Shift+Up"},
    {"ActionTask_PriorityDown", "Decrease Priority", "Ctrl+Shift+Down"},
    {"ActionCommonRefresh", "Refresh", "F5"},
    {"ActionFooter", "Footer", ""},
    {"ActionBestFit", "Best Fit", ""},
    {"ActionNote", "Preview Note", "Ctrl+N"},
    {"ActionAutoWidth", "Auto Width", "Ctrl+W"},
    {"ActionTaskList_GroupSetFilter", "Set Filter", ""},
    {"ActionCalendarView_GroupSetFilter", "Set Filter", ""},
    {"ActionTaskList_GroupClearFilterAll", "Reset Filter", ""},
    {"ActionCalendarView_GroupClearFilterAll", "Reset Filter", ""},
    {"ActionTaskList_GroupNew", "New", "Ctrl+G"},
    {"ActionCalendarView_GroupNew", "New", "Ctrl+G"},
    {"ActionTaskList_GroupEdit", "Edit", ""},
    {"ActionCalendarView_GroupEdit", "Edit", ""},
    {"ActionTaskList_GroupDelete", "Delete", ""},
    {"ActionCalendarView_GroupDelete", "Delete", ""},
    {"ActionTaskList_GroupMoveUp", "Move Up", ""},
    {"ActionTaskList_GroupMoveDown", "Move Down", ""},
    {"ActionCalendarView_GroupMoveUp", "Move Up", ""},
    {"ActionCalendarView_GroupMoveDown", "Move Down", ""},
    {"ActionTaskList_GroupExpandAll", "Expand All", ""},
    {"ActionTaskList_GroupCollapseAll", "Collapse All", ""},
    {"ActionCalendar_GroupExpandAll", "Expand All", ""},
    {"ActionCalendar_GroupCollapseAll", "Collapse All", ""},
    {"ActionTaskList_GroupRefresh", "Refresh", ""},
    {"ActionCalendarView_GroupRefresh", "Refresh", ""},
    {"ActionNewResource", "New Resource", "Ins"},
    {"ActionEditResource", "Edit Resource", "F4"},
    {"ActionDeleteResource", "Delete Resource", "F8"},
    {"ActionResourceList_Refresh", "Refresh", "F5"},
    {"ActionResourceList_NewRole", "New Role", ""},
    {"ActionResourceList_EditRole", "Edit Role", ""},
    {"ActionResourceList_DeleteRole", "Delete Role", ""},
    {"ActionGrants_ByParent", "Inherited From Parent", ""},
    {"ActionGrants_Grant", "Allow", ""},
    {"ActionGrants_Revoke", "Deny", ""},
    {"ActionRA_NewResource", "New Resource", ""},
    {"ActionRA_EditResource", "Edit Resource", ""},
    {"ActionRA_DeleteResource", "Delete Resource", ""},
    {"ActionAttachment_New", "New Attachment", "Ctrl+Shift+A"},
    {"ActionAttachment_Edit", "Edit Attachment", ""},
    {"ActionAttachment_Delete", "Delete Attachment", ""},
    {"ActionAttachment_Open", "Open Attachment", ""},
    {"ActionAttachment_Save", "Save Attachment", ""},
    {"ActionNote_Apply", "Apply", "Ctrl+S"},
    {"ActionNote_Print", "Print...", ""},
    {"ActionNote_PrintPreview", "Print Preview...", ""},
    {"ActionComments_AddComment", "Add comment", "Ctrl+S"},
    {"ActionComments_SwitchLayout", "Switch layout", ""},
    {"ActionNotifications_ShowUnReadingOnly", "Show UnReading Only", ""},
    {"ActionNotifications_MarkAsRead", "Mark As Read", "Ctrl+O"},
    {"ActionNotifications_MarkAllAsRead", "Mark All as Read", "Ctrl+Shift+O"},
    {"ActionNotifications_ShowDescription", "Show Description", ""},
    {"ActionNotifications_LinkToTask", "Show Notifications of Highlighted Task", ""},
    {"ActionNotifications_EditTask", "Open Task", ""},
    {"ActionNotifications_FindTask", "Find task", ""},
    {"ActionNotifications_CheckNow", "Check for a new notifications", ""},
    {"ActionNote_Bold", "Bold", "Ctrl+B"},
    {"ActionNote_Italic", "Italic", "Ctrl+I"},
    {"ActionNote_Underline", "Underline", "Ctrl+U"},
    {"ActionNote_AlignLeft", "Align Left", "Alt+L"},
    {"ActionNote_AlignCenter", "Align Center", "Alt+C"},
    {"ActionNote_AlignRight", "Align Right", "Alt+R"},
    {"ActionNote_Bullets", "Bullets", ""},
    {"ActionNote_FontSizeUp", "Font Size Up", ""},
    {"ActionNote_FontSizeDown", "Font Size Down", ""},
    {"ActionNote_FontColor", "Font Color", ""},
    {"ActionNote_FontSize", "Font Size", ""},
    {"ActionNote_FontName", "Font Name", ""},
    {"ActionComments_Bold", "Bold", ""},
    {"ActionComments_Italic", "Italic", ""},
    {"ActionComments_Underline", "Underline", ""},
    {"ActionComments_AlignLeft", "Align Left", ""},
    {"ActionComments_AlignCenter", "Align Center", ""},
    {"ActionComments_AlignRight", "Align Right", ""},
    {"ActionComments_Bullets", "Bullets", ""},
    {"ActionComments_FontSizeUp", "Font Size Up", ""},
    {"ActionComments_FontSizeDown", "Font Size Down", ""},
    {"ActionComments_FontColor", "Font Color", ""},
    {"ActionComments_FontSize", "Font Size", ""},
    {"ActionTaskListFilter_Apply", "Apply", "Ctrl+Shift+T"},
    {"ActionTaskTree_FilterApply", "Apply", "Ctrl+Shift+T"},
    {"ActionCalendar_FilterApply", "Apply", "Ctrl+Shift+T"},
    {"ActionTaskListFilter_AutoApply", "Automatic applying filter", ""},
    {"ActionTaskTreeFilter_AutoApply", "Automatic applying filter", ""},
    {"ActionCalendarFilter_AutoApply", "Automatic applying filter", ""},
    {"ActionTaskListFilter_Clear", "Clear", "Ctrl+Shift+Y"},
    {"ActionTaskTree_FilterClear", "Clear", "Ctrl+Shift+Y"},
    {"ActionCalendar_FilterClear", "Clear", "Ctrl+Shift+Y"},
    {"ActionTaskList_FilterNew", "New...", ""},
    {"ActionTaskTree_FilterNew", "New...", ""},
    {"ActionCalendar_FilterNew", "New...", ""},
    {"ActionTaskList_FilterDelete", "Delete", ""},
    {"ActionTaskTree_FilterDelete", "Delete", ""},
    {"ActionCalendar_FilterDelete", "Delete", ""},
    {"ActionTaskList_FilterSaveAs", "Save As...", ""},
    {"ActionTaskTree_FilterSaveAs", "Save As...", ""},
    {"ActionCalendar_FilterSaveAs", "Save As...", ""},
    {"ActionTaskList_FilterSave", "Save", ""},
    {"ActionTaskTree_FilterSave", "Save", ""},
    {"ActionCalendar_FilterSave", "Save", ""},
};

TFrmMain &window()
{
    static TFrmMain *w = new TFrmMain;
    return *w;
}

class MainCatalogue : public ::testing::TestWithParam<TExpectedAction>
{
};

TEST_P(MainCatalogue, ActionHasItsNameCaptionShortcutAndIcon)
{
    const TExpectedAction &expected = GetParam();
    const QString name = QString::fromLatin1(expected.name);
    QAction *a = window().action(name);
    ASSERT_NE(a, nullptr) << expected.name;
    EXPECT_EQ(a->objectName(), name);
    EXPECT_EQ(a->text(), QString::fromLatin1(expected.caption));
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(expected.shortcut), QKeySequence::PortableText))
        << expected.name << " has " << a->shortcut().toString().toStdString();
    EXPECT_FALSE(a->statusTip().isEmpty()) << expected.name << " has no hint";
    // Every command with a picture shows one from the icon theme.
    if (!a->icon().isNull()) {
        EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << expected.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, MainCatalogue, ::testing::ValuesIn(Catalogue),
                         [](const ::testing::TestParamInfo<TExpectedAction> &info) {
                             return std::string(info.param.name);
                         });

TEST(MainCatalogueSet, WindowDeclaresExactlyTheCatalogue)
{
    QSet<QString> expected;
    for (const TExpectedAction &a : Catalogue)
        expected.insert(QString::fromLatin1(a.name));
    QSet<QString> actual;
    for (QAction *a : window().commandActions())
        actual.insert(a->objectName());
    EXPECT_EQ(actual.size(), window().commandActions().size()) << "a name is declared twice";
    for (const QString &name : expected - actual)
        ADD_FAILURE() << "missing " << name.toStdString();
    for (const QString &name : actual - expected)
        ADD_FAILURE() << "not in the catalogue " << name.toStdString();
}

TEST(MainCatalogueSet, IconThemeIsBreezeAndCommandsHavePictures)
{
    window();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("breeze"));
    int withPicture = 0;
    for (QAction *a : window().commandActions())
        if (!a->icon().isNull() && !a->icon().pixmap(16, 16).isNull())
            ++withPicture;
    // Only the time scales and the font pickers show text instead of a picture.
    EXPECT_EQ(withPicture, window().commandActions().size() - 6 - 3);
}

TEST(MainCatalogueSet, CalendarViewModesAreOneRadioGroup)
{
    const char *modes[] = {"ActionCalendarViewDay", "ActionCalendarViewWeek", "ActionCalendarViewWeeks",
                           "ActionCalendarViewYear", "ActionCalendarViewTimeGrid"};
    QActionGroup *group = window().action(QString::fromLatin1(modes[0]))->actionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isExclusive());
    for (const char *mode : modes)
        EXPECT_EQ(window().action(QString::fromLatin1(mode))->actionGroup(), group) << mode;
    EXPECT_EQ(group->actions().size(), 5);
}

TEST(MainCatalogueSet, TimeScalesCarryTheirMinutes)
{
    for (int minutes : {5, 6, 10, 15, 30, 60}) {
        QAction *a = window().action(QStringLiteral("ActionCalendar_TimeScale%1").arg(minutes));
        ASSERT_NE(a, nullptr) << minutes;
        EXPECT_EQ(a->property("tag").toInt(), minutes);
    }
}

TEST(MainCatalogueSet, AlignLeftStartsChecked)
{
    EXPECT_TRUE(window().action(QStringLiteral("ActionNote_AlignLeft"))->isChecked());
    EXPECT_TRUE(window().action(QStringLiteral("ActionComments_AlignLeft"))->isChecked());
    EXPECT_FALSE(window().action(QStringLiteral("ActionNote_AlignCenter"))->isChecked());
}
} // namespace
