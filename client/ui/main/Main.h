#pragma once

#include "ui/main/OvDockPanel.h"
#include "ui/main/OvPageCommandTarget.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QSettings;
class QSystemTrayIcon;
class QTabWidget;
class QToolBar;
class Tdm_db;
class TOvAppPropertiesMng;
class TOvDialogs;
class TOvEventManager;
class TBaseSimpleViewCtrl;
class TOvGlobalHotKeys;
class TOvViewCtrlPageTarget;
class TOvMainLayout;
struct TOvSession;

// The client's one top-level window: the command set of the client as named actions (object
// name = the command's name), the four pages with their views, toolbars and left dock sites,
// the dock panels shared at the bottom, the menus, the tray icon, the window layout kept from
// one run to the next, and the few commands the window serves itself.
//
// Controller-bound actions start disabled and are bound by the start-up through the view
// controllers; on every page change the window moves the shared commands to the controller of
// the new page.
class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    enum TPage
    {
        PageTaskList = 0,
        PageTaskTree = 1,
        PageCalendar = 2,
        PageResourceList = 3,
        PageCount = 4
    };

    // Dock panels by object name (the panel's caption without spaces).
    static constexpr const char *PanelTaskGroups = "TaskGroupsonTaskListView";
    static constexpr const char *PanelFiltersTaskList = "Filters-TaskList";
    static constexpr const char *PanelFiltersTaskTree = "Filters-TaskTree";
    static constexpr const char *PanelDateNavigator = "DateNavigator";
    static constexpr const char *PanelFiltersCalendar = "Filters-Calendar";
    static constexpr const char *PanelTaskGroupsCalendar = "TaskGroupsonCalendarView";
    static constexpr const char *PanelRoles = "Roles";
    static constexpr const char *PanelNotifications = "Notifications";
    static constexpr const char *PanelNotes = "Notes";
    static constexpr const char *PanelComments = "Comments";
    static constexpr const char *PanelAttachments = "Attachments";
    static constexpr const char *PanelResourceAssignment = "ResourceAssignment";
    static constexpr const char *PanelPermissions = "Permissions";

    // Menus by object name: main menu entries, View sub-menus, context menus, the tray menu.
    static constexpr const char *MenuFile = "mnuFile";
    static constexpr const char *MenuView = "mnuView";
    static constexpr const char *MenuTools = "mnuTools";
    static constexpr const char *MenuHelp = "mnuHelp";
    static constexpr const char *MenuToolbars = "mnuToolbars";
    static constexpr const char *MenuPanels = "mnuPanels";
    static constexpr const char *MenuTaskListColumns = "mnuTaskListColumns";
    static constexpr const char *MenuTaskTreeColumns = "mnuTaskTreeColumns";
    static constexpr const char *MenuResourceListColumns = "mnuResourceListColumns";
    static constexpr const char *MenuResourceAssignmentColumns = "mnuResourceAssignmentColumns";
    static constexpr const char *MenuWorkflowNewTask = "pmWorkflowNewTask";
    static constexpr const char *MenuTaskListChangeStatus = "pmTaskListChangeStatus";
    static constexpr const char *MenuTaskTreeChangeStatus = "pmTaskTreeChangeStatus";
    static constexpr const char *MenuCalendarChangeStatus = "pmCalendarChangeStatus";
    static constexpr const char *MenuTaskList = "pmTaskList";
    static constexpr const char *MenuTaskTree = "pmTaskTree";
    static constexpr const char *MenuCalendarEvent = "pmCalendarEvent";
    static constexpr const char *MenuCalendarEmpty = "pmCalendarEmpty";
    static constexpr const char *MenuCalendarTimeRuler = "pmCalendarTimeRuler";
    static constexpr const char *MenuTaskGroups = "pmTaskGroups";
    static constexpr const char *MenuTaskGroupsCalendar = "pmTaskGroupsCalendar";
    static constexpr const char *MenuFilterTaskList = "pmFilterTaskList";
    static constexpr const char *MenuFilterTaskTree = "pmFilterTaskTree";
    static constexpr const char *MenuFilterCalendar = "pmFilterCalendar";
    static constexpr const char *MenuTaskListFilterSaveAs = "pmTaskListFilterSaveAs";
    static constexpr const char *MenuTaskTreeFilterSaveAs = "pmTaskTreeFilterSaveAs";
    static constexpr const char *MenuCalendarFilterSaveAs = "pmCalendarFilterSaveAs";
    static constexpr const char *MenuTreeHeader = "pmTreeHeader";
    static constexpr const char *MenuResources = "pmResources";
    static constexpr const char *MenuRoles = "pmRoles";
    static constexpr const char *MenuGrants = "pmGrants";
    static constexpr const char *MenuResourceAssignment = "pmResourceAssignment";
    static constexpr const char *MenuAttachments = "pmAttachments";
    static constexpr const char *MenuNotifications = "pmNotifications";
    static constexpr const char *MenuTray = "pmTray";

    // The maker's web page that "Home Page" opens.
    static constexpr const char *HomePageUrl = "https://orvanworks.example/planner";

    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    // "Orvan Planner Professional [ User: %s ] [DataBase: %s]"
    static QString caption(const QString &userName, const QString &database);
    // Makes that caption the window's title, the application's title and the tray icon's hint.
    void showSession(const QString &userName, const QString &database);

    // Actions -------------------------------------------------------------------------------
    // The action of a command by its name, nullptr when there is none.
    QAction *action(const QString &name) const;
    // Every command of the catalogue, in catalogue order.
    const QList<QAction *> &commandActions() const { return m_actionList; }

    // Pages -------------------------------------------------------------------------------
    QTabWidget *pageControl() const { return m_pages; }
    int currentPage() const;
    void setCurrentPage(int page);
    // Each page is a window of its own inside the page control, so that it has its own left
    // dock site; its toolbar sits on top of the page and its main view in the view host.
    QMainWindow *pageWindow(int page) const;
    QToolBar *pageToolBar(int page) const;
    QWidget *viewHost(int page) const;
    // Puts the page's main view into its host (the host takes ownership).
    void setPageView(int page, QWidget *view);

    // Dock panels -------------------------------------------------------------------------
    TOvDockPanel *dockPanel(const QString &objectName) const;
    // Every panel, left ones page by page, then the bottom ones.
    const QList<TOvDockPanel *> &dockPanels() const { return m_panels; }

    // Menus and bars ----------------------------------------------------------------------
    QMenu *menu(const QString &objectName) const;
    // Every bar with its object name (the bar's name without spaces); the main menu is not one.
    const QList<QToolBar *> &toolBars() const { return m_toolBars; }
    QToolBar *toolBar(const QString &objectName) const;
    // The filter picker of a task page's filter bar (nullptr for the resource page).
    QComboBox *filterPicker(int page) const;

    // Tray and notifications --------------------------------------------------------------
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    // Minimise hides the window into the tray instead of minimising it.
    void setMinimizeToTray(bool on)
    {
        m_minimizeToTray = on;
        updateWindowActions();
    }
    bool minimizeToTray() const { return m_minimizeToTray; }
    // The popup notification window of the notifications panel (owned by its controller).
    void setNotificationPopup(QWidget *popup) { m_notificationPopup = popup; }
    QWidget *notificationPopup() const { return m_notificationPopup; }
    // Brings the window back and shows the "Notifications" panel (a click on an alert).
    void showNotificationsPanel();

    // Session -----------------------------------------------------------------------------
    // The database module, the session record, the event bus, the messages and the settings
    // the window commands work with. Any may be nullptr (the commands then stay disabled).
    void setServices(Tdm_db *db, TOvSession *session, TOvEventManager *events, TOvDialogs *dialogs,
                     TOvAppPropertiesMng *settings);
    // The commands served by others: "Change User...", "Edit User Profile", "Options...",
    // "Edit Workflow", "Custom fields...". Without a handler the command stays disabled.
    void setCommandHandler(const QString &actionName, std::function<void()> handler);
    // Re-evaluates the enabling of the window commands (after a sign-in, a connection change).
    void updateWindowActions();

    // Start-up ----------------------------------------------------------------------------
    // While creating, page changes do not resume notifications and reminders.
    void setCreating(bool creating) { m_creating = creating; }
    bool isCreating() const { return m_creating; }

    // Page change -------------------------------------------------------------------------
    // The view controller of a page (nullptr: none yet); the shared commands go to it.
    void setPageController(int page, TOvPageCommandTarget *controller);
    TOvPageCommandTarget *pageController(int page) const;
    // The same for a controller of the framework: the window keeps the adapter it returns.
    TOvViewCtrlPageTarget *setPageController(int page, TBaseSimpleViewCtrl &controller,
                                             TOvPageCommandTarget::TViewKind kind, bool isTaskView);
    void setFilterPanel(TOvFilterPanelTarget *filterPanel) { m_filterPanel = filterPanel; }
    // Reminders and popups that hold still while the page changes.
    void addPageChangeObserver(TOvPageChangeObserver *observer);
    void removePageChangeObserver(TOvPageChangeObserver *observer);
    // Runs the page change for the current page (at start-up, when it is already current).
    void runPageChange();

    // Layout ------------------------------------------------------------------------------
    // The layout files: placement file "FrmMain.dsk", docking and toolbar files, and the layout
    // version file, with the program's layout version.
    void setLayoutFiles(const QString &placementFile, const QString &panelsFile, const QString &toolbarsFile,
                        const QString &versionFile, int layoutVersion);
    // Those of the settings' Dsk folder.
    void setLayoutFiles(const TOvAppPropertiesMng &settings);
    // Controllers that keep their own layout in the placement file.
    using TLayoutHandler = std::function<void(QSettings &placement)>;
    void addLayoutParticipant(TLayoutHandler save, TLayoutHandler restore);
    // Restores the saved layout once (later calls do nothing); a missing, older or damaged
    // layout leaves the designed one. True when a saved layout was applied.
    bool restoreLayout();
    // Saves the layout (also done on closing). Throws TOvError when a file cannot be written.
    void saveLayout();
    // The page stored as "General"/"ActivePageIndex" in the placement file (default 0).
    int storedActivePage() const;

    // Window commands ---------------------------------------------------------------------
    void minimizeWindow();
    void restoreWindow();
    // Hidden into the tray or minimised.
    bool isWindowHidden() const;
    void generalNewTask();
    void showAbout();
    void showHelp();
    void openHomePage();
    void editRootTaskName();
    // Asks for a checklist file and imports it; importOCXMLFile imports a given file.
    void importOCXML();
    void importOCXMLFile(const QString &fileName);
    // How links and help files are opened (tests replace it).
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    // Hot keys ----------------------------------------------------------------------------
    // The global hot-key component of this window (X11; it grabs nothing elsewhere).
    TOvGlobalHotKeys *hotKeys() const { return m_hotKeys.get(); }

    // Hooks for the controllers of later work ---------------------------------------------
    // Files dropped on the window go to the attachments controller.
    void setFilesDroppedHandler(std::function<void(const QStringList &files)> handler)
    {
        m_onFilesDropped = std::move(handler);
    }
    // What a drop of these URLs on the window does: local files go to the handler. False when
    // nothing was taken.
    bool handleDroppedUrls(const QList<QUrl> &urls);
    // A double click or a drop on a tree is handled after the tree's own event has finished.
    void postTreeDoubleClick(QWidget *tree);
    void postTreeDrop(QWidget *tree);
    void setTreeDoubleClickHandler(std::function<void(QWidget *tree)> handler)
    {
        m_onTreeDoubleClick = std::move(handler);
    }
    void setTreeDropHandler(std::function<void(QWidget *tree)> handler) { m_onTreeDrop = std::move(handler); }
    // The resource assignment panel takes tasks dragged from this widget (nullptr: from none);
    // the page change sets it to the task view of the new page.
    void setAssignmentDragSourceHandler(std::function<void(QWidget *source)> handler)
    {
        m_onAssignmentDragSource = std::move(handler);
    }
    // The file the import asks for (tests replace the file dialog).
    void setOpenFileNameProvider(std::function<QString()> provider) { m_openFileName = std::move(provider); }

    // The filter of the checklist import's file dialog.
    static QString ocxmlFileFilter();
    // Sets the theme "breeze" (and where to find it) when the desktop names no icon theme.
    static void ensureIconTheme();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

