#include "ui/startup/dm_prop_u.h"

#include "data/OvDbUpgrader.h"
#include "data/OvDialogs.h"
#include "data/PasswordHash.h"
#include "data/dm_dm_u.h"
#include "domain/customfields/OvCustomFiledsCtrl.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "domain/notify/OvDatabaseEvents.h"
#include "domain/notify/OvNotifyCheck.h"
#include "domain/notify/OvNotifyLogSource.h"
#include "domain/settings/OvAutoStart.h"
#include "domain/workflow/OvDefaultStatusImages.h"
#include "fb/FbConnectionString.h"
#include "fb/FbQuery.h"
#include "shared/ORPSrcConst.h"
#include "shared/OvError.h"
#include "ui/filters/FilterPanelsLoader.h"
#include "ui/framework/BaseSimpleViewCtrlManager.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/framework/OvViewPrintLink.h"
#include "ui/main/Main.h"
#include "ui/main/OvTrayNotifier.h"
#include "ui/main/OvViewCtrlPageTarget.h"
#include "ui/options/FrmOptions.h"
#include "ui/options/OvSoundPlayer.h"
#include "ui/panels/BottomPanels.h"
#include "ui/panels/RightsPanels.h"
#include "ui/reminders/ReminderCtrl.h"
#include "ui/resources/OvRAViewCtrl.h"
#include "ui/resources/OvResourceViewCtrl.h"
#include "ui/resources/OvRoleViewCtrl.h"
#include "ui/startup/OvBackgroundWork.h"
#include "ui/startup/OvGuiThreadDialogs.h"
#include "ui/startup/OvInputBlocker.h"
#include "ui/tasks/TaskViewsLoader.h"
#include "ui/workflow/FrmEditWorkflow.h"
#include "widgets/grid/OvGridView.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTabWidget>

namespace {
const QString ActionChangeUser = QStringLiteral("ActionChangeUser");
const QString ActionEditCurrentUser = QStringLiteral("ActionEditCurrentUser");
const QString ActionOptions = QStringLiteral("ActionOptions");

// Closes the busy message however the work ends.
class TBusyGuard
{
public:
    TBusyGuard(TOvDialogs &dialogs, const QString &text) : m_dialogs(dialogs) { m_dialogs.showBusy(text); }
    ~TBusyGuard() { m_dialogs.hideBusy(false); }
    TBusyGuard(const TBusyGuard &) = delete;
    TBusyGuard &operator=(const TBusyGuard &) = delete;

private:
    TOvDialogs &m_dialogs;
};

TOvSilentDialogs g_silentDialogs;
} // namespace

Tdm_prop::Tdm_prop(TOvAppFolders folders, std::unique_ptr<TOvSecretStore> secrets, QObject *parent)
    : QObject(parent),
      m_settings(std::make_unique<TOvAppPropertiesMng>(std::move(folders), std::move(secrets))),
      m_modifiers([] { return QGuiApplication::queryKeyboardModifiers(); }),
      m_exit([](int code) { QCoreApplication::exit(code); })
{
    m_session.currentUserId = 0;
}

Tdm_prop::~Tdm_prop()
{
    shutdown();
}

void Tdm_prop::shutdown()
{
    // The controllers leave the bus and the database before either goes.
    if (m_reminderCtrl && m_main)
        m_main->removePageChangeObserver(m_reminderCtrl.get());
    m_dbEvents.reset();
    m_reminderCtrl.reset();
    m_reminderData.reset();
    m_roleCtrl.reset();
    m_resourceCtrl.reset();
    m_roleData.reset();
    m_resourceData.reset();
    m_filterPanels.reset();
    m_bottomPanels.reset();
    m_rightsPanels.reset();
    m_taskViews.reset();
    m_notifyCheck.reset();
    if (m_trayNotifier && m_main)
        m_main->removePageChangeObserver(m_trayNotifier.get());
    m_trayNotifier.reset();
    m_customFieldsCtrl.reset();
    m_notifyLogCtrl.reset();
    m_notifyLogSource.reset();
    m_settings->setOnChange({});
    m_settings->setHotKeyOnRestore({});
    m_settings->setHotKeyOnHide({});
    m_settings->setHotKeyOnNewTask({});
    m_settings->setAMHotKeys(nullptr);
}

