// The task views, the reminders and the "Edit Workflow" command of a loaded main window open the
// item editors and the workflow window, and what those save shows in the views.

#include "tests/ui/StartupTestSupport.h"

#include "data/dm_dm_u.h"
#include "domain/settings/Settings.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/framework/BaseSimpleViewCtrlManager.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/items/FrmEditFolder.h"
#include "ui/items/FrmEditTask.h"
#include "ui/main/Main.h"
#include "ui/reminders/FrmReminder.h"
#include "ui/reminders/ReminderCtrl.h"
#include "ui/startup/dm_prop_u.h"
#include "ui/tasks/TaskGridViewCtrl.h"
#include "ui/tasks/TaskViewsLoader.h"
#include "ui/tasks/TreeViewCtrl.h"
#include "ui/workflow/FrmEditWorkflow.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace startuptest;

namespace {

const QString User = QString::fromLatin1(TOvTestDatabase::User);
const QString Password = QString::fromLatin1(TOvTestDatabase::Password);
constexpr qint64 Root = 101; // the root of the template database, never shown as an item
constexpr qint64 Folder = 9000;
constexpr qint64 Plants = 9100;

void exec(const QString &path, const QString &sql, const QVariantMap &params = {})
{
    TFbDatabase db;
    db.attach(path, User, Password);
    TFbTransaction tr(db, TFbTransaction::writeParams());
    TOvTestDatabase::execWrite(tr, sql, params);
    tr.commit();
}

QVariant scalar(const QString &path, const QString &sql, const QVariantMap &params = {})
{
    TFbDatabase db;
    db.attach(path, User, Password);
    TFbTransaction tr(db, TFbTransaction::readParams());
    tr.start();
    const QVariant value = TFbQuery::scalar(tr, sql, params);
    tr.commit();
    return value;
}

// The administrator signed in, the main window loaded on the task list.
class WireTaskEditorsUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_env.programFile = m_dir.filePath(QStringLiteral("opt/bin/orvanplan"));
        m_env.dataHome = m_dir.filePath(QStringLiteral("data"));
        m_env.configHome = m_dir.filePath(QStringLiteral("config"));
        m_path = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("tasks.gdb"));
        exec(m_path,
             QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner) "
                            "values (:id, :p, 'Garden', 1, 2)"),
             {{"id", Folder}, {"p", Root}});
        exec(m_path,
             QStringLiteral(
                 "insert into tasks (id, id_parent, name, task_type, id_owner, priority, id_status) "
                 "values (:id, :p, 'Water the plants', 2, 2, 500, "
                 "(select min(id) from statuses where id_status_group = 4 and is_active = 1))"),
             {{"id", Plants}, {"p", Folder}});
        TSettings file(TOvAppFolders(m_env).settingsFile());
        const QString db = QStringLiteral("Database");
        file.writeValue(db, QStringLiteral("URL"), m_path);
        file.writeValue(db, QStringLiteral("user"), User);
        file.writeValue(db, QStringLiteral("password"), Password);
        file.writeValue(db, QStringLiteral("remember"), true);
        file.writeValue(db, QStringLiteral("LastUserID"), 2);
        file.writeValue(QStringLiteral("General"), QStringLiteral("ReminderSoundEnable"), false);
        file.save();

        m_prop = std::make_unique<Tdm_prop>(TOvAppFolders(m_env), std::make_unique<TOvNoSecretStore>());
        m_db = std::make_unique<Tdm_db>(m_dialogs, m_prop->session());
        m_db->setErrorLogPath(m_dir.filePath(QStringLiteral("sql_error.log")));
        m_prop->setDatabase(m_db.get());
        m_prop->setDialogs(&m_dialogs);
        m_prop->setKeyboardModifiersQuery([] { return Qt::NoModifier; });
        m_prop->setExitHandler([](int) {});
        ASSERT_TRUE(m_prop->startCheck()) << m_dialogs.shown.join(u'|').toStdString();
        m_main = std::make_unique<TFrmMain>();
        m_prop->setMainWindow(m_main.get());
        ASSERT_TRUE(m_prop->startupLoad());
        m_main->setCurrentPage(TFrmMain::PageTaskList);
        ASSERT_NE(m_prop->taskViews(), nullptr);
    }

    void TearDown() override
    {
        if (m_prop && m_prop->reminderCtrl())
            m_prop->reminderCtrl()->window()->hide();
        if (m_prop) {
            m_prop->shutdown();
            m_prop->setMainWindow(nullptr);
        }
        m_main.reset();
        m_db.reset();
        m_prop.reset();
    }

    TOvTaskGridViewCtrl &list() const { return *m_prop->taskViews()->taskList(); }

    // The name the task list shows for a task, or nothing when it does not show it.
    std::optional<QString> listedName(qint64 id) const
    {
        TOvQueryDataSet *rows = list().dataSet();
        const int index = rows ? rows->fetchedIndexOf(id) : -1;
        if (index < 0)
            return std::nullopt;
        return rows->value(index, QStringLiteral("NAME")).toString();
    }

    QString storedName(qint64 id) const
    {
        return scalar(m_path, QStringLiteral("select name from tasks where id = :id"), {{"id", id}})
            .toString();
    }

    QTemporaryDir m_dir;
    TOvAppFolders::TEnvironment m_env;
    QString m_path;
    TRecordingDialogs m_dialogs;
    std::unique_ptr<Tdm_prop> m_prop;
    std::unique_ptr<Tdm_db> m_db;
    std::unique_ptr<TFrmMain> m_main;
};

