#include "tests/ui/PanelsStartupSupport.h"

#include "ui/framework/BaseSimpleViewCtrlManager.h"
#include "ui/panels/BottomPanels.h"
#include "ui/panels/OvAttachmentsViewCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSettings>

using namespace panelsstartup;

namespace {

class PanelsAttachmentsStartup : public TPanelsStartupFixture
{
};

TEST_F(PanelsAttachmentsStartup, ThePanelIsAGridBoundToTheWindowsCommandsAndMenus)
{
    TOvAttachmentsViewCtrl *ctrl = m_prop->bottomPanels()->attachments();
    ASSERT_NE(ctrl, nullptr);
    TOvDockPanel *panel = m_main->dockPanel(QString::fromLatin1(TFrmMain::PanelAttachments));
    ASSERT_NE(panel, nullptr);
    TOvGridView *grid = panel->findChild<TOvGridView *>(QStringLiteral("gvAttachments"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(ctrl->grid(), grid);
    EXPECT_EQ(grid->source(), ctrl->qAttachments());
    EXPECT_EQ(ctrl->captionControl(), panel->captionLabel());
    const std::pair<int, const char *> bound[] = {
        {TOvAttachmentsViewCtrl::CommandNew, "ActionAttachment_New"},
        {TOvAttachmentsViewCtrl::CommandEdit, "ActionAttachment_Edit"},
        {TOvAttachmentsViewCtrl::CommandDelete, "ActionAttachment_Delete"},
        {TOvAttachmentsViewCtrl::CommandOpen, "ActionAttachment_Open"},
        {TOvAttachmentsViewCtrl::CommandSave, "ActionAttachment_Save"}};
    for (const auto &[code, name] : bound)
        EXPECT_EQ(ctrl->getAction(code), m_main->action(QString::fromLatin1(name))) << name;
    QMenu *popup = m_main->menu(QString::fromLatin1(TFrmMain::MenuAttachments));
    ASSERT_NE(popup, nullptr);
    QMenu *columns = popup->findChild<QMenu *>(QString::fromLatin1(TOvBottomPanels::AttachmentColumnsMenu));
    ASSERT_NE(columns, nullptr);
    Q_EMIT columns->aboutToShow();
    QStringList offered;
    for (QAction *item : columns->actions())
        offered.append(item->text());
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("Type"), QStringLiteral("Name"), QStringLiteral("Description")}));
}

TEST_F(PanelsAttachmentsStartup, ADroppedFileIsShownAndTheGridLayoutIsSavedWithTheWindows)
{
    showPanel(TFrmMain::PanelAttachments);
    focusTaskInList();
    TOvAttachmentsViewCtrl &ctrl = *m_prop->bottomPanels()->attachments();
    ASSERT_EQ(ctrl.taskID(), Task);
    const QString path = m_dir.filePath(QStringLiteral("minutes.txt"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("minutes of the meeting");
    }
    ctrl.dropFiles({path});
    ASSERT_TRUE(WaitUntil([&] { return ctrl.qAttachments()->rowCount() == 1; }));
    EXPECT_EQ(ctrl.qAttachments()->value(0, QStringLiteral("NAME")).toString(),
              QStringLiteral("minutes.txt"));
    EXPECT_EQ(
        scalar(m_path, QStringLiteral("select count(*) from mv_attachments where id_task=5101")).toInt(), 1);
    EXPECT_TRUE(m_dialogs.errors.isEmpty()) << m_dialogs.errors.join(u'|').toStdString();

    QSettings layout(m_dir.filePath(QStringLiteral("layout.ini")), QSettings::IniFormat);
    TBaseSimpleViewCtrlManager::instance().saveLayouts(layout);
    EXPECT_TRUE(layout.contains(QStringLiteral("gvAttachments/GVColumn_NAME/Width")));
    EXPECT_TRUE(layout.contains(QStringLiteral("gvAttachments/GVColumn_NOTE/Visible")));
}

} // namespace
