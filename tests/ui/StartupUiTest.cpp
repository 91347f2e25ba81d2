#include "tests/ui/StartupTestSupport.h"

#include "data/PasswordHash.h"
#include "data/dm_dm_u.h"
#include "domain/notify/OvNotifyCheck.h"
#include "domain/settings/Settings.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "tests/support/OvTestDatabase.h"
#include "tests/support/OvUpgradeFixture.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/main/Main.h"
#include "ui/resources/OvResourceViewCtrl.h"
#include "ui/resources/OvRoleViewCtrl.h"
#include "ui/startup/dm_prop_u.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace startuptest;

namespace {

const QString User = QString::fromLatin1(TOvTestDatabase::User);
const QString Password = QString::fromLatin1(TOvTestDatabase::Password);
constexpr qint64 Admin = 2;
constexpr qint64 Zoe = 5001;    // a user, no administrator, with a default role
constexpr qint64 NoUser = 5002; // a resource that is no user

void exec(const QString &path, const QString &sql, const QVariantMap &params = {})
{
    TFbDatabase db;
    db.attach(path, User, Password);
    TFbTransaction tr(db, TFbTransaction::writeParams());
    TOvTestDatabase::execWrite(tr, sql, params);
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

// A settings hub over folders of its own, the database module, and scripted wizard and login.
class StartupUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QApplication::setApplicationDisplayName(QString::fromLatin1(Tdm_prop::ApplicationTitle));
        m_env.programFile = m_dir.filePath(QStringLiteral("opt/bin/orvanplan"));
        m_env.dataHome = m_dir.filePath(QStringLiteral("data"));
        m_env.configHome = m_dir.filePath(QStringLiteral("config"));
        m_env.shareFolder = m_dir.filePath(QStringLiteral("opt/share/orvanplan"));
        m_path = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("tasks.gdb"));
        exec(m_path,
             QStringLiteral(
                 "insert into resources (id, name, is_user, is_resource, is_admin, is_delete, pswd) "
                 "values (5001, 'Zoe', 1, 1, 0, 0, :p)"),
             {{"p", passwordHash(QStringLiteral("zoe"))}});
        exec(m_path,
             QStringLiteral("insert into resources (id, name, is_user, is_resource, is_admin, is_delete) "
                            "values (5002, 'Room', 0, 1, 0, 0)"));
        exec(m_path,
             QStringLiteral("insert into access_groups (id, name, is_default) values (6001, 'Sales', 0)"));
        exec(m_path,
             QStringLiteral("insert into access_groups (id, name, is_default) values (6002, 'Own', 1)"));
        exec(m_path,
             QStringLiteral("insert into resource_ag (id, id_resource, id_ag) values (7001, 5001, 6001)"));
        exec(m_path,
             QStringLiteral("insert into resource_ag (id, id_resource, id_ag) values (7002, 5001, 6002)"));
    }

    TOvAppFolders folders() const { return TOvAppFolders(m_env); }

    // The settings file as a user left it.
    void storeSettings(const QString &url, bool remember, int lastUser)
    {
        TSettings file(folders().settingsFile());
        const QString db = QStringLiteral("Database");
        file.writeValue(db, QStringLiteral("URL"), url);
        file.writeValue(db, QStringLiteral("user"), User);
        file.writeValue(db, QStringLiteral("password"), Password);
        file.writeValue(db, QStringLiteral("remember"), remember);
        file.writeValue(db, QStringLiteral("LastUserID"), lastUser);
        file.save();
    }

    QString storedValue(const QString &key) const
    {
        return TSettings(folders().settingsFile()).readString(QStringLiteral("Database"), key);
    }

    Tdm_prop &prop()
    {
        if (!m_prop) {
            m_prop = std::make_unique<Tdm_prop>(folders(), std::make_unique<TOvNoSecretStore>());
            m_db = std::make_unique<Tdm_db>(m_dialogs, m_prop->session());
            m_db->setErrorLogPath(m_dir.filePath(QStringLiteral("sql_error.log")));
            m_prop->setDatabase(m_db.get());
            m_prop->setDialogs(&m_dialogs);
            m_prop->setUpgradeAnnouncePause(0);
            m_prop->setKeyboardModifiersQuery([this] { return m_modifiers; });
            m_prop->setWizardRunner([this](const QString &host, bool remember) {
                m_wizardCalls << std::pair{host, remember};
                return m_wizardResult;
            });
            m_prop->setLoginRunner([this](qint64 current) {
                m_loginCalls << current;
                return m_loginResult;
            });
            m_prop->setExitHandler([this](int code) { m_exitCodes << code; });
        }
        return *m_prop;
    }

    // Signed in as the user, with the main window loaded.
    TFrmMain &loaded(qint64 user)
    {
        storeSettings(m_path, true, int(user));
        EXPECT_TRUE(prop().startCheck()) << m_dialogs.shown.join(u'|').toStdString();
        m_main = std::make_unique<TFrmMain>();
        prop().setMainWindow(m_main.get());
        EXPECT_TRUE(prop().startupLoad());
        return *m_main;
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

    QTemporaryDir m_dir;
    TOvAppFolders::TEnvironment m_env;
    QString m_path;
    TRecordingDialogs m_dialogs;
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
    std::optional<TOvWizardResult> m_wizardResult;
    TOvLoginResult m_loginResult;
    QList<std::pair<QString, bool>> m_wizardCalls;
    QList<qint64> m_loginCalls;
    QList<int> m_exitCodes;
    std::unique_ptr<Tdm_prop> m_prop;
    std::unique_ptr<Tdm_db> m_db;
    std::unique_ptr<TFrmMain> m_main;
};