void Tdm_prop::setDatabase(Tdm_db *db)
{
    m_db = db;
}

void Tdm_prop::setDialogs(TOvDialogs *dialogs)
{
    m_dialogs = dialogs;
}

void Tdm_prop::setMainWindow(TFrmMain *window)
{
    m_main = window;
}

TOvDialogs &Tdm_prop::dialogs() const
{
    return m_dialogs ? *m_dialogs : g_silentDialogs;
}

QString Tdm_prop::sessionSettingsKey(const QString &url, qint64 userId)
{
    return passwordHash(url + QString::number(userId));
}

QString Tdm_prop::sessionSettingsKey() const
{
    return sessionSettingsKey(m_settings->url(), m_session.currentUserId);
}

QString Tdm_prop::caption(const QString &userName, const QString &database)
{
    return QStringLiteral("%1 [ User: %2 ] [DataBase: %3]")
        .arg(QLatin1String(ProductName), userName, database);
}

// Start-up ---------------------------------------------------------------------------------

TFrmDataBaseWizard::TOptions Tdm_prop::wizardOptions() const
{
    TFrmDataBaseWizard::TOptions options;
    const QString url = m_settings->url();
    const bool local = TFbConnectionString::hostOf(url).isEmpty();
    options.localDatabase = local && !url.isEmpty() ? url : m_settings->folders().defaultDatabaseFile();
    // The embedded engine checks no password, but the user name owns what the database holds:
    // a local database is always opened as the account it was made with.
    options.localUser = m_settings->defaultValue(TOvSetting::User).toString();
    options.localPassword = m_settings->defaultValue(TOvSetting::Password).toString();
    options.adminPasswordHash = passwordHash(m_settings->initialAdminPassword());
    // Nothing stored names a server: the user is set up for a local database or for nothing yet.
    options.quiet = local;
    if (m_wizardOptionsHook)
        m_wizardOptionsHook(options);
    return options;
}

bool Tdm_prop::openStored()
{
    const QString url = m_settings->url();
    const QString host = TFbConnectionString::hostOf(url);
    // A server that does not answer takes up to the probe's time-out: it is waited for on a
    // thread of its own with the busy message, which is closed before any message shows.
    if (!host.isEmpty()) {
        bool answered = false;
        {
            TBusyGuard busy(dialogs(), ORPSrcConst::formatText(ORPSrcConst::rsConnectingToHost, host));
            TOvInputBlocker blocker;
            answered = ovRunInBackground([&host] { return Tdm_db::probeHost(host); });
        }
        if (!answered) {
            dialogs().error(QStringLiteral("Error while connecting to SQL server on host '%1'").arg(host));
            return false;
        }
    }
    return m_db->openStored(url, m_settings->user(), m_settings->password());
}

bool Tdm_prop::connectWithWizard()
{
    // The information server is asked by its name: a database server's port ("name/3051") is
    // no part of it.
    const QString host = TFbConnectionString(m_settings->url()).hostName();
    std::optional<TOvWizardResult> result;
    if (m_runWizard)
        result = m_runWizard(host, m_settings->remember());
    else
        result = TFrmDataBaseWizard::runDatabaseWizard(host, m_settings->remember(), dialogs(),
                                                       wizardOptions(), m_main);
    if (!result)
        return false;
    m_settings->setURL(result->connectionString);
    m_settings->setUser(result->userName);
    m_settings->setPassword(result->password);
    m_settings->setRemember(result->remember);
    const bool opened = openStored();
    // A newly chosen database forgets who signed in last time.
    m_settings->setLastUserID(-1);
    return opened;
}

