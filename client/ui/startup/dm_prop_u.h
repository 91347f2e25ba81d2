#pragma once

#include "data/OvEvents.h"
#include "data/OvSession.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "domain/workflow/OvWorkflow.h"
#include "ui/login/DataBaseWizard.h"
#include "ui/login/Login.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class TBaseSimpleViewCtrl;
class TFrmMain;
class TNotifyLogCtrl;
class TOvGridView;
class TOvQueryDataSet;
class TOvResourceViewCtrl;
class TOvRoleViewCtrl;
class TReminderCtrl;
class Tdm_db;
class TOvCustomFiledsCtrl;
class TOvDialogs;
class TOvNotifyCheck;
class TOvNotifyLogDbSource;
class TOvDatabaseEvents;
class TOvTrayNotifier;
class TOvProgress;
class TOvTaskViewsLoader;
class TOvFilterPanelsLoader;
class TOvBottomPanels;
class TOvRightsPanels;

// The session and controller hub of the client: who is signed in, the settings object, the
// in-process event bus, the status manager and the controllers. It connects at start, signs a
// user in, loads the controllers into the main window, and follows later changes of the user and
// of the settings.
class Tdm_prop : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *ProductName = "Orvan Planner Professional";
    // The application's title of dialogs and message boxes.
    static constexpr const char *ApplicationTitle = "Orvan Planner";
    static constexpr const char *LoadingText = "Loading data...";
    static constexpr const char *ConnectionLostText = "Connection lost. Application will be closed!";

    using TModifiersQuery = std::function<Qt::KeyboardModifiers()>;
    using TWizardRunner =
        std::function<std::optional<TOvWizardResult>(const QString &infoServerHost, bool remember)>;
    using TLoginRunner = std::function<TOvLoginResult(qint64 currentUserId)>;
    // Opens the resource editor on a resource; true when it was saved.
    using TUserEditor = std::function<bool(qint64 resourceId)>;

    // Builds the settings object, which loads every setting.
    Tdm_prop(TOvAppFolders folders, std::unique_ptr<TOvSecretStore> secrets, QObject *parent = nullptr);
    ~Tdm_prop() override;

    // The modules made after this one: the database module, the dialogs it shows its messages
    // with, and the main window (none until the start-up check has passed).
    void setDatabase(Tdm_db *db);
    void setDialogs(TOvDialogs *dialogs);
    void setMainWindow(TFrmMain *window);
    Tdm_db *database() const { return m_db; }
    TFrmMain *mainWindow() const { return m_main; }

    // The session record ---------------------------------------------------------------------
    TOvSession &session() { return m_session; }
    const TOvSession &session() const { return m_session; }
    qint64 currentUserId() const { return m_session.currentUserId; }
    const QString &currentUserName() const { return m_session.userName; }
    bool isAdmin() const { return m_session.isAdmin; }
    qint64 defaultAccessGroupId() const { return m_session.defaultGroupId; }
    // The section name of per-database, per-user state: the hash of the URL followed by the id.
    static QString sessionSettingsKey(const QString &url, qint64 userId);
    QString sessionSettingsKey() const;

    TOvAppPropertiesMng &settings() { return *m_settings; }
    TOvEventManager &eventManager() { return m_events; }
    TOvStatusManager &statusManager() { return m_statusManager; }
    // All statuses, and the active ones only, as the pick lists of the editors and grids.
    const TOvPickList &statusList() const { return m_statusList; }
    const TOvPickList &activeStatusList() const { return m_activeStatusList; }
    TOvCustomFiledsCtrl *customFieldsCtrl() const { return m_customFieldsCtrl.get(); }
    TNotifyLogCtrl *notifyLogCtrl() const { return m_notifyLogCtrl.get(); }
    TOvNotifyCheck *notifyCheck() const { return m_notifyCheck.get(); }
    // The alerts of new notifications and the database events heard (none before startupLoad()).
    TOvTrayNotifier *trayNotifier() const { return m_trayNotifier.get(); }
    TOvDatabaseEvents *databaseEvents() const { return m_dbEvents.get(); }
    TOvResourceViewCtrl *resourceCtrl() const { return m_resourceCtrl.get(); }
    TOvRoleViewCtrl *roleCtrl() const { return m_roleCtrl.get(); }
    // The task list, the task tree and the folder panels (none before startupLoad()).
    TOvTaskViewsLoader *taskViews() const { return m_taskViews.get(); }
    TOvBottomPanels *bottomPanels() const { return m_bottomPanels.get(); }
    TOvRightsPanels *rightsPanels() const { return m_rightsPanels.get(); }
    TReminderCtrl *reminderCtrl() const { return m_reminderCtrl.get(); }
    // The filter panels, their controller and the custom fields command (none before startupLoad()).
    TOvFilterPanelsLoader *filterPanels() const { return m_filterPanels.get(); }

    // Start-up ---------------------------------------------------------------------------------
    // Connects and signs a user in; false when either did not happen (the program then ends).
    bool startCheck();
    // The connection of the start: the stored settings (unless CTRL is held down), else the
    // database wizard; then the schema version check, the upgrade and the saving of the settings.
    bool connectAtStart();
    // Loads the status manager and the controllers, binds them to the main window, restores the
    // window's layout and starts the timers.
    bool startupLoad();

    // Later in the session ---------------------------------------------------------------------
    // Makes the resource the signed-in user and refreshes what depends on it.
    void switchUser(qint64 userId);
    // The login dialog; the chosen user becomes the current one.
    void changeUser();
    // The resource editor on the current user; a saved record is signed in again.
    void editCurrentUser();
    // "%s [ User: %s ] [DataBase: %s]": the window's title, the application's and the tray's.
    void updateCaption();
    static QString caption(const QString &userName, const QString &database);
    // Pushes the settings into the window and the controllers.
    void applySettings();
    // Hands a view controller the event bus, the database module's shared statements and the
    // signed-in user.
    void attachController(TBaseSimpleViewCtrl &controller);
    // The database is gone: stop the timers, hold the views, tell the user once and end.
    void handleConnectionLost();
    // Another computer is about to upgrade the database: let it go, tell the user and end.
    void handleUpgradeAnnounced();
    static constexpr const char *UpgradeAnnouncedText =
        "The database is being upgraded from another computer.\n"
        "Orvan Planner closes now so that the upgrade can go ahead; start it again when the upgrade has "
        "finished.";
    // At the end of the program: stops the timers and lets the controllers go while the
    // database module and the window still exist.
    void shutdown();

    // Seams of the tests and of the later editors -------------------------------------------------
    void setKeyboardModifiersQuery(TModifiersQuery query) { m_modifiers = std::move(query); }
    void setWizardRunner(TWizardRunner runner) { m_runWizard = std::move(runner); }
    void setLoginRunner(TLoginRunner runner) { m_runLogin = std::move(runner); }
    void setUserEditor(TUserEditor editor);
    // Opens the task editor on a task for the reminder window's "Open Task"; true when saved.
    void setTaskEditor(std::function<bool(qint64 taskId)> editor);
    // The options dialog on the settings (the main window's options command).
    void showOptions();
    // How the program is ended after a lost connection (tests).
    void setExitHandler(std::function<void(int code)> handler) { m_exit = std::move(handler); }
    // The pause after announcing an upgrade to the other clients (tests shorten it).
    void setUpgradeAnnouncePause(int milliseconds) { m_announcePauseMs = milliseconds; }
    void setUpgradeProgress(TOvProgress *progress) { m_upgradeProgress = progress; }
    // What the wizard is opened with: the local database proposed and its account.
    TFrmDataBaseWizard::TOptions wizardOptions() const;
    void setWizardOptionsHook(std::function<void(TFrmDataBaseWizard::TOptions &)> hook)
    {
        m_wizardOptionsHook = std::move(hook);
    }

