#include "tests/ui/StartupTestSupport.h"

#include "data/dm_dm_u.h"
#include "domain/settings/Settings.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/main/Main.h"
#include "ui/panels/OvGrantViewCtrl.h"
#include "ui/panels/RightsPanels.h"
#include "ui/resources/OvRAViewCtrl.h"
#include "ui/startup/dm_prop_u.h"
#include "ui/tasks/TaskGridViewCtrl.h"
#include "ui/tasks/TaskViewsLoader.h"
#include "widgets/grid/OvGridView.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace startuptest;

namespace {

const QString User = QString::fromLatin1(TOvTestDatabase::User);
const QString Password = QString::fromLatin1(TOvTestDatabase::Password);
constexpr qint64 Admin = 2;
constexpr qint64 Task = 5101;
constexpr qint64 Ann = 5001;

void exec(const QString &path, const QString &sql)
{
    TFbDatabase db;
    db.attach(path, User, Password);
    TFbTransaction tr(db, TFbTransaction::writeParams());
    TOvTestDatabase::execWrite(tr, sql);
    tr.commit();
}

QVariant scalar(const QString &path, const QString &sql)
{
    TFbDatabase db;
    db.attach(path, User, Password);
    TFbTransaction tr(db, TFbTransaction::readParams());
    tr.start();
    const QVariant value = TFbQuery::scalar(tr, sql);
    tr.commit();
    return value;
}

// The real start-up on a database with one task and one more resource, signed in as the
// administrator.
class PanelsAssignmentStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_env.programFile = m_dir.filePath(QStringLiteral("opt/bin/orvanplan"));
        m_env.dataHome = m_dir.filePath(QStringLiteral("data"));
        m_env.configHome = m_dir.filePath(QStringLiteral("config"));
        m_env.shareFolder = m_dir.filePath(QStringLiteral("opt/share/orvanplan"));
        m_path = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("panels.gdb"));
        exec(m_path,
             QStringLiteral(
                 "insert into resources (id, name, is_user, is_resource) values (5001, 'Ann', 1, 1)"));
        exec(m_path,
             QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner, id_status) values "
                            "(5101, (select id_root from get_roottask_id), 'Write the plan', 2, 2, "
                            "(select first 1 id from statuses))"));
        TSettings file(TOvAppFolders(m_env).settingsFile());
        const QString db = QStringLiteral("Database");
        file.writeValue(db, QStringLiteral("URL"), m_path);
        file.writeValue(db, QStringLiteral("user"), User);
        file.writeValue(db, QStringLiteral("password"), Password);
        file.writeValue(db, QStringLiteral("remember"), true);
        file.writeValue(db, QStringLiteral("LastUserID"), int(Admin));
        file.save();

        m_prop = std::make_unique<Tdm_prop>(TOvAppFolders(m_env), std::make_unique<TOvNoSecretStore>());
        m_db = std::make_unique<Tdm_db>(m_dialogs, m_prop->session());
        m_db->setErrorLogPath(m_dir.filePath(QStringLiteral("sql_error.log")));
        m_prop->setDatabase(m_db.get());
        m_prop->setDialogs(&m_dialogs);
        m_prop->setExitHandler([](int) {});
        ASSERT_TRUE(m_prop->startCheck()) << m_dialogs.shown.join(u'|').toStdString();
        m_main = std::make_unique<TFrmMain>();
        m_prop->setMainWindow(m_main.get());
        ASSERT_TRUE(m_prop->startupLoad());
        m_main->resize(1366, 768);
        m_main->show();
    }
    void TearDown() override
    {
        if (m_prop) {
            m_prop->shutdown();
            m_prop->setMainWindow(nullptr);
        }
        m_main.reset();
        m_db.reset();
        m_prop.reset();
    }
    void showPanel(const char *name)
    {
        TOvDockPanel *panel = m_main->dockPanel(QString::fromLatin1(name));
        ASSERT_NE(panel, nullptr);
        panel->show();
        panel->raise();
        QApplication::processEvents();
    }
    // The task list focuses the task and its focus settles.
    void focusTaskInList()
    {
        m_main->setCurrentPage(TFrmMain::PageTaskList);
        TOvTaskGridViewCtrl *list = m_prop->taskViews()->taskList();
        ASSERT_TRUE(WaitUntil([&] { return list->dataSet()->rowCount() > 0; }));
        list->locate(Task);
        ASSERT_EQ(list->focusedID(), Task);
        list->announceFocusedTask();
    }

    QTemporaryDir m_dir;
    TOvAppFolders::TEnvironment m_env;
    QString m_path;
    TRecordingDialogs m_dialogs;
    std::unique_ptr<Tdm_prop> m_prop;
    std::unique_ptr<Tdm_db> m_db;
    std::unique_ptr<TFrmMain> m_main;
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