bool Tdm_prop::checkVersion()
{
    // The check, the backup and the upgrade wait on the database server: they run on a thread of
    // their own while the busy message and the progress window stay painted.
    TOvGuiThreadDialogs threadDialogs(dialogs());
    std::unique_ptr<TOvGuiThreadProgress> threadProgress;
    if (m_upgradeProgress)
        threadProgress = std::make_unique<TOvGuiThreadProgress>(*m_upgradeProgress);
    TOvDbUpgrader upgrader(*m_db, threadDialogs, threadProgress.get());
    upgrader.setAnnouncePause(m_announcePauseMs);
    // The steps of an old database take a while: the busy message tells how far they are.
    upgrader.setBeforeStepHook([&threadDialogs](int version) {
        threadDialogs.updateBusy(QStringLiteral("Updating database...\nVersion %1 of %2")
                                     .arg(version)
                                     .arg(TOvDbUpgrader::ClientVersion));
    });
    bool saveSettings = false;
    bool accepted = false;
    {
        TOvInputBlocker blocker;
        accepted = ovRunInBackground([&] { return upgrader.checkVersion([&] { saveSettings = true; }); });
    }
    if (!saveSettings)
        return false; // an error, already shown
    // The settings are written here, on the main thread: the keyring is asked over D-Bus.
    try {
        m_settings->save();
    } catch (const TOvError &error) {
        dialogs().error(error.message());
        return false;
    }
    return accepted;
}

bool Tdm_prop::connectAtStart()
{
    if (!m_db)
        return false;
    // A lost connection is handled only once the start-up connection stands.
    m_db->setStartupComplete(false);
    m_db->setConnectionLostHandler({});
    m_connected = false;

    if (m_settings->remember() && !(m_modifiers() & Qt::ControlModifier))
        openStored();
    if (!m_db->isConnected()) {
        try {
            if (!connectWithWizard())
                return false;
        } catch (const TOvError &error) {
            dialogs().error(error.message());
            return false;
        }
    }
    if (!m_db->isConnected())
        return false;
    if (!checkVersion()) {
        m_db->disconnect();
        return false;
    }

    m_db->setConnectionLostHandler([this] { handleConnectionLost(); });
    m_db->setStartupComplete(true);
    m_connected = true;
    try {
        m_db->ensureDefaultStatusImages(OvDefaultStatusImages::bitmaps());
    } catch (const TOvError &) {
        // Pictures are a nicety; a database that refuses them still works.
    }
    // Notes and comments are compressed from here on (the version-19 conversion read them raw).
    m_db->database().setBlobCompression(true);
    return true;
}

void Tdm_prop::loadSession(qint64 userId)
{
    TFbTransaction &tr = m_db->tr_r();
    if (!tr.isActive())
        tr.start();
    const QVariantMap id{{"idr", userId}};
    m_session.currentUserId = userId;
    m_session.userName =
        TFbQuery::scalar(tr, QStringLiteral("select name from resources where id=:idr"), id).toString();
    m_session.isAdmin =
        TFbQuery::scalar(tr, QStringLiteral("select is_admin from resources where id=:idr"), id).toString() ==
        QLatin1String("1");
    const QVariant group = TFbQuery::scalar(
        tr,
        QStringLiteral(
            "select RAG.id_ag from resource_ag RAG left join access_groups A on A.id=RAG.id_ag where "
            "RAG.id_resource=:idr and A.is_default=1"),
        id);
    m_session.defaultGroupId = group.isValid() ? group.toLongLong() : 0;
}

bool Tdm_prop::startCheck()
{
    if (!connectAtStart())
        return false;
    try {
        qint64 userId = 0;
        const qint64 last = m_settings->lastUserID();
        TFbTransaction &tr = m_db->tr_r();
        if (!tr.isActive())
            tr.start();
        const bool lastIsUser =
            last > 0 &&
            TFbQuery::scalar(tr, QStringLiteral("select count(*) from resources where id=:idr and is_user=1"),
                             {{"idr", last}})
                    .toLongLong() > 0;
        if (lastIsUser && last != m_session.currentUserId) {
            userId = last;
        } else {
            const TOvLoginResult login =
                m_runLogin ? m_runLogin(m_session.currentUserId)
                           : TFrmLogin::runLogin(*m_db, dialogs(), m_session.currentUserId,
                                                 m_settings->initialAdminPassword(), m_main);
            userId = login.userId;
            if (userId > 0)
                m_settings->setLastUserID(login.remember ? int(userId) : -1);
        }
        if (userId <= 0)
            return false;
        loadSession(userId);
    } catch (const TOvError &error) {
        dialogs().error(error.message());
        return false;
    }
    return true;
}