struct TListCommandCase
{
    const char *label;
    const char *action;
    bool focusPlants; // the command works on the focused task
    qint64 openedId;  // the record the editor holds when it shows (0 a new one)
    bool newRecord;   // the save makes a task of its own
};

void PrintTo(const TListCommandCase &c, std::ostream *os)
{
    *os << c.label;
}

class WireListCommandUiTest : public WireTaskEditorsUiTest,
                              public ::testing::WithParamInterface<TListCommandCase>
{
};

TEST_P(WireListCommandUiTest, TheCommandOpensTheTaskEditorAndTheSavedTaskShowsInTheList)
{
    const TListCommandCase &c = GetParam();
    ASSERT_TRUE(listedName(Plants).has_value());
    if (c.focusPlants) {
        list().locate(Plants);
        ASSERT_EQ(list().focusedID(), Plants);
    }
    TBaseSimpleViewCtrlManager::instance().updateActions();
    const int before = scalar(m_path, QStringLiteral("select count(*) from tasks")).toInt();
    bool shown = false;
    qint64 opened = -1;
    WhenModalShows<TFrmEditTask>([&](TFrmEditTask &editor) {
        shown = true;
        opened = editor.recordId();
        editor.nameEdit()->setText(QStringLiteral("Feed the cat"));
        editor.executeOk();
        if (editor.isVisible()) {
            ADD_FAILURE() << "the editor stayed open: " << m_dialogs.shown.join(u'|').toStdString();
            editor.executeCancel();
        }
    });
    QAction *action = m_main->action(QString::fromLatin1(c.action));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    ASSERT_TRUE(shown) << m_dialogs.shown.join(u'|').toStdString();
    EXPECT_EQ(opened, c.openedId);

    const qint64 saved = list().focusedID();
    EXPECT_EQ(storedName(saved), QStringLiteral("Feed the cat"));
    EXPECT_EQ(listedName(saved), QStringLiteral("Feed the cat"));
    const int after = scalar(m_path, QStringLiteral("select count(*) from tasks")).toInt();
    EXPECT_EQ(after, before + (c.newRecord ? 1 : 0));
    EXPECT_EQ(saved != Plants, c.newRecord);
    if (c.newRecord) {
        EXPECT_EQ(storedName(Plants), QStringLiteral("Water the plants"));
    }
    EXPECT_TRUE(m_dialogs.errors.isEmpty()) << m_dialogs.errors.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WireListCommandUiTest,
    ::testing::Values(TListCommandCase{"New", "ActionTaskList_NewTask", false, 0, true},
                      TListCommandCase{"Edit", "ActionTaskList_Edit", true, Plants, false},
                      TListCommandCase{"Duplicate", "ActionTaskList_Duplicate", true, 0, true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(WireTaskEditorsUiTest, EditingAFolderInTheTreeOpensTheFolderEditor)
{
    m_main->setCurrentPage(TFrmMain::PageTaskTree);
    TOvTreeViewCtrl &tree = *m_prop->taskViews()->taskTree();
    tree.refresh();
    tree.locate(Folder);
    ASSERT_EQ(tree.focusedID(), Folder);
    bool folderEditor = false;
    qint64 opened = -1;
    WhenModalShows<TFrmBaseEditItem>([&](TFrmBaseEditItem &editor) {
        folderEditor = qobject_cast<TFrmEditFolder *>(&editor) != nullptr;
        opened = editor.recordId();
        editor.executeCancel();
    });
    TBaseSimpleViewCtrlManager::instance().updateActions();
    QAction *edit = m_main->action(QStringLiteral("ActionTaskTree_Edit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled());
    edit->trigger();
    EXPECT_TRUE(folderEditor);
    EXPECT_EQ(opened, Folder);
}

struct TOpenTaskCase
{
    const char *label;
    qint64 id;
    bool folder;   // the folder editor, else the task editor
    bool opens;    // an editor shows
    bool toldGone; // the user is told the record is gone
};

void PrintTo(const TOpenTaskCase &c, std::ostream *os)
{
    *os << c.label;
}

class WireOpenTaskUiTest : public WireTaskEditorsUiTest, public ::testing::WithParamInterface<TOpenTaskCase>
{
};

// What the reminders' "Open Task" runs.
TEST_P(WireOpenTaskUiTest, OpeningATaskByIdPicksTheEditorOfItsType)
{
    const TOpenTaskCase &c = GetParam();
    bool shown = false;
    bool folder = false;
    qint64 opened = -1;
    WhenModalShows<TFrmBaseEditItem>([&](TFrmBaseEditItem &editor) {
        shown = true;
        folder = qobject_cast<TFrmEditFolder *>(&editor) != nullptr;
        opened = editor.recordId();
        editor.nameEdit()->setText(editor.nameEdit()->text() + QStringLiteral(" (seen)"));
        editor.executeOk();
        if (editor.isVisible()) {
            ADD_FAILURE() << "the editor stayed open: " << m_dialogs.shown.join(u'|').toStdString();
            editor.executeCancel();
        }
    });
    const bool saved = m_prop->taskViews()->editTask(c.id);
    EXPECT_EQ(shown, c.opens);
    EXPECT_EQ(saved, c.opens);
    if (c.opens) {
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(opened, c.id);
        EXPECT_TRUE(storedName(c.id).endsWith(QStringLiteral(" (seen)")));
    }
    EXPECT_EQ(!m_dialogs.infos.isEmpty(), c.toldGone) << m_dialogs.infos.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Items, WireOpenTaskUiTest,
                         ::testing::Values(TOpenTaskCase{"Task", Plants, false, true, false},
                                           TOpenTaskCase{"Folder", Folder, true, true, false},
                                           TOpenTaskCase{"Gone", 987654, false, false, true}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(WireTaskEditorsUiTest, TheMainWindowFitsAScreenOf1366By768OnEveryPage)
{
    m_main->show();
    for (int page : {TFrmMain::PageCalendar, TFrmMain::PageTaskTree, TFrmMain::PageTaskList}) {
        m_main->setCurrentPage(page);
        QApplication::processEvents();
        // What the window needs at least, with room for a panel or task bar of the desktop.
        const QSize least = m_main->minimumSizeHint().expandedTo(m_main->minimumSize());
        EXPECT_LE(least.height(), 740) << "page " << page;
        EXPECT_LE(least.width(), 1366) << "page " << page;
    }
}

// On the screen it starts on, the window gives each panel room to be used: the whole month of
// the calendar's navigator, several lines for its filters and groups, and the panels below the
// pages a good part of the height.
TEST_F(WireTaskEditorsUiTest, EachPanelGetsAUsableShareOfTheWindow)
{
    m_main->show();
    m_main->setCurrentPage(TFrmMain::PageCalendar);
    QApplication::processEvents();
    const int line = m_main->fontMetrics().height();
    auto panel = [this](const char *name) { return m_main->dockPanel(QString::fromLatin1(name)); };
    QDockWidget *month = panel(TFrmMain::PanelDateNavigator);
    EXPECT_GE(month->widget()->height(), month->widget()->minimumSizeHint().height());
    for (const char *name : {TFrmMain::PanelFiltersCalendar, TFrmMain::PanelTaskGroupsCalendar}) {
        panel(name)->raise();
        QApplication::processEvents();
        EXPECT_GE(panel(name)->height(), 8 * line) << name;
    }
    const int window = m_main->height();
    for (int page : {TFrmMain::PageCalendar, TFrmMain::PageTaskList}) {
        m_main->setCurrentPage(page);
        QApplication::processEvents();
        EXPECT_GE(panel(TFrmMain::PanelNotes)->height(), window * 2 / 7) << page;
        EXPECT_GE(panel(TFrmMain::PanelNotifications)->height(), window * 2 / 7) << page;
    }
}

TEST_F(WireTaskEditorsUiTest, EditWorkflowRebuildsTheNewTaskMenuAfterwards)
{
    QMenu *menu = m_main->menu(QString::fromLatin1(TFrmMain::MenuWorkflowNewTask));
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    const qint64 workflow = menu->actions().first()->data().toLongLong();
    QAction *command = m_main->action(QStringLiteral("ActionEditWorkflow"));
    ASSERT_TRUE(command->isEnabled());
    bool shown = false;
    WhenModalShows<TFrmEditWorkflow>([&](TFrmEditWorkflow &window) {
        shown = true;
        // What the window's record dialogs would write.
        exec(m_path, QStringLiteral("update status_groups set name = 'Renamed flow' where id = :id"),
             {{"id", workflow}});
        window.reject();
    });
    command->trigger();
    ASSERT_TRUE(shown);
    QStringList captions;
    for (QAction *action : menu->actions())
        captions << action->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Renamed flow"))) << captions.join(u'|').toStdString();
}

} // namespace