struct TStartCase
{
    const char *label;
    bool remember;
    bool ctrlHeld;
    int lastUser;
    bool storedUsable;
    bool wizardOk;
    qint64 loginUser; // 0: the login is cancelled
    bool loginRemember;
    bool started;
    int wizardCalls;
    int loginCalls;
    qint64 signedIn;
    int lastUserAfter;
};

class StartupOrderUiTest : public StartupUiTest, public ::testing::WithParamInterface<TStartCase>
{
};

TEST_P(StartupOrderUiTest, ConnectsAndSignsInAsTheSettingsSay)
{
    const TStartCase &c = GetParam();
    const QString stored = c.storedUsable ? m_path : m_dir.filePath(QStringLiteral("gone.gdb"));
    storeSettings(stored, c.remember, c.lastUser);
    m_modifiers = c.ctrlHeld ? Qt::ControlModifier : Qt::NoModifier;
    if (c.wizardOk)
        m_wizardResult = TOvWizardResult{m_path, User, Password, c.remember};
    m_loginResult = {c.loginUser, c.loginRemember};

    EXPECT_EQ(prop().startCheck(), c.started);
    ASSERT_EQ(m_wizardCalls.size(), c.wizardCalls);
    if (c.wizardCalls > 0) {
        EXPECT_EQ(m_wizardCalls.first().first, QString()); // a local file has no information server
        EXPECT_EQ(m_wizardCalls.first().second, c.remember);
    }
    EXPECT_EQ(m_loginCalls.size(), c.loginCalls);
    if (c.started) {
        EXPECT_EQ(prop().currentUserId(), c.signedIn);
        EXPECT_EQ(prop().settings().lastUserID(), c.lastUserAfter);
        EXPECT_TRUE(m_db->isConnected());
        // The connection was saved at its end.
        EXPECT_EQ(storedValue(QStringLiteral("URL")), m_path);
    } else {
        EXPECT_LE(prop().currentUserId(), 0);
    }
    const QString connectError = QStringLiteral("Error while connecting to SQL server on host ''");
    EXPECT_EQ(m_dialogs.errors.contains(connectError), c.remember && !c.ctrlHeld && !c.storedUsable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupOrderUiTest,
    ::testing::Values(TStartCase{"RememberedUserNeedsNoDialog", true, false, Admin, true, false, 0, false,
                                 true, 0, 0, Admin, Admin},
                      TStartCase{"CtrlHeldReachesTheWizard", true, true, Admin, true, true, Zoe, false, true,
                                 1, 1, Zoe, -1},
                      TStartCase{"NotRememberedShowsTheWizard", false, false, Admin, true, true, Zoe, true,
                                 true, 1, 1, Zoe, Zoe},
                      TStartCase{"ARememberedResourceThatIsNoUserShowsTheLogin", true, false, int(NoUser),
                                 true, false, Admin, false, true, 0, 1, Admin, -1},
                      TStartCase{"AnUnknownRememberedUserShowsTheLogin", true, false, 99999, true, false,
                                 Admin, true, true, 0, 1, Admin, Admin},
                      TStartCase{"AnUnusableStoredDatabaseShowsTheWizard", true, false, Admin, false, true,
                                 Admin, false, true, 1, 1, Admin, -1},
                      TStartCase{"CancellingTheWizardEndsTheStart", false, false, Admin, true, false, 0,
                                 false, false, 1, 0, 0, 0},
                      TStartCase{"CancellingTheLoginEndsTheStart", true, false, -1, true, false, 0, false,
                                 false, 0, 1, 0, 0}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(StartupUiTest, AStoredServerThatDoesNotAnswerIsToldAndTheWizardTakesItsHost)
{
    const QString host = QStringLiteral("127.0.0.1/%1").arg(UnusedPort());
    storeSettings(host + QStringLiteral(":/srv/db/tasks.gdb"), true, int(Admin));
    EXPECT_FALSE(prop().startCheck());
    // The wait was shown, and closed before the message.
    EXPECT_EQ(m_dialogs.busy, QStringList{QStringLiteral("Connecting to host '%1'...").arg(host)});
    EXPECT_EQ(m_dialogs.busyDepth, 0);
    EXPECT_EQ(m_dialogs.errors,
              QStringList{QStringLiteral("Error while connecting to SQL server on host '%1'").arg(host)});
    ASSERT_EQ(m_wizardCalls.size(), 1);
    // The information server is the same machine, asked without the database server's port.
    EXPECT_EQ(m_wizardCalls.first(), (std::pair{QStringLiteral("127.0.0.1"), true}));
}

TEST_F(StartupUiTest, TheSessionRecordHoldsNameRightsAndDefaultRole)
{
    storeSettings(m_path, true, int(Zoe));
    ASSERT_TRUE(prop().startCheck());
    EXPECT_EQ(prop().currentUserName(), QStringLiteral("Zoe"));
    EXPECT_FALSE(prop().isAdmin());
    // Her personal role, which the database made with her record, not the shared one she is in.
    const qint64 personal =
        scalar(m_path, QStringLiteral("select id from access_groups where name='Zoe' and is_default=1"))
            .toLongLong();
    EXPECT_GT(personal, 0);
    EXPECT_EQ(prop().defaultAccessGroupId(), personal);
    // The database module sees the same record.
    EXPECT_TRUE(m_db->isCurrentUser(Zoe));

    prop().switchUser(Admin);
    EXPECT_EQ(prop().currentUserName(), QStringLiteral("Administrator"));
    EXPECT_TRUE(prop().isAdmin());
    EXPECT_EQ(prop().sessionSettingsKey(), passwordHash(m_path + QStringLiteral("2")));
}

TEST_F(StartupUiTest, AVersionOneDatabaseIsUpgradedWithoutAnnouncingItFirst)
{
    const QString old = OvUpgradeFixture::copyVersion1(m_dir.path(), QStringLiteral("old.gdb"));
    storeSettings(old, true, -1);
    m_dialogs.answers = {true};
    ASSERT_TRUE(prop().connectAtStart()) << m_dialogs.shown.join(u'|').toStdString();
    EXPECT_EQ(m_dialogs.questions.size(), 1);
    EXPECT_TRUE(m_dialogs.questions.first().startsWith(QStringLiteral("Database has older version")));
    EXPECT_TRUE(m_dialogs.errors.isEmpty()) << m_dialogs.errors.join(u'|').toStdString();
    // Every step is shown while it runs.
    EXPECT_TRUE(m_dialogs.busy.contains(QStringLiteral("Updating database...\nVersion 2 of 22")));
    EXPECT_TRUE(m_dialogs.busy.contains(QStringLiteral("Updating database...\nVersion 22 of 22")));
    EXPECT_EQ(m_dialogs.busyDepth, 0);
    // The event procedure does not exist before version 2: asking for it would have failed and
    // been logged.
    QFile log(m_db->errorLog().filePath());
    EXPECT_FALSE(log.exists() && log.open(QIODevice::ReadOnly) &&
                 log.readAll().toUpper().contains("SP_POST_IB_EVENT"));
    EXPECT_TRUE(m_db->isConnected());
    m_db->disconnect();
    EXPECT_EQ(scalar(old, QStringLiteral("select data from db_prop where name='meta_version'")).toString(),
              QStringLiteral("22"));
}

struct TVersionCase
{
    const char *label;
    const char *version;
    bool answer;
    const char *messageStart;
};

class StartupVersionUiTest : public StartupUiTest, public ::testing::WithParamInterface<TVersionCase>
{
};

TEST_P(StartupVersionUiTest, ADatabaseOfAnotherVersionIsRefused)
{
    const TVersionCase &c = GetParam();
    exec(m_path, QStringLiteral("update db_prop set data=:v where name='meta_version'"),
         {{"v", QString::fromLatin1(c.version)}});
    storeSettings(m_path, true, int(Admin));
    m_dialogs.answers = {c.answer};
    EXPECT_FALSE(prop().startCheck());
    EXPECT_TRUE(m_dialogs.shown.join(u'|').startsWith(QString::fromLatin1(c.messageStart)))
        << m_dialogs.shown.join(u'|').toStdString();
    EXPECT_FALSE(m_db->isConnected());
    EXPECT_TRUE(m_loginCalls.isEmpty());
    EXPECT_EQ(scalar(m_path, QStringLiteral("select data from db_prop where name='meta_version'")).toString(),
              QString::fromLatin1(c.version));
}

INSTANTIATE_TEST_SUITE_P(
    Versions, StartupVersionUiTest,
    ::testing::Values(TVersionCase{"Newer", "23", true,
                                   "The Database has newer version than client application."},
                      TVersionCase{"OlderDeclined", "21", false, "Database has older version than client"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(StartupUiTest, TheLoadBindsTheWindowToTheSignedInUser)
{
    TFrmMain &main = loaded(Admin);
    EXPECT_EQ(
        main.windowTitle(),
        QStringLiteral("Orvan Planner Professional [ User: Administrator ] [DataBase: %1]").arg(m_path));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Orvan Planner"));
    EXPECT_TRUE(main.action(QStringLiteral("ActionChangeUser"))->isEnabled());
    // Editing one's own record needs the resource editor; without it the command is off.
    EXPECT_TRUE(main.action(QStringLiteral("ActionEditCurrentUser"))->isEnabled());
    prop().setUserEditor({});
    EXPECT_FALSE(main.action(QStringLiteral("ActionEditCurrentUser"))->isEnabled());

    // The resource list on its page, the Roles panel beside it, each serving its commands.
    ASSERT_NE(prop().resourceCtrl(), nullptr);
    ASSERT_NE(prop().roleCtrl(), nullptr);
    EXPECT_NE(main.viewHost(TFrmMain::PageResourceList)->findChild<QWidget *>(QStringLiteral("ResourceGrid")),
              nullptr);
    EXPECT_EQ(main.dockPanel(QString::fromLatin1(TFrmMain::PanelRoles))->content()->objectName(),
              QStringLiteral("RoleGrid"));
    for (const auto &[code, name] :
         {std::pair{1, "ActionNewResource"}, std::pair{2, "ActionEditResource"},
          std::pair{3, "ActionDeleteResource"}, std::pair{44, "ActionResourceList_Refresh"}})
        EXPECT_EQ(prop().resourceCtrl()->getAction(code), main.action(QString::fromLatin1(name))) << name;
    for (const auto &[code, name] :
         {std::pair{1, "ActionResourceList_NewRole"}, std::pair{2, "ActionResourceList_EditRole"},
          std::pair{3, "ActionResourceList_DeleteRole"}})
        EXPECT_EQ(prop().roleCtrl()->getAction(code), main.action(QString::fromLatin1(name))) << name;
    EXPECT_EQ(prop().resourceCtrl()->currentUserId(), Admin);

    EXPECT_TRUE(main.pageControl()->isTabEnabled(TFrmMain::PageResourceList));
    EXPECT_EQ(main.dockPanel(QString::fromLatin1(TFrmMain::PanelRoles))->tag(), 0);
    ASSERT_FALSE(prop().statusList().items.isEmpty());
    EXPECT_LE(prop().activeStatusList().items.size(), prop().statusList().items.size());
    QMenu *newTask = main.menu(QString::fromLatin1(TFrmMain::MenuWorkflowNewTask));
    ASSERT_NE(newTask, nullptr);
    EXPECT_EQ(newTask->actions().size(), prop().statusManager().activeGroupCount());

    ASSERT_NE(prop().notifyCheck(), nullptr);
    EXPECT_TRUE(prop().notifyCheck()->isChecking());
    EXPECT_EQ(prop().notifyCheck()->checkPeriod(), 60000);
    // A changed setting reaches the window and the timers.
    prop().settings().setCheckNotificationPeriod(5000);
    prop().settings().setMinimizeToTray(true);
    EXPECT_TRUE(main.minimizeToTray());
    EXPECT_EQ(prop().notifyCheck()->checkPeriod(), 5000);
}

struct TPageCase
{
    const char *label;
    int stored; // -1: no layout file
    qint64 user;
    int opened;
};

class StartupPageUiTest : public StartupUiTest, public ::testing::WithParamInterface<TPageCase>
{
};

TEST_P(StartupPageUiTest, TheStoredPageOpensUnlessItIsTheResourcePageOfANonAdministrator)
{
    const TPageCase &c = GetParam();
    if (c.stored >= 0) {
        QSettings file(folders().mainFormLayoutFile(), QSettings::IniFormat);
        file.setValue(QStringLiteral("ActivePageIndex"), c.stored);
    }
    TFrmMain &main = loaded(c.user);
    EXPECT_EQ(main.currentPage(), c.opened);
    EXPECT_EQ(main.pageControl()->isTabEnabled(TFrmMain::PageResourceList), c.user == Admin);
    EXPECT_EQ(main.dockPanel(QString::fromLatin1(TFrmMain::PanelRoles))->tag(), c.user == Admin ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, StartupPageUiTest,
                         ::testing::Values(TPageCase{"NoLayout", -1, Zoe, 0},
                                           TPageCase{"Calendar", 2, Zoe, 2},
                                           TPageCase{"ResourcesForAnAdministrator", 3, Admin, 3},
                                           TPageCase{"ResourcesForAnotherUser", 3, Zoe, 0},
                                           TPageCase{"TaskTreeForAnAdministrator", 1, Admin, 1}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(StartupUiTest, SwitchingToANonAdministratorLeavesTheResourcePageAndTellsTheViews)
{
    TFrmMain &main = loaded(Admin);
    main.setCurrentPage(TFrmMain::PageResourceList);
    QList<TOvEvent> events;
    TOvEventListener listener;
    listener.onEvent = [&](TOvEventListener &, const TOvEvent &event) { events << event; };
    prop().eventManager().attach(listener);

    prop().switchUser(Zoe);
    EXPECT_EQ(prop().currentUserId(), Zoe);
    EXPECT_EQ(main.currentPage(), TFrmMain::PageTaskList);
    EXPECT_FALSE(main.pageControl()->isTabEnabled(TFrmMain::PageResourceList));
    // The views hear of the new user first; the page change announces its focus after.
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.first(), (TOvEvent{OvEventCode::UserChanged, Zoe}));
    EXPECT_EQ(std::count(events.cbegin(), events.cend(), TOvEvent{OvEventCode::UserChanged, Zoe}), 1);
    EXPECT_TRUE(main.windowTitle().contains(QStringLiteral("[ User: Zoe ]")));
    // Switching is no sign-in choice: who is remembered stays.
    EXPECT_EQ(prop().settings().lastUserID(), int(Admin));
}

struct TChangeCase
{
    const char *label;
    qint64 chosen;
    bool remember;
    qint64 userAfter;
    int lastUserAfter;
};

class StartupChangeUserUiTest : public StartupUiTest, public ::testing::WithParamInterface<TChangeCase>
{
};

TEST_P(StartupChangeUserUiTest, TheLoginDecidesWhoIsSignedInAndRemembered)
{
    const TChangeCase &c = GetParam();
    loaded(Admin);
    m_loginResult = {c.chosen, c.remember};
    m_loginCalls.clear();
    m_main->action(QStringLiteral("ActionChangeUser"))->trigger();
    EXPECT_EQ(m_loginCalls, QList<qint64>{Admin}); // the login knows who is signed in now
    EXPECT_EQ(prop().currentUserId(), c.userAfter);
    EXPECT_EQ(prop().settings().lastUserID(), c.lastUserAfter);
}

INSTANTIATE_TEST_SUITE_P(Choices, StartupChangeUserUiTest,
                         ::testing::Values(TChangeCase{"Cancelled", 0, true, Admin, int(Admin)},
                                           TChangeCase{"Remembered", Zoe, true, Zoe, int(Zoe)},
                                           TChangeCase{"NotRemembered", Zoe, false, Zoe, -1}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(StartupUiTest, EditingOnesOwnRecordSignsInAgainOnlyWhenSaved)
{
    TFrmMain &main = loaded(Zoe);
    int switches = 0;
    QObject::connect(&prop(), &Tdm_prop::userSwitched, [&](qint64 id) {
        EXPECT_EQ(id, Zoe);
        ++switches;
    });
    bool save = false;
    prop().setUserEditor([&](qint64 id) {
        EXPECT_EQ(id, Zoe);
        if (save)
            exec(m_path, QStringLiteral("update resources set name='Zoe Miller' where id=5001"));
        return save;
    });
    main.action(QStringLiteral("ActionEditCurrentUser"))->trigger();
    EXPECT_EQ(switches, 0);
    save = true;
    main.action(QStringLiteral("ActionEditCurrentUser"))->trigger();
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(prop().currentUserName(), QStringLiteral("Zoe Miller"));
    EXPECT_TRUE(main.windowTitle().contains(QStringLiteral("[ User: Zoe Miller ]")));
}

TEST_F(StartupUiTest, ALostConnectionIsToldOnceAndEndsTheProgramWithTheSettingsSaved)
{
    loaded(Admin);
    prop().settings().setRowHeight(31);
    {
        // The server drops the client's attachment.
        TFbDatabase killer;
        killer.attach(m_path, User, Password);
        TFbTransaction tr(killer, TFbTransaction::writeParams());
        TOvTestDatabase::execWrite(
            tr, QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
        tr.commit();
    }
    // The next check of the notification timer meets the lost connection.
    EXPECT_THROW(prop().notifyCheck()->checkNow(), TOvSilentAbort);
    // Whatever asks later finds no connection and tells nothing more.
    EXPECT_EQ(prop().notifyCheck()->checkNow(), 0);
    prop().handleConnectionLost();
    EXPECT_EQ(m_dialogs.errors, QStringList{QStringLiteral("Connection lost. Application will be closed!")});
    EXPECT_EQ(m_exitCodes, QList<int>{1});
    EXPECT_FALSE(prop().notifyCheck()->isChecking());
    EXPECT_FALSE(m_db->isConnected());
    EXPECT_EQ(TSettings(folders().settingsFile())
                  .readInteger(QStringLiteral("General"), QStringLiteral("RowHeight"), 0),
              31);
}

TEST_F(StartupUiTest, TheResourcePageListsTheResourcesAndItsCommandsFollowTheUser)
{
    TFrmMain &main = loaded(Admin);
    main.show();
    main.setCurrentPage(TFrmMain::PageResourceList);
    TOvResourceViewCtrl &resources = *prop().resourceCtrl();
    ASSERT_TRUE(WaitUntil([&] { return resources.dataSet()->rowCount() >= 3; }));
    QAction *newResource = main.action(QStringLiteral("ActionNewResource"));
    resources.commands().updateActions();
    EXPECT_TRUE(newResource->isEnabled());

    prop().switchUser(Zoe);
    EXPECT_EQ(resources.currentUserId(), Zoe);
    EXPECT_EQ(prop().roleCtrl()->currentUserId(), Zoe);
    resources.commands().updateActions();
    EXPECT_FALSE(newResource->isEnabled());
}

} // namespace