void Tdm_prop::fillNewTaskMenu()
{
    QMenu *menu = m_main->menu(QString::fromLatin1(TFrmMain::MenuWorkflowNewTask));
    if (!menu)
        return;
    QList<TOvMenuEntry> entries;
    m_statusManager.fillGroupMenu(entries, true);
    menu->clear();
    for (const TOvMenuEntry &entry : entries) {
        QAction *action = menu->addAction(entry.caption);
        action->setData(entry.tag);
        // The task view of the current page creates the task (it takes the menu).
    }
}

void Tdm_prop::applyUserRights()
{
    if (!m_main)
        return;
    if (QTabWidget *pages = m_main->pageControl())
        pages->setTabEnabled(TFrmMain::PageResourceList, m_session.isAdmin);
    if (TOvDockPanel *roles = m_main->dockPanel(QString::fromLatin1(TFrmMain::PanelRoles)))
        roles->setTag(m_session.isAdmin ? 0 : 1);
}

void Tdm_prop::onPageChanged(int page)
{
    // The window has moved the shared commands; the controllers of the page refresh now that
    // they are visible.
    TBaseSimpleViewCtrlManager::instance().pageChanged(page);
}

void Tdm_prop::attachController(TBaseSimpleViewCtrl &controller)
{
    m_events.attach(controller.listener());
    controller.setQueryRead(&m_db->query());
    controller.setQueryWrite(&m_db->query_w());
    controller.setSPWrite(&m_db->sp_w());
    controller.setCurrentUserId(m_session.currentUserId);
    controller.setDialogs(m_dialogs);
}

void Tdm_prop::loadResourcePage()
{
    TOvDialogs &messages = dialogs();
    auto action = [this](const char *name) { return m_main->action(QString::fromLatin1(name)); };

    // The resource list on its page.
    m_resourceData = std::make_unique<TOvQueryDataSet>(m_db->tr_r());
    m_resourceCtrl = std::make_unique<TOvResourceViewCtrl>(*m_db, messages, m_session);
    m_resourceCtrl->setObjectName(QStringLiteral("ResourceViewCtrl"));
    m_resourceCtrl->setActivePageIndex(TFrmMain::PageResourceList);
    m_resourceCtrl->setSuspended(true);
    attachController(*m_resourceCtrl);
    m_resourceCtrl->setDataSet(m_resourceData.get());
    auto *resourceGrid = new TOvGridView;
    resourceGrid->setObjectName(QStringLiteral("ResourceGrid"));
    resourceGrid->setColumns(TOvResourceViewCtrl::gridColumns());
    resourceGrid->setMultiSelect(true);
    m_main->setPageView(TFrmMain::PageResourceList, resourceGrid);
    m_resourceCtrl->attachGrid(resourceGrid);
    m_resourceCtrl->setPrintLink(
        new TOvViewPrintLink(*m_resourceCtrl, QStringLiteral("Resource List"), m_resourceCtrl.get()));
    m_resourceCtrl->setAction(OvCommandCode::New, action("ActionNewResource"));
    m_resourceCtrl->setAction(OvCommandCode::Edit, action("ActionEditResource"));
    m_resourceCtrl->setAction(OvCommandCode::Delete, action("ActionDeleteResource"));
    m_resourceCtrl->setAction(OvCommandCode::Refresh, action("ActionResourceList_Refresh"));
    // Saving one's own record signs the user in again (new name, new rights).
    m_resourceCtrl->setReapplyUser([this] { switchUser(m_session.currentUserId); });
    TOvResourceViewCtrl *resources = m_resourceCtrl.get();
    if (TOvViewCtrlPageTarget *target = m_main->setPageController(TFrmMain::PageResourceList, *resources,
                                                                  TOvPageCommandTarget::GridView, false)) {
        target->setViewWidget(resourceGrid);
        target->setFocusedIdSource([resources] { return resources->focusedID(); });
    }

    // The Roles panel, following the focused resource.
    m_roleData = std::make_unique<TOvQueryDataSet>(m_db->tr_r());
    m_roleCtrl = std::make_unique<TOvRoleViewCtrl>(*m_db, messages, m_session);
    m_roleCtrl->setObjectName(QStringLiteral("RoleViewCtrl"));
    m_roleCtrl->setActivePageIndex(TFrmMain::PageResourceList);
    m_roleCtrl->setSuspended(true);
    attachController(*m_roleCtrl);
    m_roleCtrl->setDataSet(m_roleData.get());
    auto *roleGrid = new TOvGridView;
    roleGrid->setObjectName(QStringLiteral("RoleGrid"));
    roleGrid->setColumns(TOvRoleViewCtrl::gridColumns());
    roleGrid->setMultiSelect(true);
    if (TOvDockPanel *panel = m_main->dockPanel(QString::fromLatin1(TFrmMain::PanelRoles))) {
        panel->setContent(roleGrid);
        m_roleCtrl->setDockPanel(panel);
        m_roleCtrl->setCaptionControl(panel->captionLabel());
    }
    m_roleCtrl->attachGrid(roleGrid);
    m_roleCtrl->setAction(OvCommandCode::New, action("ActionResourceList_NewRole"));
    m_roleCtrl->setAction(OvCommandCode::Edit, action("ActionResourceList_EditRole"));
    m_roleCtrl->setAction(OvCommandCode::Delete, action("ActionResourceList_DeleteRole"));
    m_roleCtrl->setResourceSelection([resources] {
        resources->collectSelection(true);
        return resources->selection();
    });
    m_roleCtrl->setResourceDragSource(resourceGrid);

    setUserEditor([resources](qint64) { return resources->editUserProfile(); });
}