signals:
    // After every change of the current page, once the shared commands are bound.
    void pageChanged(int index);
    // A dock site shows a panel (also a tab container showing one of its tabs).
    void dockPanelShown(TOvDockPanel *panel);

private:
    struct TPageParts
    {
        QMainWindow *window = nullptr;
        QToolBar *toolBar = nullptr;
        QWidget *viewHost = nullptr;
        QComboBox *filterPicker = nullptr;
        TOvPageCommandTarget *controller = nullptr;
    };

    void createActions();
    void createPages();
    void createPanels();
    // Gives the panels their designed share of a window of this size.
    void sizePanels(const QSize &area);
    void createToolBars();
    void createMenus();
    void createContextMenus();
    void createTray();
    void scopePanelShortcuts();
    void connectWindowCommands();
    TOvDockPanel *addPanel(int page, const QString &title, const QString &toolbarTitle, const QString &icon);
    QMenu *addMenu(const QString &objectName, const QString &title);
    // Fills a bar or menu from item names: an action name, "-" a separator, "[name]" or "[-]" an
    // item present but hidden, "@menu" a sub-menu by object name, "#picker" the page's filter
    // picker.
    void fillBar(QToolBar *bar, const QStringList &items, int page = -1);
    void fillMenu(QMenu *menu, const QStringList &items, int page = -1);
    void onCurrentPageChanged(int index);
    void resolveAmbiguousShortcut(QAction *pressed);
    void runCommand(const QString &actionName);
    bool isConnected() const;
    bool isLoggedIn() const;
    static QStringList localFiles(const QList<QUrl> &urls);

    QLabel *m_status = nullptr;
    QTabWidget *m_pages = nullptr;
    QList<QAction *> m_actionList;
    QHash<QString, QAction *> m_actions;
    QList<TOvDockPanel *> m_panels;
    QList<QToolBar *> m_toolBars;
    QSystemTrayIcon *m_tray = nullptr;
    QPointer<QWidget> m_notificationPopup;
    bool m_minimizeToTray = false;
    bool m_creating = true;
    TOvFilterPanelTarget *m_filterPanel = nullptr;
    std::unique_ptr<TOvGlobalHotKeys> m_hotKeys;
    std::unique_ptr<TOvMainLayout> m_layout;
    std::function<bool(const QUrl &)> m_openUrl;
    std::function<void(const QStringList &)> m_onFilesDropped;
    std::function<void(QWidget *)> m_onTreeDoubleClick;
    std::function<void(QWidget *)> m_onTreeDrop;
    std::function<void(QWidget *)> m_onAssignmentDragSource;
    std::function<QString()> m_openFileName;
    QHash<QString, std::function<void()>> m_commandHandlers;
    QHash<QString, QMenu *> m_menus;
    QList<TPageParts> m_pageParts;
    QList<TOvPageChangeObserver *> m_observers;
    std::vector<std::unique_ptr<TOvViewCtrlPageTarget>> m_adapters;
    Tdm_db *m_db = nullptr;
    TOvSession *m_session = nullptr;
    TOvEventManager *m_events = nullptr;
    TOvDialogs *m_dialogs = nullptr;
    TOvAppPropertiesMng *m_settings = nullptr;
    bool m_closing = false;
};
