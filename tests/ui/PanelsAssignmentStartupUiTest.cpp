#include "tests/ui/PanelsStartupSupport.h"

#include "ui/panels/OvGrantViewCtrl.h"
#include "ui/panels/RightsPanels.h"
#include "ui/resources/OvRAViewCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QAction>

using namespace panelsstartup;

namespace {

class PanelsAssignmentStartup : public TPanelsStartupFixture
{
};

TEST_F(PanelsAssignmentStartup, BothPanelsAreCreatedAndBoundToTheWindowsCommands)
{
    TOvRightsPanels *panels = m_prop->rightsPanels();
    ASSERT_NE(panels, nullptr);
    ASSERT_NE(panels->assignment(), nullptr);
    ASSERT_NE(panels->grants(), nullptr);
    const std::pair<int, const char *> ra[] = {
        {1, "ActionRA_NewResource"}, {2, "ActionRA_EditResource"}, {3, "ActionRA_DeleteResource"}};
    for (const auto &[code, name] : ra)
        EXPECT_EQ(panels->assignment()->getAction(code), m_main->action(QString::fromLatin1(name))) << name;
    const std::pair<int, const char *> grants[] = {
        {201, "ActionGrants_ByParent"}, {202, "ActionGrants_Grant"}, {203, "ActionGrants_Revoke"}};
    for (const auto &[code, name] : grants)
        EXPECT_EQ(panels->grants()->getAction(code), m_main->action(QString::fromLatin1(name))) << name;
    EXPECT_EQ(panels->assignment()->captionControl(),
              m_main->dockPanel(QString::fromLatin1(TFrmMain::PanelResourceAssignment))->captionLabel());
    EXPECT_EQ(panels->grants()->captionControl(),
              m_main->dockPanel(QString::fromLatin1(TFrmMain::PanelPermissions))->captionLabel());
}

TEST_F(PanelsAssignmentStartup, TheAssignmentPanelFollowsTheTaskListAndAssignsItsSelection)
{
    showPanel(TFrmMain::PanelResourceAssignment);
    focusTaskInList();
    TOvRAViewCtrl &ra = *m_prop->rightsPanels()->assignment();
    EXPECT_EQ(ra.taskID(), Task);
    EXPECT_TRUE(ra.captionControl()->text().contains(QStringLiteral("Write the plan")));
    // The task list is where drags come from on this page.
    EXPECT_EQ(ra.taskDragSource(), m_main->viewHost(TFrmMain::PageTaskList)->findChild<TOvGridView *>());
    ASSERT_TRUE(WaitUntil([&] { return ra.dataSet()->rowCount() > 0; }));
    ASSERT_TRUE(ra.grid()->locateKey(Ann, true));
    ra.toggleAssignment();
    EXPECT_EQ(scalar(m_path, QStringLiteral(
                                 "select count(*) from assignments where id_task=5101 and id_resource=5001"))
                  .toInt(),
              1);
    EXPECT_TRUE(m_dialogs.errors.isEmpty()) << m_dialogs.errors.join(u'|').toStdString();
    // The resource page has no task view: no drags.
    m_main->setCurrentPage(TFrmMain::PageResourceList);
    EXPECT_EQ(ra.taskDragSource(), nullptr);
}

TEST_F(PanelsAssignmentStartup, ThePermissionsPanelFollowsTheFocusedItemWhenShown)
{
    showPanel(TFrmMain::PanelPermissions);
    focusTaskInList();
    TOvGrantViewCtrl &grants = *m_prop->rightsPanels()->grants();
    EXPECT_EQ(grants.taskID(), Task);
    ASSERT_TRUE(WaitUntil([&] { return grants.dataSet()->rowCount() > 0; }));
    EXPECT_TRUE(grants.canEditGrant());
    EXPECT_FALSE(
        grants.grid()->isColumnVisible(TOvGrantViewCtrl::rightColumn(TOvGrantViewCtrl::RightCreate)));
    // Allow through the window's command, on Ann's personal group.
    const qint64 annGroup =
        scalar(m_path, QStringLiteral("select g.id from access_groups g join resource_ag m on m.id_ag=g.id "
                                      "where m.id_resource=5001 and g.is_default=1"))
            .toLongLong();
    ASSERT_TRUE(grants.focusCell(annGroup, TOvGrantViewCtrl::RightView));
    QAction *allow = m_main->action(QStringLiteral("ActionGrants_Grant"));
    grants.commands().updateActions();
    ASSERT_TRUE(allow->isEnabled());
    allow->trigger();
    EXPECT_EQ(scalar(m_path, QStringLiteral("select is_data from task_ag where id_task=5101 and id_ag=%1 and "
                                            "access_type=5")
                                 .arg(annGroup))
                  .toInt(),
              1);
}

} // namespace