void Tdm_prop::loadReminders()
{
    // Held back until the end of the start-up, then started.
    m_reminderData = std::make_unique<TOvQueryDataSet>(m_db->tr_r());
    m_reminderData->setObjectName(QStringLiteral("qReminder"));
    m_reminderCtrl = std::make_unique<TReminderCtrl>(*m_db, dialogs(), m_session);
    m_reminderCtrl->setSuspended(true);
    attachController(*m_reminderCtrl);
    m_reminderCtrl->setDataSet(m_reminderData.get());
    m_reminderCtrl->setSettings(m_settings.get());
    m_reminderCtrl->setTaskEditor(m_taskEditor);
    m_main->addPageChangeObserver(m_reminderCtrl.get());
}

void Tdm_prop::wireTaskEditors()
{
    if (!m_taskEditor) {
        TOvTaskViewsLoader *views = m_taskViews.get();
        setTaskEditor([views](qint64 taskId) { return views->editTask(taskId); });
    }
    m_main->setCommandHandler(QStringLiteral("ActionEditWorkflow"), [this] {
        TFrmEditWorkflow::execute(*m_db, dialogs(), &m_statusManager, &m_events, m_main);
        // Statuses and workflows may have changed: the pick lists and the new-task menu follow.
        m_statusManager.load();
        m_statusManager.fillStatusItems(m_statusList, false, -1);
        m_statusManager.fillStatusItems(m_activeStatusList, true, -1);
        fillNewTaskMenu();
    });
}

void Tdm_prop::setTaskEditor(std::function<bool(qint64 taskId)> editor)
{
    m_taskEditor = std::move(editor);
    if (m_reminderCtrl)
        m_reminderCtrl->setTaskEditor(m_taskEditor);
}

void Tdm_prop::showOptions()
{
    if (TFrmOptions::showOptions(*m_settings, dialogs(), m_main) && m_main)
        m_main->updateWindowActions();
}