signals:
    // After every sign-in, once the session record holds the new user.
    void userSwitched(qint64 userId);

private:
    bool openStored();
    bool connectWithWizard();
    bool checkVersion();
    void loadSession(qint64 userId);
    void applyUserRights();
    void fillNewTaskMenu();
    void onPageChanged(int page);
    void loadResourcePage();
    void loadReminders();
    void startDatabaseEvents();
    // The task editor of the reminders and the "Edit Workflow" command.
    void wireTaskEditors();
    TOvDialogs &dialogs() const;

    std::unique_ptr<TOvAppPropertiesMng> m_settings;
    TOvSession m_session;
    TOvEventManager m_events;
    TOvStatusManager m_statusManager;
    TOvPickList m_statusList;
    TOvPickList m_activeStatusList;

    Tdm_db *m_db = nullptr;
    TOvDialogs *m_dialogs = nullptr;
    TFrmMain *m_main = nullptr;

    std::unique_ptr<TOvCustomFiledsCtrl> m_customFieldsCtrl;
    std::unique_ptr<TOvNotifyLogDbSource> m_notifyLogSource;
    std::unique_ptr<TNotifyLogCtrl> m_notifyLogCtrl;
    std::unique_ptr<TOvTrayNotifier> m_trayNotifier;
    std::unique_ptr<TOvDatabaseEvents> m_dbEvents;
    std::unique_ptr<TOvNotifyCheck> m_notifyCheck;
    std::unique_ptr<TOvQueryDataSet> m_resourceData;
    std::unique_ptr<TOvQueryDataSet> m_roleData;
    std::unique_ptr<TOvResourceViewCtrl> m_resourceCtrl;
    std::unique_ptr<TOvRoleViewCtrl> m_roleCtrl;
    std::unique_ptr<TOvQueryDataSet> m_reminderData;
    std::unique_ptr<TReminderCtrl> m_reminderCtrl;
    std::unique_ptr<TOvTaskViewsLoader> m_taskViews;
    std::unique_ptr<TOvFilterPanelsLoader> m_filterPanels;
    std::unique_ptr<TOvBottomPanels> m_bottomPanels;
    std::unique_ptr<TOvRightsPanels> m_rightsPanels;
    std::function<bool(qint64)> m_taskEditor;

    TModifiersQuery m_modifiers;
    TWizardRunner m_runWizard;
    TLoginRunner m_runLogin;
    TUserEditor m_editUser;
    std::function<void(int)> m_exit;
    std::function<void(TFrmDataBaseWizard::TOptions &)> m_wizardOptionsHook;
    TOvProgress *m_upgradeProgress = nullptr;
    int m_announcePauseMs = 500;
    bool m_connected = false;
    bool m_connectionLost = false;
    int m_switches = 0;
};