bool Tdm_prop::startupLoad()
{
    if (!m_db || !m_main)
        return false;
    m_main->setCreating(true);
    updateCaption();
    {
        TBusyGuard busy(dialogs(), QLatin1String(LoadingText));
        m_main->setServices(m_db, &m_session, &m_events, m_dialogs, m_settings.get());

        // Statuses and workflows.
        m_statusManager.setReadTransaction(&m_db->tr_r());
        m_statusManager.load();
        m_statusManager.fillStatusItems(m_statusList, false, -1);
        m_statusManager.fillStatusItems(m_activeStatusList, true, -1);
        fillNewTaskMenu();

        // The window's layout files and the page change.
        m_main->setLayoutFiles(*m_settings);
        connect(m_main, &TFrmMain::pageChanged, this, &Tdm_prop::onPageChanged, Qt::UniqueConnection);
        connect(m_main, &TFrmMain::dockPanelShown, this,
                [](TOvDockPanel *panel) { TBaseSimpleViewCtrlManager::instance().dockPanelShown(panel); });

        // Custom fields, then the change-log writer.
        m_customFieldsCtrl = std::make_unique<TOvCustomFiledsCtrl>(*m_db, &m_events);
        m_customFieldsCtrl->loadDefinitions();
        m_notifyLogSource = std::make_unique<TOvNotifyLogDbSource>(*m_db, m_session);
        m_notifyLogCtrl = std::make_unique<TNotifyLogCtrl>(*m_notifyLogSource);
        m_notifyLogCtrl->setStatusLookup(
            [this](qint64 statusId) { return m_statusManager.statusNames(statusId); });
        m_notifyLogCtrl->setDurationStyle(m_settings->dtRoundType());

        // The filter panels with the user's stored filters, and the custom fields command.
        m_filterPanels = std::make_unique<TOvFilterPanelsLoader>();
        m_filterPanels->load({m_db, m_main, &m_events, &dialogs(), &m_session, m_customFieldsCtrl.get()});

        // The view controllers, in the order of the pages they serve: resources and roles, then
        // (as they come) the task grid, its folder panel, the panels that follow the focused
        // task, the task tree, the calendar and its folder panel, notes, comments,
        // notifications and reminders.
        TBaseSimpleViewCtrlManager::instance().setDialogs(m_dialogs);
        loadResourcePage();
        m_taskViews = std::make_unique<TOvTaskViewsLoader>();
        TOvTaskViewsLoader::TServices views;
        views.db = m_db;
        views.main = m_main;
        views.events = &m_events;
        views.dialogs = &dialogs();
        views.statuses = &m_statusManager;
        views.changeLog = m_notifyLogCtrl.get();
        views.customFields = m_customFieldsCtrl.get();
        views.settings = m_settings.get();
        views.userId = m_session.currentUserId;
        views.sessionKey = sessionSettingsKey();
        views.session = &m_session;
        m_taskViews->load(views);
        m_filterPanels->connectViews(*m_taskViews);
        m_bottomPanels = std::make_unique<TOvBottomPanels>();
        m_bottomPanels->load(views);
        m_bottomPanels->setNotifyHooks([this] { return m_notifyCheck ? m_notifyCheck->checkNow() : 0; },
                                       [this](qint64 taskId) {
                                           if (m_taskEditor)
                                               m_taskEditor(taskId);
                                       });
        m_rightsPanels = std::make_unique<TOvRightsPanels>();
        m_rightsPanels->load(views, m_taskViews.get());
        if (TOvRAViewCtrl *assignment = m_rightsPanels->assignment())
            assignment->setReapplyUser([this] { switchUser(m_session.currentUserId); });
        loadReminders();
        wireTaskEditors();

        applyUserRights();

        // The page the user left last time; the resource page is for administrators only.
        int page = m_main->storedActivePage();
        if (page == TFrmMain::PageResourceList && !m_session.isAdmin)
            page = TFrmMain::PageTaskList;
        if (page == m_main->currentPage())
            m_main->runPageChange();
        else
            m_main->setCurrentPage(page);

        // Hot keys, settings and the commands of the session.
        m_settings->setAMHotKeys(m_main->hotKeys());
        TFrmMain *main = m_main;
        m_settings->setHotKeyOnRestore([main] { main->restoreWindow(); });
        m_settings->setHotKeyOnHide([main] { main->minimizeWindow(); });
        m_settings->setHotKeyOnNewTask([main] { main->generalNewTask(); });
        m_settings->registerHotKeys();
        m_settings->setOnChange([this] { applySettings(); });
        applySettings();
        m_main->setCommandHandler(ActionChangeUser, [this] { changeUser(); });
        m_main->setCommandHandler(ActionOptions, [this] { showOptions(); });
        setUserEditor(m_editUser);

        TBaseSimpleViewCtrlManager &controllers = TBaseSimpleViewCtrlManager::instance();
        m_main->addLayoutParticipant([&controllers](QSettings &file) { controllers.saveLayouts(file); },
                                     [&controllers](QSettings &file) { controllers.restoreLayouts(file); });
        m_main->restoreLayout();
        m_taskViews->start();

        // What was held back while loading refreshes now, once; the reminders start below.
        controllers.releaseAll({QStringLiteral("ReminderCtrl")});

        // The notification check: an alert for what arrived since the last check.
        if (m_trayNotifier)
            m_main->removePageChangeObserver(m_trayNotifier.get());
        m_trayNotifier = std::make_unique<TOvTrayNotifier>(*m_main);
        m_trayNotifier->setDefaultSound(m_settings->folders().soundFile(QStringLiteral("notification.wav")),
                                        TOvSoundPlayer::builtInNotificationSound());
        m_main->addPageChangeObserver(m_trayNotifier.get());
        m_notifyCheck = std::make_unique<TOvNotifyCheck>(*m_db, m_session, m_events, *m_trayNotifier, [this] {
            return TOvNotifySound::fromSettings(*m_settings);
        });
        m_notifyCheck->setCheckPeriod(m_settings->checkNotificationPeriod());
        m_notifyCheck->startChecking(true);
    }
    // The reminders start last, so that their window comes up over the loaded main window.
    m_reminderCtrl->setCheckPeriod(m_settings->checkReminderPeriod());
    m_reminderCtrl->setSuspended(false);
    m_reminderCtrl->start(true);
    try {
        m_reminderCtrl->refresh();
    } catch (const std::exception &error) {
        m_reminderCtrl->reportError(error);
    }
    startDatabaseEvents();
    m_main->setCreating(false);
    m_main->updateWindowActions();
    return true;
}

// Later in the session ---------------------------------------------------------------------------

void Tdm_prop::switchUser(qint64 userId)
{
    ++m_switches;
    {
        TOvEventBatch batch(m_events);
        m_session.currentUserId = userId;
        for (TBaseSimpleViewCtrl *controller : TBaseSimpleViewCtrlManager::instance().items())
            controller->setCurrentUserId(userId);
        loadSession(userId);
        m_events.post(OvEventCode::UserChanged, userId);
    }
    updateCaption();
    if (m_filterPanels)
        m_filterPanels->userChanged(userId);
    if (m_taskViews)
        m_taskViews->userChanged(userId, sessionSettingsKey());
    // Read before the page is disabled: a disabled current tab hands the focus to a neighbour.
    const bool onResources = m_main && m_main->currentPage() == TFrmMain::PageResourceList;
    if (onResources && !m_session.isAdmin)
        m_main->setCurrentPage(TFrmMain::PageTaskList);
    applyUserRights();
    if (m_main)
        m_main->updateWindowActions();
    if (m_reminderCtrl && m_reminderCtrl->started()) {
        try {
            m_reminderCtrl->refresh();
        } catch (const std::exception &error) {
            m_reminderCtrl->reportError(error);
        }
    }
    emit userSwitched(userId);
}

void Tdm_prop::changeUser()
{
    if (!m_db || !m_db->isConnected())
        return;
    const TOvLoginResult login = m_runLogin ? m_runLogin(m_session.currentUserId)
                                            : TFrmLogin::runLogin(*m_db, dialogs(), m_session.currentUserId,
                                                                  m_settings->initialAdminPassword(), m_main);
    if (login.userId <= 0)
        return;
    m_settings->setLastUserID(login.remember ? int(login.userId) : -1);
    switchUser(login.userId);
}

void Tdm_prop::setUserEditor(TUserEditor editor)
{
    m_editUser = std::move(editor);
    if (!m_main)
        return;
    // Without the resource editor the command stays disabled.
    if (m_editUser)
        m_main->setCommandHandler(ActionEditCurrentUser, [this] { editCurrentUser(); });
    else
        m_main->setCommandHandler(ActionEditCurrentUser, {});
}

void Tdm_prop::editCurrentUser()
{
    if (!m_editUser || m_session.currentUserId <= 0)
        return;
    const int switchesBefore = m_switches;
    // The editor may have signed the user in again itself.
    if (m_editUser(m_session.currentUserId) && m_switches == switchesBefore)
        switchUser(m_session.currentUserId);
}

void Tdm_prop::updateCaption()
{
    if (!m_main)
        return;
    // The desktop appends the application's title to every window title that does not end with
    // it. The main window carries the whole caption once; the dialogs and message boxes keep the
    // short title, so that they read "Login - Orvan Planner" and not the database's path.
    const QString shortTitle = QApplication::applicationDisplayName();
    const QString text = caption(m_session.userName, m_settings->url());
    QApplication::setApplicationDisplayName(text);
    m_main->showSession(m_session.userName, m_settings->url());
    QApplication::setApplicationDisplayName(shortTitle == text ? QString::fromLatin1(ApplicationTitle)
                                                               : shortTitle);
}

void Tdm_prop::applySettings()
{
    if (m_main)
        m_main->setMinimizeToTray(m_settings->minimizeToTray());
    if (m_notifyCheck)
        m_notifyCheck->setCheckPeriod(m_settings->checkNotificationPeriod());
    if (m_reminderCtrl)
        m_reminderCtrl->setCheckPeriod(m_settings->checkReminderPeriod());
    if (m_notifyLogCtrl)
        m_notifyLogCtrl->setDurationStyle(m_settings->dtRoundType());
    if (m_taskViews)
        m_taskViews->applySettings();
    try {
        const TOvAppFolders &folders = m_settings->folders();
        TOvAutoStart(folders.autoStartFile(), folders.programFile()).apply(m_settings->autoStart());
    } catch (const TOvError &error) {
        dialogs().error(error.message());
    }
}

void Tdm_prop::startDatabaseEvents()
{
    // What other clients post reaches this one at once; the timers stay as the fallback.
    m_dbEvents = std::make_unique<TOvDatabaseEvents>();
    m_dbEvents->setOnNewNotify([this] {
        if (!m_notifyCheck || !m_notifyCheck->isChecking())
            return;
        try {
            m_notifyCheck->checkNow();
        } catch (const TOvError &) {
            // Logged by the database module; the next timer check tries again.
        }
    });
    m_dbEvents->setOnCheckReminder([this] {
        if (m_reminderCtrl)
            m_reminderCtrl->timerTick();
    });
    m_dbEvents->setOnDbUpdate([this] { handleUpgradeAnnounced(); });
    m_dbEvents->start(m_db->database());
}

void Tdm_prop::handleUpgradeAnnounced()
{
    if (m_connectionLost)
        return;
    m_connectionLost = true;
    if (m_dbEvents)
        m_dbEvents->stop();
    if (m_notifyCheck)
        m_notifyCheck->startChecking(false);
    if (m_reminderCtrl)
        m_reminderCtrl->start(false);
    TBaseSimpleViewCtrlManager::instance().holdBackAll();
    if (m_main) {
        try {
            m_main->saveLayout();
        } catch (const TOvError &) {
            // The layout of the last run stays.
        }
    }
    // The upgrade waits until this client has gone: it goes before the user reads why.
    m_connected = false;
    if (m_db)
        m_db->disconnect();
    dialogs().information(QLatin1String(UpgradeAnnouncedText));
    try {
        m_settings->save();
    } catch (const TOvError &) {
        // The settings file keeps its last good state.
    }
    m_exit(0);
}

void Tdm_prop::handleConnectionLost()
{
    if (m_connectionLost)
        return;
    m_connectionLost = true;
    // Nothing may ask the database again while the user reads the message.
    if (m_dbEvents)
        m_dbEvents->stop();
    if (m_notifyCheck)
        m_notifyCheck->startChecking(false);
    if (m_reminderCtrl)
        m_reminderCtrl->start(false);
    m_connected = false;
    TBaseSimpleViewCtrlManager::instance().holdBackAll();
    if (m_db)
        m_db->disconnect();
    dialogs().error(QLatin1String(ConnectionLostText));
    try {
        m_settings->save();
    } catch (const TOvError &) {
        // The program ends either way; the settings file keeps its last good state.
    }
    m_exit(1);
}
