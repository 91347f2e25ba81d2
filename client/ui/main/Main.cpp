#include "ui/main/Main.h"

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "domain/settings/OvHotKeys.h"
#include "exchange/ImportOCXML.h"
#include "ui/main/DockPanelCtrl.h"
#include "ui/main/FrmAbout.h"
#include "ui/main/MainActionCatalogue.h"
#include "ui/main/OvAction.h"
#include "ui/main/OvInputQueryDialog.h"
#include "ui/main/OvMainLayout.h"
#include "ui/main/OvRootTaskName.h"
#include "ui/main/OvViewCtrlPageTarget.h"
#include "ui/main/OvX11HotKeys.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {
const QString ProductName = QStringLiteral("Orvan Planner Professional");
const QString ProgramIcon = QStringLiteral("view-calendar-tasks");

struct TPageDef
{
    const char *title;
    const char *objectName; // without spaces
    const char *icon;
};
constexpr TPageDef PageDefs[TFrmMain::PageCount] = {
    {"Task List", "TaskList", "view-list-details"},
    {"Task Tree", "TaskTree", "view-list-tree"},
    {"Calendar", "Calendar", "view-calendar"},
    {"Resource List", "ResourceList", "resource-group"},
};

// The commands of the window that others serve through a handler.
const QStringList HandledCommands = {
    QStringLiteral("ActionOptions"),
    QStringLiteral("ActionChangeUser"),
    QStringLiteral("ActionEditCurrentUser"),
    QStringLiteral("ActionEditWorkflow"),
};

// Filter actions of each task page by the filter controller's codes.
struct TFilterActions
{
    const char *apply, *autoApply, *clear, *newFilter, *remove, *saveAs;
};
constexpr TFilterActions FilterActions[3] = {
    {"ActionTaskListFilter_Apply", "ActionTaskListFilter_AutoApply", "ActionTaskListFilter_Clear",
     "ActionTaskList_FilterNew", "ActionTaskList_FilterDelete", "ActionTaskList_FilterSaveAs"},
    {"ActionTaskTree_FilterApply", "ActionTaskTreeFilter_AutoApply", "ActionTaskTree_FilterClear",
     "ActionTaskTree_FilterNew", "ActionTaskTree_FilterDelete", "ActionTaskTree_FilterSaveAs"},
    {"ActionCalendar_FilterApply", "ActionCalendarFilter_AutoApply", "ActionCalendar_FilterClear",
     "ActionCalendar_FilterNew", "ActionCalendar_FilterDelete", "ActionCalendar_FilterSaveAs"},
};
const char *const SaveAsMenus[3] = {TFrmMain::MenuTaskListFilterSaveAs, TFrmMain::MenuTaskTreeFilterSaveAs,
                                    TFrmMain::MenuCalendarFilterSaveAs};
const char *const FilterPickerMenus[3] = {"pmFiltersTaskList", "pmFiltersTaskTree", "pmFiltersCalendar"};
const char *const NewTaskActions[3] = {"ActionTaskList_NewTask", "ActionTaskTree_NewTask",
                                       "ActionCalendarView_NewTask"};

QString withoutSpaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// A stand-in on a bar for an item that is there but hidden: it follows the real action and runs it.
QAction *hiddenProxy(QAction *source, QObject *parent)
{
    auto *proxy = new QAction(parent);
    proxy->setObjectName(source->objectName() + QStringLiteral("_Hidden"));
    proxy->setProperty("ovSource", QVariant::fromValue<QObject *>(source));
    auto follow = [proxy, source] {
        proxy->setText(source->text());
        proxy->setIcon(source->icon());
        proxy->setToolTip(source->toolTip());
        proxy->setCheckable(source->isCheckable());
        proxy->setChecked(source->isChecked());
    };
    follow();
    QObject::connect(source, &QAction::changed, proxy, follow);
    QObject::connect(proxy, &QAction::triggered, source, [source] {
        if (source->isEnabled())
            source->trigger();
    });
    proxy->setVisible(false);
    return proxy;
}
} // namespace

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent), m_hotKeys(std::make_unique<TOvX11HotKeys>())
{
    ensureIconTheme();
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(ProductName);
    setWindowIcon(QIcon::fromTheme(ProgramIcon));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                   QMainWindow::AllowNestedDocks);
    setAcceptDrops(true);
    m_openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    createActions();
    createPages();
    createPanels();
    createToolBars();
    createMenus();
    createContextMenus();
    createTray();
    scopePanelShortcuts();
    connectWindowCommands();

    // A status bar without panels: it shows the hints of the commands.
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    QList<QMainWindow *> pageWindows;
    for (const TPageParts &parts : std::as_const(m_pageParts))
        pageWindows.append(parts.window);
    m_layout = std::make_unique<TOvMainLayout>(this, pageWindows, m_pages, m_toolBars);
    m_layout->setFiles({{}, {}, {}, {}, TOvAppFolders::CurrentLayoutVersion});

    connect(m_pages, &QTabWidget::currentChanged, this, &TFrmMain::onCurrentPageChanged);
    // Where no window manager maximises the window, it still covers the desktop's free area;
    // that is also its size when the user restores it from maximised on a first start.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    else
        resize(1200, 800);
    // The designed layout shares the screen the window starts on.
    sizePanels(size());
    m_layout->captureDesigned();
    setWindowState(Qt::WindowMaximized);
    updateWindowActions();
}

TFrmMain::~TFrmMain()
{
    // The settings object outlives the window: it must not call into a dead component.
    if (m_settings && m_settings->amHotKeys() == m_hotKeys.get())
        m_settings->setAMHotKeys(nullptr);
}

void TFrmMain::ensureIconTheme()
{
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != QStringLiteral("hicolor"))
        return;
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &path : {QStringLiteral("/usr/share/icons"), QStringLiteral("/usr/local/share/icons")})
        if (!paths.contains(path) && QDir(path).exists())
            paths.append(path);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

QString TFrmMain::ocxmlFileFilter()
{
    // "Orvan Checklist XML(*.ocxml)|*.ocxml" in the form of Qt's file dialogs.
    return QStringLiteral("Orvan Checklist XML(*.ocxml)");
}

QString TFrmMain::caption(const QString &userName, const QString &database)
{
    return QStringLiteral("%1 [ User: %2 ] [DataBase: %3]").arg(ProductName, userName, database);
}

void TFrmMain::showSession(const QString &userName, const QString &database)
{
    const QString caption = this->caption(userName, database);
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(caption);
    if (m_tray)
        m_tray->setToolTip(caption);
    updateWindowActions();
}

// Actions ---------------------------------------------------------------------------------

void TFrmMain::createActions()
{
    auto *viewModes = new QActionGroup(this);
    viewModes->setObjectName(QStringLiteral("CalendarViewModes"));
    auto *timeScales = new QActionGroup(this);
    timeScales->setObjectName(QStringLiteral("CalendarTimeScales"));
    for (const TOvActionDef &def : TOvMainActionCatalogue::all()) {
        auto *action = new TOvAction(this);
        const QString name = QString::fromLatin1(def.name);
        action->setObjectName(name);
        action->setText(QString::fromLatin1(def.caption));
        action->setIconText(QString::fromLatin1(def.caption));
        action->setToolTip(QString::fromLatin1(def.caption));
        action->setStatusTip(QString::fromLatin1(def.hint));
        action->setWhatsThis(QString::fromLatin1(def.hint));
        if (*def.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut), QKeySequence::PortableText));
        if (*def.icon)
            action->setIcon(QIcon::fromTheme(QString::fromLatin1(def.icon)));
        action->setCheckable(def.flags & TOvActionDef::Checkable);
        action->setChecked(def.flags & TOvActionDef::Checked);
        action->setCommandCode(def.code);
        action->setProperty("tag", def.tag);
        if (def.flags & TOvActionDef::CalendarViewMode)
            viewModes->addAction(action);
        if (def.tag > 0)
            timeScales->addAction(action);
        // Controllers enable what they serve once bound.
        action->setEnabled(def.flags & TOvActionDef::Window);
        action->setAmbiguityResolver([this](TOvAction *pressed) { resolveAmbiguousShortcut(pressed); });
        // Shortcuts work on every page, whatever bar or panel is shown.
        addAction(action);
        m_actionList.append(action);
        m_actions.insert(name, action);
    }
}

QAction *TFrmMain::action(const QString &name) const
{
    return m_actions.value(name);
}

void TFrmMain::resolveAmbiguousShortcut(QAction *pressed)
{
    const QKeySequence key = pressed->shortcut();
    for (QAction *candidate : std::as_const(m_actionList)) {
        if (candidate->isEnabled() && candidate->shortcuts().contains(key)) {
            candidate->trigger();
            return;
        }
    }
}

// Pages and panels -------------------------------------------------------------------------

void TFrmMain::createPages()
{
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->setDocumentMode(true);
    for (int i = 0; i < PageCount; ++i) {
        const TPageDef &def = PageDefs[i];
        TPageParts parts;
        parts.window = new QMainWindow;
        parts.window->setWindowFlags(Qt::Widget);
        parts.window->setObjectName(QStringLiteral("Page") + QString::fromLatin1(def.objectName));
        parts.window->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                                     QMainWindow::AllowNestedDocks);
        auto *host = new QFrame;
        // The view fills the frame; until it is there the frame shows where it goes.
        host->setFrameShape(QFrame::StyledPanel);
        host->setBackgroundRole(QPalette::Base);
        host->setAutoFillBackground(true);
        parts.viewHost = host;
        parts.viewHost->setObjectName(QString::fromLatin1(def.objectName) + QStringLiteral("ViewHost"));
        auto *hostLayout = new QVBoxLayout(parts.viewHost);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        parts.window->setCentralWidget(parts.viewHost);
        parts.toolBar = new QToolBar(QString::fromLatin1(def.title));
        parts.toolBar->setObjectName(QString::fromLatin1(def.objectName));
        parts.toolBar->setIconSize(QSize(22, 22));
        parts.window->addToolBar(Qt::TopToolBarArea, parts.toolBar);
        m_pages->addTab(parts.window, QIcon::fromTheme(QString::fromLatin1(def.icon)),
                        QString::fromLatin1(def.title));
        m_pageParts.append(parts);
    }
    setCentralWidget(m_pages);
}

TOvDockPanel *TFrmMain::addPanel(int page, const QString &title, const QString &toolbarTitle,
                                 const QString &icon)
{
    auto *panel = new TOvDockPanel(withoutSpaces(title), title, toolbarTitle);
    panel->setWindowIcon(QIcon::fromTheme(icon));
    panel->setAllowedAreas(page < 0 ? Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea |
                                          Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea
                                    : Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    connect(panel, &QDockWidget::visibilityChanged, this, [this, panel](bool visible) {
        if (visible)
            emit dockPanelShown(panel);
    });
    // Only the shared panels follow the focused task and name it in their caption.
    panel->captionLabel()->setVisible(page < 0);
    m_panels.append(panel);
    if (panel->toolBar())
        m_toolBars.append(panel->toolBar());
    return panel;
}

void TFrmMain::createPanels()
{
    // Left dock sites, stacked vertically within each page.
    QMainWindow *list = m_pageParts[PageTaskList].window;
    TOvDockPanel *groups = addPanel(PageTaskList, QStringLiteral("Task Groups on Task List View"),
                                    QStringLiteral("Task Groups"), QStringLiteral("folder"));
    TOvDockPanel *listFilters =
        addPanel(PageTaskList, QStringLiteral("Filters - Task List"), QStringLiteral("Filters - Task List"),
                 QStringLiteral("view-filter"));
    list->addDockWidget(Qt::LeftDockWidgetArea, groups, Qt::Vertical);
    list->addDockWidget(Qt::LeftDockWidgetArea, listFilters, Qt::Vertical);

    QMainWindow *tree = m_pageParts[PageTaskTree].window;
    tree->addDockWidget(Qt::LeftDockWidgetArea,
                        addPanel(PageTaskTree, QStringLiteral("Filters - Task Tree"),
                                 QStringLiteral("Filters - Task Tree"), QStringLiteral("view-filter")),
                        Qt::Vertical);

    QMainWindow *calendar = m_pageParts[PageCalendar].window;
    calendar->addDockWidget(Qt::LeftDockWidgetArea,
                            addPanel(PageCalendar, QStringLiteral("Date Navigator"), QString(),
                                     QStringLiteral("view-calendar-month")),
                            Qt::Vertical);
    calendar->addDockWidget(Qt::LeftDockWidgetArea,
                            addPanel(PageCalendar, QStringLiteral("Filters - Calendar"),
                                     QStringLiteral("Filters - Calendar"), QStringLiteral("view-filter")),
                            Qt::Vertical);
    calendar->addDockWidget(Qt::LeftDockWidgetArea,
                            addPanel(PageCalendar, QStringLiteral("Task Groups on Calendar View"),
                                     QStringLiteral("Task Groups on Calendar View"),
                                     QStringLiteral("folder")),
                            Qt::Vertical);

    QMainWindow *resources = m_pageParts[PageResourceList].window;
    resources->addDockWidget(Qt::LeftDockWidgetArea,
                             addPanel(PageResourceList, QStringLiteral("Roles"), QStringLiteral("Roles"),
                                      QStringLiteral("user-group-properties")),
                             Qt::Vertical);

    // The bottom dock site shared by all pages: notifications beside a tab container.
    TOvDockPanel *notifications = addPanel(-1, QStringLiteral("Notifications"),
                                           QStringLiteral("Notify Events"), QStringLiteral("mail-unread"));
    TOvDockPanel *notes =
        addPanel(-1, QStringLiteral("Notes"), QStringLiteral("Notes"), QStringLiteral("note"));
    TOvDockPanel *comments =
        addPanel(-1, QStringLiteral("Comments"), QStringLiteral("Comments"), QStringLiteral("mail-message"));
    TOvDockPanel *attachments = addPanel(-1, QStringLiteral("Attachments"), QStringLiteral("Attachments"),
                                         QStringLiteral("mail-attachment"));
    TOvDockPanel *assignment =
        addPanel(-1, QStringLiteral("Resource Assignment"), QStringLiteral("Resource Assignment"),
                 QStringLiteral("user-group-new"));
    TOvDockPanel *permissions = addPanel(-1, QStringLiteral("Permissions"), QStringLiteral("Grants"),
                                         QStringLiteral("document-encrypt"));
    // The notifications follow the user, not the focused task: no caption row for them.
    notifications->captionLabel()->setVisible(false);
    addDockWidget(Qt::BottomDockWidgetArea, notifications);
    addDockWidget(Qt::BottomDockWidgetArea, notes);
    splitDockWidget(notifications, notes, Qt::Horizontal);
    tabifyDockWidget(notes, comments);
    tabifyDockWidget(comments, attachments);
    tabifyDockWidget(attachments, assignment);
    tabifyDockWidget(assignment, permissions);
    notes->raise();
}

void TFrmMain::sizePanels(const QSize &area)
{
    // A third of the height for the task's panels below, the notifications with 40% of the width;
    // the left panels of a page a fifth of the width, but no narrower than their filters need.
    TOvDockPanel *notifications = dockPanel(QString::fromLatin1(PanelNotifications));
    TOvDockPanel *notes = dockPanel(QString::fromLatin1(PanelNotes));
    const int bottom = area.height() / 3;
    resizeDocks({notifications, notes}, {area.width() * 2 / 5, area.width() * 3 / 5}, Qt::Horizontal);
    resizeDocks({notes}, {bottom}, Qt::Vertical);
    const int leftWidth = std::max(260, area.width() / 5);
    for (const TPageParts &parts : std::as_const(m_pageParts)) {
        const QList<QDockWidget *> left = parts.window->findChildren<QDockWidget *>();
        if (!left.isEmpty())
            parts.window->resizeDocks({left.first()}, {leftWidth}, Qt::Horizontal);
    }
    // The calendar's month keeps its rows. Below it the filters and the groups stand one above
    // the other where each gets a dozen lines, and share the room as tabs where not.
    const int line = fontMetrics().height();
    const int navigator = 11 * line;
    const int rest = area.height() - bottom - navigator - 7 * line;
    QMainWindow *calendar = m_pageParts[PageCalendar].window;
    TOvDockPanel *filters = dockPanel(QString::fromLatin1(PanelFiltersCalendar));
    TOvDockPanel *groups = dockPanel(QString::fromLatin1(PanelTaskGroupsCalendar));
    TOvDockPanel *month = dockPanel(QString::fromLatin1(PanelDateNavigator));
    if (rest >= 2 * 12 * line) {
        calendar->resizeDocks({month, filters, groups}, {navigator, rest * 3 / 5, rest * 2 / 5},
                              Qt::Vertical);
    } else {
        calendar->tabifyDockWidget(filters, groups);
        filters->raise();
        calendar->resizeDocks({month, filters}, {navigator, std::max(line, rest)}, Qt::Vertical);
    }
}

TOvDockPanel *TFrmMain::dockPanel(const QString &objectName) const
{
    for (TOvDockPanel *panel : m_panels)
        if (panel->objectName() == objectName)
            return panel;
    return nullptr;
}

int TFrmMain::currentPage() const
{
    return m_pages->currentIndex();
}

void TFrmMain::setCurrentPage(int page)
{
    if (page >= 0 && page < PageCount)
        m_pages->setCurrentIndex(page);
}

QMainWindow *TFrmMain::pageWindow(int page) const
{
    return page >= 0 && page < m_pageParts.size() ? m_pageParts[page].window : nullptr;
}

QToolBar *TFrmMain::pageToolBar(int page) const
{
    return page >= 0 && page < m_pageParts.size() ? m_pageParts[page].toolBar : nullptr;
}

QWidget *TFrmMain::viewHost(int page) const
{
    return page >= 0 && page < m_pageParts.size() ? m_pageParts[page].viewHost : nullptr;
}

QComboBox *TFrmMain::filterPicker(int page) const
{
    return page >= 0 && page < m_pageParts.size() ? m_pageParts[page].filterPicker : nullptr;
}

void TFrmMain::setPageView(int page, QWidget *view)
{
    QWidget *host = viewHost(page);
    if (!host || !view)
        return;
    host->layout()->addWidget(view);
}

// Bars and menus ---------------------------------------------------------------------------

QMenu *TFrmMain::addMenu(const QString &objectName, const QString &title)
{
    auto *menu = new QMenu(title, this);
    menu->setObjectName(objectName);
    m_menus.insert(objectName, menu);
    return menu;
}

QMenu *TFrmMain::menu(const QString &objectName) const
{
    return m_menus.value(objectName);
}

QToolBar *TFrmMain::toolBar(const QString &objectName) const
{
    for (QToolBar *bar : m_toolBars)
        if (bar->objectName() == objectName)
            return bar;
    return nullptr;
}

void TFrmMain::fillBar(QToolBar *bar, const QStringList &items, int page)
{
    for (const QString &item : items) {
        if (item == QStringLiteral("-")) {
            bar->addSeparator();
        } else if (item == QStringLiteral("[-]")) {
            bar->addSeparator()->setVisible(false);
        } else if (item.startsWith(QLatin1Char('['))) {
            bar->addAction(hiddenProxy(action(item.mid(1, item.size() - 2)), bar));
        } else if (item.startsWith(QLatin1Char('@'))) {
            QMenu *sub = menu(item.mid(1));
            bar->addAction(sub->menuAction());
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(sub->menuAction()))) {
                button->setPopupMode(QToolButton::InstantPopup);
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            }
        } else if (item == QStringLiteral("#picker")) {
            auto *picker = new QComboBox;
            picker->setObjectName(QStringLiteral("cbFilters_") +
                                  QString::fromLatin1(PageDefs[page].objectName));
            picker->setPlaceholderText(QStringLiteral("Filters"));
            picker->setToolTip(QStringLiteral("Filters"));
            picker->setMinimumContentsLength(14);
            picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            picker->setEnabled(false);
            auto *widgetAction = new QWidgetAction(bar);
            widgetAction->setObjectName(picker->objectName() + QStringLiteral("_Item"));
            widgetAction->setText(QStringLiteral("Filters"));
            widgetAction->setDefaultWidget(picker);
            bar->addAction(widgetAction);
            m_pageParts[page].filterPicker = picker;
        } else {
            QAction *a = action(item);
            Q_ASSERT(a);
            bar->addAction(a);
            // A command with a menu of its own (New Task with the workflows, Save As... with
            // New..., the time scale pickers) keeps its click and opens the menu from its arrow.
            if (a->menu())
                if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                    button->setPopupMode(a->icon().isNull() ||
                                                 item.contains(QStringLiteral("TimeGridScale")) ||
                                                 item.endsWith(QStringLiteral("_TimeScale"))
                                             ? QToolButton::InstantPopup
                                             : QToolButton::MenuButtonPopup);
            if (a->icon().isNull())
                if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
    }
}

void TFrmMain::fillMenu(QMenu *target, const QStringList &items, int page)
{
    for (const QString &item : items) {
        if (item == QStringLiteral("-")) {
            target->addSeparator();
        } else if (item.startsWith(QLatin1Char('@'))) {
            target->addMenu(menu(item.mid(1)));
        } else if (item == QStringLiteral("#picker")) {
            target->addMenu(menu(QString::fromLatin1(FilterPickerMenus[page])));
        } else {
            QAction *a = action(item);
            Q_ASSERT(a);
            target->addAction(a);
        }
    }
}

void TFrmMain::createToolBars()
{
    // Menus that hang under commands or stand on bars.
    QMenu *workflows = addMenu(QString::fromLatin1(MenuWorkflowNewTask), QStringLiteral("New Task"));
    for (const char *name : NewTaskActions)
        action(QString::fromLatin1(name))->setMenu(workflows);
    action(QStringLiteral("ActionTaskList_ChangeStatus"))
        ->setMenu(addMenu(QString::fromLatin1(MenuTaskListChangeStatus), QStringLiteral("Change Status")));
    action(QStringLiteral("ActionTaskTree_ChangeStatus"))
        ->setMenu(addMenu(QString::fromLatin1(MenuTaskTreeChangeStatus), QStringLiteral("Change Status")));
    action(QStringLiteral("ActionCalendarView_ChangeStatus"))
        ->setMenu(addMenu(QString::fromLatin1(MenuCalendarChangeStatus), QStringLiteral("Change Status")));
    for (int i = 0; i < 3; ++i) {
        QMenu *saveAs = addMenu(QString::fromLatin1(SaveAsMenus[i]), QStringLiteral("Save As..."));
        saveAs->addAction(action(QString::fromLatin1(FilterActions[i].newFilter)));
        action(QString::fromLatin1(FilterActions[i].saveAs))->setMenu(saveAs);
        addMenu(QString::fromLatin1(FilterPickerMenus[i]), QStringLiteral("Filters"))
            ->setIcon(QIcon::fromTheme(QStringLiteral("view-filter")));
    }
    const QStringList scales = {
        QStringLiteral("ActionCalendar_TimeScale60"), QStringLiteral("ActionCalendar_TimeScale30"),
        QStringLiteral("ActionCalendar_TimeScale15"), QStringLiteral("ActionCalendar_TimeScale10"),
        QStringLiteral("ActionCalendar_TimeScale6"),  QStringLiteral("ActionCalendar_TimeScale5")};
    QMenu *gridScale = addMenu(QStringLiteral("pmTimeGridScale"), QStringLiteral("Time Grid Scale"));
    fillMenu(gridScale, scales);
    action(QStringLiteral("ActionCalendar_TimeGridScale"))->setMenu(gridScale);
    QMenu *timeScale = addMenu(QStringLiteral("pmTimeScale"), QStringLiteral("Time Scale"));
    fillMenu(timeScale, scales);
    action(QStringLiteral("ActionCalendar_TimeScale"))->setMenu(timeScale);
    const QIcon columnsIcon = QIcon::fromTheme(QStringLiteral("object-columns"));
    addMenu(QString::fromLatin1(MenuTaskListColumns), QStringLiteral("Task List Columns"))
        ->setIcon(columnsIcon);
    addMenu(QString::fromLatin1(MenuTaskTreeColumns), QStringLiteral("Task Tree Columns"))
        ->setIcon(columnsIcon);
    addMenu(QString::fromLatin1(MenuResourceListColumns), QStringLiteral("Resource List Columns"))
        ->setIcon(columnsIcon);
    addMenu(QString::fromLatin1(MenuResourceAssignmentColumns),
            QStringLiteral("Resource assignment view columns"))
        ->setIcon(columnsIcon);

    // Page bars, each on top of its page.
    for (int i = 0; i < m_pageParts.size(); ++i)
        m_toolBars.insert(i, m_pageParts[i].toolBar);
    fillBar(pageToolBar(PageTaskList), {"ActionTaskList_NewTask",
                                        "ActionTaskList_Edit",
                                        "ActionTaskList_Delete",
                                        "-",
                                        "ActionTask_PriorityDown",
                                        "ActionTask_PriorityUp",
                                        "[-]",
                                        "[ActionTaskList_ChangeStatus]",
                                        "-",
                                        "ActionTaskList_FollowSort",
                                        "ActionTaskList_MoveUp",
                                        "ActionTaskList_MoveDown",
                                        "-",
                                        "ActionCommonRefresh",
                                        "[-]",
                                        "[ActionTaskList_AlwaysExpand]",
                                        "[ActionTaskList_ExpandAll]",
                                        "[ActionTaskList_CollapseAll]",
                                        "-",
                                        "ActionNote",
                                        "-",
                                        "ActionAutoWidth",
                                        QStringLiteral("@") + QString::fromLatin1(MenuTaskListColumns)});
    fillBar(pageToolBar(PageTaskTree), {"ActionTaskTree_NewTask",
                                        "ActionTaskTree_NewFolder",
                                        "ActionTaskTree_Edit",
                                        "ActionTaskTree_Delete",
                                        "-",
                                        "ActionTask_PriorityDown",
                                        "ActionTask_PriorityUp",
                                        "[-]",
                                        "[ActionTaskTree_ChangeStatus]",
                                        "-",
                                        "ActionTreeList_FollowSort",
                                        "ActionTaskTree_MoveUp",
                                        "ActionTaskTree_MoveDown",
                                        "-",
                                        "ActionTaskTree_ExpandAll",
                                        "ActionTaskTree_CollapseAll",
                                        "-",
                                        "ActionCommonRefresh",
                                        "-",
                                        "ActionNote",
                                        "-",
                                        "ActionAutoWidth",
                                        QStringLiteral("@") + QString::fromLatin1(MenuTaskTreeColumns)});
    fillBar(pageToolBar(PageCalendar), {"ActionCalendarView_NewTask",
                                        "ActionCalendarView_EditTask",
                                        "ActionCalendarView_DeleteTask",
                                        "-",
                                        "ActionTask_PriorityDown",
                                        "ActionTask_PriorityUp",
                                        "[-]",
                                        "[ActionCalendarView_ChangeStatus]",
                                        "-",
                                        "ActionCommonRefresh",
                                        "-",
                                        "ActionCalendarViewDay",
                                        "ActionCalendarViewWeek",
                                        "ActionCalendarViewWeeks",
                                        "ActionCalendarViewYear",
                                        "ActionCalendarViewTimeGrid",
                                        "-",
                                        "ActionCalendar_GroupByResources",
                                        "ActionCalendarView_ReorderResources",
                                        "-",
                                        "ActionCalendar_TimeGridScale",
                                        "-",
                                        "ActionCalendar_TimeScale"});
    fillBar(pageToolBar(PageResourceList),
            {"ActionNewResource", "ActionEditResource", "ActionDeleteResource", "-",
             "ActionResourceList_Refresh", "-", "ActionNote", "-", "ActionAutoWidth",
             QStringLiteral("@") + QString::fromLatin1(MenuResourceListColumns)});

    // Panel bars.
    const char *const filterPanels[3] = {PanelFiltersTaskList, PanelFiltersTaskTree, PanelFiltersCalendar};
    for (int i = 0; i < 3; ++i) {
        const TFilterActions &f = FilterActions[i];
        fillBar(dockPanel(QString::fromLatin1(filterPanels[i]))->toolBar(),
                {"#picker", QStringLiteral("[%1]").arg(QString::fromLatin1(f.apply)),
                 QString::fromLatin1(f.clear), QString::fromLatin1(f.saveAs), QString::fromLatin1(f.remove),
                 QStringLiteral("[%1]").arg(QString::fromLatin1(f.autoApply))},
                i);
    }
    fillBar(dockPanel(QString::fromLatin1(PanelTaskGroups))->toolBar(),
            {"ActionTaskList_GroupSetFilter", "-", "ActionTaskList_GroupNew", "ActionTaskList_GroupEdit",
             "ActionTaskList_GroupDelete", "[-]", "[ActionTaskList_GroupMoveDown]",
             "[ActionTaskList_GroupMoveUp]", "[-]", "[ActionTaskList_GroupExpandAll]",
             "[ActionTaskList_GroupCollapseAll]", "-", "ActionTaskList_GroupRefresh"});
    fillBar(dockPanel(QString::fromLatin1(PanelTaskGroupsCalendar))->toolBar(),
            {"ActionCalendarView_GroupSetFilter", "-", "ActionCalendarView_GroupNew",
             "ActionCalendarView_GroupEdit", "ActionCalendarView_GroupDelete", "[-]",
             "[ActionCalendarView_GroupMoveDown]", "[ActionCalendarView_GroupMoveUp]", "[-]",
             "[ActionCalendar_GroupExpandAll]", "[ActionCalendar_GroupCollapseAll]", "-",
             "ActionCalendarView_GroupRefresh"});
    fillBar(dockPanel(QString::fromLatin1(PanelNotes))->toolBar(), {"ActionNote_Apply",
                                                                    "-",
                                                                    "ActionNote_PrintPreview",
                                                                    "ActionNote_Print",
                                                                    "-",
                                                                    "ActionNote_Bold",
                                                                    "ActionNote_Italic",
                                                                    "ActionNote_Underline",
                                                                    "ActionNote_AlignLeft",
                                                                    "ActionNote_AlignCenter",
                                                                    "ActionNote_AlignRight",
                                                                    "-",
                                                                    "ActionNote_Bullets",
                                                                    "-",
                                                                    "ActionNote_FontColor",
                                                                    "ActionNote_FontName",
                                                                    "ActionNote_FontSize",
                                                                    "-",
                                                                    "ActionNote_FontSizeUp",
                                                                    "ActionNote_FontSizeDown"});
    fillBar(dockPanel(QString::fromLatin1(PanelComments))->toolBar(),
            {"ActionComments_AddComment", "-", "ActionComments_SwitchLayout", "-", "ActionComments_AlignLeft",
             "ActionComments_AlignRight", "ActionComments_AlignCenter", "-", "ActionComments_Bold",
             "ActionComments_Italic", "ActionComments_Underline", "-", "ActionComments_Bullets", "-",
             "ActionComments_FontSizeDown", "ActionComments_FontSizeUp", "-", "ActionComments_FontSize",
             "ActionComments_FontColor"});
    fillBar(dockPanel(QString::fromLatin1(PanelAttachments))->toolBar(),
            {"ActionAttachment_New", "ActionAttachment_Edit", "ActionAttachment_Delete", "-",
             "ActionAttachment_Open", "ActionAttachment_Save"});
    fillBar(dockPanel(QString::fromLatin1(PanelNotifications))->toolBar(),
            {"ActionNotifications_CheckNow", "-", "ActionNotifications_MarkAsRead",
             "ActionNotifications_MarkAllAsRead", "-", "ActionNotifications_ShowUnReadingOnly",
             "ActionNotifications_LinkToTask", "ActionNotifications_ShowDescription", "-",
             "ActionNotifications_EditTask", "ActionNotifications_FindTask"});
    fillBar(dockPanel(QString::fromLatin1(PanelRoles))->toolBar(),
            {"ActionResourceList_NewRole", "ActionResourceList_EditRole", "ActionResourceList_DeleteRole"});
    fillBar(dockPanel(QString::fromLatin1(PanelPermissions))->toolBar(),
            {"ActionGrants_ByParent", "ActionGrants_Grant", "ActionGrants_Revoke"});
    fillBar(dockPanel(QString::fromLatin1(PanelResourceAssignment))->toolBar(),
            {"ActionRA_NewResource", "ActionRA_EditResource", "ActionRA_DeleteResource", "-",
             QStringLiteral("@") + QString::fromLatin1(MenuResourceAssignmentColumns)});
}

void TFrmMain::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("Menu"));

    QMenu *file = addMenu(QString::fromLatin1(MenuFile), QStringLiteral("File"));
    fillMenu(file, {"ActionChangeUser", "ActionEditCurrentUser", "-", "ActionEditNameOfRootTask", "-",
                    "ActionExportViewToExcel", "ActionExportViewToHTML", "-", "ActionImportOCXML", "-",
                    "ActionPrint", "ActionPrintPreview", "-", "aExit"});

    QMenu *view = addMenu(QString::fromLatin1(MenuView), QStringLiteral("View"));
    QMenu *toolbars = addMenu(QString::fromLatin1(MenuToolbars), QStringLiteral("Toolbars"));
    toolbars->setIcon(QIcon::fromTheme(QStringLiteral("configure-toolbars")));
    for (QToolBar *tb : std::as_const(m_toolBars)) {
        QAction *toggle = tb->toggleViewAction();
        toggle->setObjectName(QStringLiteral("mnuToolbar_") + tb->objectName());
        toggle->setText(tb->windowTitle());
        toolbars->addAction(toggle);
    }
    QMenu *panels = addMenu(QString::fromLatin1(MenuPanels), QStringLiteral("Panels"));
    panels->setIcon(QIcon::fromTheme(QStringLiteral("view-split-left-right")));
    new TDockPanelCtrl(panels, m_panels, this);
    fillMenu(view, {QStringLiteral("@") + QString::fromLatin1(MenuToolbars),
                    QStringLiteral("@") + QString::fromLatin1(MenuPanels), "-",
                    QStringLiteral("@") + QString::fromLatin1(MenuTaskListColumns),
                    QStringLiteral("@") + QString::fromLatin1(MenuTaskTreeColumns),
                    QStringLiteral("@") + QString::fromLatin1(MenuResourceListColumns)});

    QMenu *tools = addMenu(QString::fromLatin1(MenuTools), QStringLiteral("Tools"));
    fillMenu(tools, {"ActionCutomFiledsEdit", "ActionEditWorkflow", "ActionOptions"});

    QMenu *help = addMenu(QString::fromLatin1(MenuHelp), QStringLiteral("Help"));
    fillMenu(help, {"ActionHelp", "ActionAbout", "-", "ActionHomePage"});

    for (QMenu *m : {file, view, tools, help})
        bar->addMenu(m);
}

void TFrmMain::createContextMenus()
{
    const QStringList printAndExport = {"ActionPrintPreview", "ActionPrint", "-", "ActionExportViewToExcel",
                                        "ActionExportViewToHTML"};
    fillMenu(addMenu(QString::fromLatin1(MenuTaskList), QStringLiteral("Task List")),
             QStringList{"ActionTaskList_NewTask",
                         "ActionTaskList_Edit",
                         "ActionTaskList_Delete",
                         "ActionTaskList_Duplicate",
                         "ActionTaskList_RollUpRecurrenceTask",
                         "-",
                         "ActionTask_PriorityUp",
                         "ActionTask_PriorityDown",
                         "-",
                         "ActionTaskList_FollowSort",
                         "ActionTaskList_MoveUp",
                         "ActionTaskList_MoveDown",
                         "-",
                         "ActionTaskList_ChangeStatus",
                         "-",
                         "#picker",
                         "ActionTaskListFilter_Clear",
                         "-",
                         "ActionAttachment_New",
                         "-"} +
                 printAndExport,
             PageTaskList);
    fillMenu(addMenu(QString::fromLatin1(MenuTaskTree), QStringLiteral("Task Tree")),
             QStringList{"ActionTaskTree_NewTask",
                         "ActionTaskTree_NewFolder",
                         "ActionTaskTree_Edit",
                         "ActionTaskTree_Delete",
                         "ActionTaskTree_Duplicate",
                         "ActionTaskTree_RollUpRecurrenceTask",
                         "-",
                         "ActionTask_PriorityUp",
                         "ActionTask_PriorityDown",
                         "-",
                         "ActionTreeList_FollowSort",
                         "ActionTaskTree_MoveUp",
                         "ActionTaskTree_MoveDown",
                         "-",
                         "ActionTaskTree_ExpandAll",
                         "ActionTaskTree_CollapseAll",
                         "-",
                         "ActionTaskTree_ChangeStatus",
                         "-",
                         "#picker",
                         "ActionTaskTree_FilterClear",
                         "-",
                         "ActionAttachment_New",
                         "-"} +
                 printAndExport,
             PageTaskTree);
    fillMenu(addMenu(QString::fromLatin1(MenuCalendarEvent), QStringLiteral("Calendar")),
             QStringList{"ActionCalendarView_NewTask", "ActionCalendarView_EditTask",
                         "ActionCalendarView_DeleteTask", "ActionCalendarView_Duplicate",
                         "ActionCalendarView_RollUpRecurrenceTask", "-", "ActionTask_PriorityUp",
                         "ActionTask_PriorityDown", "-", "ActionCalendarView_ChangeStatus", "-", "#picker",
                         "ActionCalendar_FilterClear", "-", "ActionAttachment_New", "-"} +
                 printAndExport,
             PageCalendar);
    fillMenu(addMenu(QString::fromLatin1(MenuCalendarEmpty), QStringLiteral("Calendar")),
             QStringList{"ActionCalendarView_NewTask", "-", "ActionCalendar_GotoToday",
                         "ActionCalendar_GotoThisDay", "ActionCalendar_GotoDate", "-",
                         "ActionCalendar_GroupByResources", "-", "#picker", "ActionCalendar_FilterClear",
                         "-"} +
                 printAndExport,
             PageCalendar);
    fillMenu(addMenu(QString::fromLatin1(MenuCalendarTimeRuler), QStringLiteral("Time Scale")),
             {"ActionCalendar_TimeScale60", "ActionCalendar_TimeScale30", "ActionCalendar_TimeScale15",
              "ActionCalendar_TimeScale10", "ActionCalendar_TimeScale6", "ActionCalendar_TimeScale5"});
    fillMenu(addMenu(QString::fromLatin1(MenuTaskGroups), QStringLiteral("Task Groups")),
             {"ActionTaskList_GroupSetFilter", "ActionTaskList_GroupClearFilterAll", "-",
              "ActionTaskList_NewTask", "-", "ActionTaskList_GroupNew", "ActionTaskList_GroupEdit",
              "ActionTaskList_GroupDelete", "-", "ActionTaskList_GroupMoveUp", "ActionTaskList_GroupMoveDown",
              "-", "ActionTaskList_GroupExpandAll", "ActionTaskList_GroupCollapseAll", "-",
              "ActionTaskList_GroupRefresh"});
    fillMenu(addMenu(QString::fromLatin1(MenuTaskGroupsCalendar), QStringLiteral("Task Groups")),
             {"ActionCalendarView_GroupSetFilter", "ActionCalendarView_GroupClearFilterAll", "-",
              "ActionCalendarView_NewTask", "-", "ActionCalendarView_GroupNew",
              "ActionCalendarView_GroupEdit", "ActionCalendarView_GroupDelete", "-",
              "ActionCalendarView_GroupMoveUp", "ActionCalendarView_GroupMoveDown", "-",
              "ActionCalendar_GroupExpandAll", "ActionCalendar_GroupCollapseAll", "-",
              "ActionCalendarView_GroupRefresh"});
    const char *const filterMenus[3] = {MenuFilterTaskList, MenuFilterTaskTree, MenuFilterCalendar};
    for (int i = 0; i < 3; ++i) {
        const TFilterActions &f = FilterActions[i];
        fillMenu(addMenu(QString::fromLatin1(filterMenus[i]), QStringLiteral("Filters")),
                 {"#picker", "-", QString::fromLatin1(f.apply), QString::fromLatin1(f.autoApply), "-",
                  QString::fromLatin1(f.clear), QString::fromLatin1(f.remove), QString::fromLatin1(f.saveAs)},
                 i);
    }
    fillMenu(addMenu(QString::fromLatin1(MenuTreeHeader), QStringLiteral("Task Tree Columns")),
             {QStringLiteral("@") + QString::fromLatin1(MenuTaskTreeColumns), "-", "ActionNote",
              "ActionFooter", "-", "ActionAutoWidth", "ActionBestFit"});
    fillMenu(addMenu(QString::fromLatin1(MenuResources), QStringLiteral("Resources")),
             {"ActionNewResource", "ActionEditResource", "ActionDeleteResource", "-",
              "ActionResourceList_Refresh", "-", "ActionNote", "-", "ActionAutoWidth",
              QStringLiteral("@") + QString::fromLatin1(MenuResourceListColumns)});
    fillMenu(addMenu(QString::fromLatin1(MenuRoles), QStringLiteral("Roles")),
             {"ActionResourceList_NewRole", "ActionResourceList_EditRole", "ActionResourceList_DeleteRole"});
    fillMenu(addMenu(QString::fromLatin1(MenuGrants), QStringLiteral("Grants")),
             {"ActionGrants_ByParent", "ActionGrants_Grant", "ActionGrants_Revoke"});
    fillMenu(addMenu(QString::fromLatin1(MenuResourceAssignment), QStringLiteral("Resource Assignment")),
             {"ActionRA_NewResource", "ActionRA_EditResource", "ActionRA_DeleteResource", "-",
              QStringLiteral("@") + QString::fromLatin1(MenuResourceAssignmentColumns)});
    fillMenu(addMenu(QString::fromLatin1(MenuAttachments), QStringLiteral("Attachments")),
             {"ActionAttachment_New", "ActionAttachment_Edit", "ActionAttachment_Delete", "-",
              "ActionAttachment_Open", "ActionAttachment_Save"});
    fillMenu(addMenu(QString::fromLatin1(MenuNotifications), QStringLiteral("Notifications")),
             {"ActionNotifications_CheckNow", "-", "ActionNotifications_MarkAsRead",
              "ActionNotifications_MarkAllAsRead", "-", "ActionNotifications_ShowUnReadingOnly",
              "ActionNotifications_LinkToTask", "ActionNotifications_ShowDescription", "-",
              "ActionNotifications_EditTask", "ActionNotifications_FindTask"});
}

void TFrmMain::createTray()
{
    QMenu *trayMenu = addMenu(QString::fromLatin1(MenuTray), ProductName);
    // About stands once: a menu holds an action only once.
    fillMenu(trayMenu, {"ActionAbout", "ActionHelp", "ActionHomePage", "-", "ActionGeneralNewTask", "-",
                        "ActionMinimize", "ActionRestore", "-", "aExit"});
    m_tray = new QSystemTrayIcon(QIcon::fromTheme(ProgramIcon), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    m_tray->setToolTip(ProductName);
    m_tray->setContextMenu(trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            if (isWindowHidden())
                restoreWindow();
            else
                minimizeWindow();
        } else if (reason == QSystemTrayIcon::DoubleClick) {
            restoreWindow();
        }
    });
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
}

void TFrmMain::scopePanelShortcuts()
{
    // Notes and comments both save on Ctrl+S: each panel's command answers only while the
    // keyboard is in its own panel, so that the key saves what the user is typing.
    const struct
    {
        const char *action;
        const char *panel;
    } scoped[] = {{"ActionNote_Apply", PanelNotes}, {"ActionComments_AddComment", PanelComments}};
    for (const auto &entry : scoped) {
        QAction *command = action(QString::fromLatin1(entry.action));
        TOvDockPanel *panel = dockPanel(QString::fromLatin1(entry.panel));
        if (!command || !panel)
            continue;
        removeAction(command);
        command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        panel->addAction(command);
    }
}

void TFrmMain::showNotificationsPanel()
{
    restoreWindow();
    TOvDockPanel *panel = dockPanel(QString::fromLatin1(PanelNotifications));
    if (!panel)
        return;
    panel->show();
    panel->raise();
    if (panel->isFloating())
        panel->activateWindow();
}

// Window commands ----------------------------------------------------------------------------

void TFrmMain::connectWindowCommands()
{
    connect(action(QStringLiteral("aExit")), &QAction::triggered, this, [this] {
        if (close())
            QCoreApplication::quit();
    });
    connect(action(QStringLiteral("ActionAbout")), &QAction::triggered, this, &TFrmMain::showAbout);
    connect(action(QStringLiteral("ActionHelp")), &QAction::triggered, this, &TFrmMain::showHelp);
    connect(action(QStringLiteral("ActionHomePage")), &QAction::triggered, this, &TFrmMain::openHomePage);
    connect(action(QStringLiteral("ActionMinimize")), &QAction::triggered, this, &TFrmMain::minimizeWindow);
    connect(action(QStringLiteral("ActionRestore")), &QAction::triggered, this, &TFrmMain::restoreWindow);
    connect(action(QStringLiteral("ActionGeneralNewTask")), &QAction::triggered, this,
            &TFrmMain::generalNewTask);
    connect(action(QStringLiteral("ActionEditNameOfRootTask")), &QAction::triggered, this,
            &TFrmMain::editRootTaskName);
    connect(action(QStringLiteral("ActionImportOCXML")), &QAction::triggered, this, &TFrmMain::importOCXML);
    for (const QString &name : HandledCommands)
        connect(action(name), &QAction::triggered, this, [this, name] { runCommand(name); });
}

void TFrmMain::setServices(Tdm_db *db, TOvSession *session, TOvEventManager *events, TOvDialogs *dialogs,
                           TOvAppPropertiesMng *settings)
{
    m_db = db;
    m_session = session;
    m_events = events;
    m_dialogs = dialogs;
    m_settings = settings;
    if (settings) {
        setMinimizeToTray(settings->minimizeToTray());
        settings->setAMHotKeys(m_hotKeys.get());
        settings->setHotKeyOnRestore([this] { restoreWindow(); });
        settings->setHotKeyOnHide([this] { minimizeWindow(); });
        settings->setHotKeyOnNewTask([this] { generalNewTask(); });
        settings->registerHotKeys();
        setLayoutFiles(*settings);
    }
    updateWindowActions();
}

void TFrmMain::setCommandHandler(const QString &actionName, std::function<void()> handler)
{
    if (handler)
        m_commandHandlers.insert(actionName, std::move(handler));
    else
        m_commandHandlers.remove(actionName);
    updateWindowActions();
}

void TFrmMain::runCommand(const QString &actionName)
{
    const auto handler = m_commandHandlers.value(actionName);
    if (!handler)
        return;
    try {
        handler();
    } catch (const TOvSilentAbort &) {
    } catch (const TOvError &error) {
        if (m_dialogs)
            m_dialogs->error(error.message());
    }
    updateWindowActions();
}

bool TFrmMain::isConnected() const
{
    return m_db && m_db->isConnected();
}

bool TFrmMain::isLoggedIn() const
{
    return isConnected() && m_session && m_session->currentUserId > 0;
}

void TFrmMain::updateWindowActions()
{
    const bool connected = isConnected();
    const bool loggedIn = isLoggedIn();
    const bool admin = loggedIn && m_session->isAdmin;
    auto handled = [this](const char *name) { return m_commandHandlers.contains(QString::fromLatin1(name)); };
    action(QStringLiteral("ActionOptions"))->setEnabled(loggedIn && handled("ActionOptions"));
    action(QStringLiteral("ActionChangeUser"))->setEnabled(connected && handled("ActionChangeUser"));
    action(QStringLiteral("ActionEditCurrentUser"))->setEnabled(loggedIn && handled("ActionEditCurrentUser"));
    action(QStringLiteral("ActionEditWorkflow"))->setEnabled(admin && handled("ActionEditWorkflow"));
    action(QStringLiteral("ActionImportOCXML"))->setEnabled(connected && admin);
    qint64 rootId = -1;
    if (connected) {
        try {
            rootId = m_db->rootTaskId();
        } catch (const TOvError &) {
        }
    }
    QAction *rename = action(QStringLiteral("ActionEditNameOfRootTask"));
    rename->setVisible(connected && rootId > 0);
    rename->setEnabled(connected && rootId > 0 && m_session &&
                       m_session->currentUserId == TOvRootTaskName::AdministratorId);
    action(QStringLiteral("ActionGeneralNewTask"))->setEnabled(loggedIn);
    const bool hidden = isWindowHidden();
    action(QStringLiteral("ActionMinimize"))->setEnabled(!hidden);
    action(QStringLiteral("ActionRestore"))->setEnabled(hidden);
}

bool TFrmMain::isWindowHidden() const
{
    return (m_minimizeToTray && !isVisible()) || isMinimized();
}

void TFrmMain::minimizeWindow()
{
    // Without a tray to come back from, hiding would lose the window: minimise it instead.
    const bool toTray = m_minimizeToTray && QSystemTrayIcon::isSystemTrayAvailable();
    if (toTray && isVisible())
        hide();
    else if (!isMinimized())
        showMinimized();
    updateWindowActions();
}

void TFrmMain::restoreWindow()
{
    if (!isVisible())
        show();
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    updateWindowActions();
}

void TFrmMain::generalNewTask()
{
    if (!isLoggedIn())
        return;
    if (currentPage() > PageCalendar)
        setCurrentPage(PageTaskList);
    if (isWindowHidden())
        restoreWindow();
    raise();
    activateWindow();
    QAction *newTask = action(QString::fromLatin1(NewTaskActions[currentPage()]));
    if (newTask->isEnabled())
        newTask->trigger();
}

void TFrmMain::showAbout()
{
    TFrmAbout about(TFrmAbout::programFileVersion(), isVisible() ? this : nullptr);
    about.exec();
}

void TFrmMain::showHelp()
{
    if (!m_settings) {
        if (m_dialogs)
            m_dialogs->information(QStringLiteral("The help is not available."));
        return;
    }
    const QString helpFile = m_settings->folders().helpFile();
    if (!QFileInfo::exists(helpFile)) {
        if (m_dialogs)
            m_dialogs->information(
                QStringLiteral("The help is not installed: there is no help file in the folder "
                               "\"%1\".")
                    .arg(QDir::toNativeSeparators(QFileInfo(helpFile).absolutePath())));
        return;
    }
    if (!m_openUrl(QUrl::fromLocalFile(helpFile)) && m_dialogs)
        m_dialogs->error(QStringLiteral("The help file \"%1\" could not be opened.")
                             .arg(QDir::toNativeSeparators(helpFile)));
}

void TFrmMain::openHomePage()
{
    const QUrl url(QString::fromLatin1(HomePageUrl));
    if (!m_openUrl(url) && m_dialogs)
        m_dialogs->error(QStringLiteral("The web page %1 could not be opened.").arg(url.toString()));
}

void TFrmMain::editRootTaskName()
{
    if (!isConnected() || !m_session || m_session->currentUserId != TOvRootTaskName::AdministratorId)
        return;
    try {
        const QString current = TOvRootTaskName::read(*m_db);
        TOvInputQueryDialog dialog(QStringLiteral("Enter the name of root task"), QStringLiteral("Name"),
                                   current, this);
        dialog.setValidator(&TOvRootTaskName::validate);
        if (dialog.exec() != QDialog::Accepted || dialog.value() == current)
            return;
        TOvRootTaskName::write(*m_db, m_events, dialog.value());
    } catch (const TOvSilentAbort &) {
    } catch (const TOvError &error) {
        if (m_dialogs)
            m_dialogs->error(error.message());
    }
}

void TFrmMain::importOCXML()
{
    if (!isConnected() || !m_session || !m_session->isAdmin)
        return;
    QString fileName;
    if (m_openFileName) {
        fileName = m_openFileName();
    } else {
        QFileDialog dialog(this, QStringLiteral("Import OCXML..."), QString(), ocxmlFileFilter());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("ocxml"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().constFirst();
    }
    if (!fileName.isEmpty())
        importOCXMLFile(fileName);
}

void TFrmMain::importOCXMLFile(const QString &fileName)
{
    if (!isConnected() || !m_session)
        return;
    const QString notImported = QStringLiteral("The file was not imported.");
    TImportOCXMLResult result;
    try {
        QDomDocument document;
        TImportOCXML importer;
        importer.setXMLDoc(&document);
        importer.setSPWrite(&m_db->sp_w());
        importer.setQueryWrite(&m_db->query_w());
        importer.setEventManager(m_events);
        importer.setDialogs(m_dialogs);
        importer.setCurrentUserID(m_session->currentUserId);
        result = importer.import(fileName, m_db->rootTaskId());
    } catch (const TOvSilentAbort &) {
        return;
    } catch (const TOvError &error) {
        result.imported = false;
        result.reason = error.message();
    }
    if (!m_dialogs)
        return;
    if (!result.imported) {
        m_dialogs->error(result.reason.isEmpty() ? notImported
                                                 : notImported + QLatin1Char('\n') + result.reason);
        return;
    }
    m_dialogs->information(
        QStringLiteral(
            "The file was imported: %1 task groups, %2 tasks, %3 resources and %4 assignments were added.")
            .arg(result.categories.created)
            .arg(result.tasks.created)
            .arg(result.resources.created)
            .arg(result.assignments.created));
}

// Page change ---------------------------------------------------------------------------------

void TFrmMain::setPageController(int page, TOvPageCommandTarget *controller)
{
    if (page >= 0 && page < m_pageParts.size())
        m_pageParts[page].controller = controller;
}

TOvViewCtrlPageTarget *TFrmMain::setPageController(int page, TBaseSimpleViewCtrl &controller,
                                                   TOvPageCommandTarget::TViewKind kind, bool isTaskView)
{
    if (page < 0 || page >= m_pageParts.size())
        return nullptr;
    m_adapters.push_back(std::make_unique<TOvViewCtrlPageTarget>(controller, kind, isTaskView));
    setPageController(page, m_adapters.back().get());
    return m_adapters.back().get();
}

TOvPageCommandTarget *TFrmMain::pageController(int page) const
{
    return page >= 0 && page < m_pageParts.size() ? m_pageParts[page].controller : nullptr;
}

void TFrmMain::addPageChangeObserver(TOvPageChangeObserver *observer)
{
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void TFrmMain::removePageChangeObserver(TOvPageChangeObserver *observer)
{
    m_observers.removeAll(observer);
}

void TFrmMain::runPageChange()
{
    onCurrentPageChanged(currentPage());
}

void TFrmMain::onCurrentPageChanged(int index)
{
    TOvPageCommandTarget *controller = pageController(index);
    const bool isView = controller && controller->viewKind() != TOvPageCommandTarget::OtherView;
    const bool isTree = controller && controller->viewKind() == TOvPageCommandTarget::TreeView;
    const bool isTaskView = controller && controller->isTaskView();
    auto bind = [controller](QAction *a, int code) { controller->setAction(code, a); };
    auto bindViewCommands = [&] {
        bind(action(QStringLiteral("ActionNote")), isTree ? 11 : 10);
        bind(action(QStringLiteral("ActionAutoWidth")), isTree ? 9 : 8);
    };

    if (isView) {
        bindViewCommands();
        bind(action(QStringLiteral("ActionPrint")), 31);
        bind(action(QStringLiteral("ActionPrintPreview")), 32);
        bind(action(QStringLiteral("ActionExportViewToExcel")), 210);
        bind(action(QStringLiteral("ActionExportViewToHTML")), 211);
    }

    for (TOvPageChangeObserver *observer : std::as_const(m_observers))
        observer->suspend();
    if (m_events)
        m_events->beginUpdate();
    try {
        if (m_onAssignmentDragSource)
            m_onAssignmentDragSource(nullptr);

        if (m_filterPanel) {
            if (isTaskView && index >= 0 && index < 3) {
                const TFilterActions &f = FilterActions[index];
                const QHash<int, QAction *> filterActions = {
                    {1, action(QString::fromLatin1(f.apply))},  {7, action(QString::fromLatin1(f.autoApply))},
                    {2, action(QString::fromLatin1(f.clear))},  {3, action(QString::fromLatin1(f.newFilter))},
                    {4, action(QString::fromLatin1(f.remove))}, {5, action(QString::fromLatin1(f.saveAs))},
                };
                m_filterPanel->attachToView(index, controller, filterActions,
                                            menu(QString::fromLatin1(SaveAsMenus[index])),
                                            index != PageTaskTree);
            } else {
                m_filterPanel->detach();
            }
        }

        if (isTaskView) {
            if (m_onAssignmentDragSource)
                m_onAssignmentDragSource(controller->viewWidget());
            bindViewCommands();
            bind(action(QStringLiteral("ActionTask_PriorityUp")), 14);
            bind(action(QStringLiteral("ActionTask_PriorityDown")), 15);
            bind(action(QStringLiteral("ActionCommonRefresh")), 44);
            bind(action(QStringLiteral("ActionFooter")), 25);
            bind(action(QStringLiteral("ActionBestFit")), 27);
            controller->announceFocusedTask();
        } else if (m_events) {
            m_events->post(OvEventCode::TaskFocusSettled, -1);
            m_events->post(OvEventCode::RecordFocusSettled, -1);
        }
        if (m_events)
            m_events->post(OvEventCode::ResourceFocusChanged,
                           index == PageResourceList && controller ? controller->focusedId() : -1);
    } catch (...) {
        if (m_events)
            m_events->endUpdate();
        if (!m_creating)
            for (TOvPageChangeObserver *observer : std::as_const(m_observers))
                observer->resume();
        throw;
    }
    if (m_events)
        m_events->endUpdate();

    emit pageChanged(index);
    if (!m_creating)
        for (TOvPageChangeObserver *observer : std::as_const(m_observers))
            observer->resume();
    updateWindowActions();
}

// Layout ---------------------------------------------------------------------------------------

void TFrmMain::setLayoutFiles(const QString &placementFile, const QString &panelsFile,
                              const QString &toolbarsFile, const QString &versionFile, int layoutVersion)
{
    m_layout->setFiles({placementFile, panelsFile, toolbarsFile, versionFile, layoutVersion});
}

void TFrmMain::setLayoutFiles(const TOvAppPropertiesMng &settings)
{
    const TOvAppFolders &folders = settings.folders();
    setLayoutFiles(folders.mainFormLayoutFile(), folders.panelsLayoutFile(), folders.toolbarsLayoutFile(),
                   folders.layoutVersionFile(), TOvAppFolders::CurrentLayoutVersion);
}

void TFrmMain::addLayoutParticipant(TLayoutHandler save, TLayoutHandler restore)
{
    m_layout->addParticipant(std::move(save), std::move(restore));
}

bool TFrmMain::restoreLayout()
{
    return m_layout->restore();
}

void TFrmMain::saveLayout()
{
    m_layout->save();
}

int TFrmMain::storedActivePage() const
{
    return m_layout->storedActivePage();
}

// Events ------------------------------------------------------------------------------------------

void TFrmMain::closeEvent(QCloseEvent *event)
{
    if (!m_closing && m_layout->hasFiles()) {
        m_closing = true;
        try {
            saveLayout();
        } catch (const TOvError &error) {
            if (m_dialogs)
                m_dialogs->error(error.message());
        }
    }
    if (m_tray)
        m_tray->hide();
    event->accept();
}

void TFrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        updateWindowActions();
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    updateWindowActions();
}

void TFrmMain::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    updateWindowActions();
}

QStringList TFrmMain::localFiles(const QList<QUrl> &urls)
{
    QStringList files;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

bool TFrmMain::handleDroppedUrls(const QList<QUrl> &urls)
{
    const QStringList files = localFiles(urls);
    if (!m_onFilesDropped || files.isEmpty())
        return false;
    m_onFilesDropped(files);
    return true;
}

void TFrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_onFilesDropped && event->mimeData()->hasUrls() && !localFiles(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFrmMain::dropEvent(QDropEvent *event)
{
    if (event->mimeData()->hasUrls() && handleDroppedUrls(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFrmMain::postTreeDoubleClick(QWidget *tree)
{
    QPointer<QWidget> target(tree);
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            if (target && m_onTreeDoubleClick)
                m_onTreeDoubleClick(target);
        },
        Qt::QueuedConnection);
}

void TFrmMain::postTreeDrop(QWidget *tree)
{
    QPointer<QWidget> target(tree);
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            if (target && m_onTreeDrop)
                m_onTreeDrop(target);
        },
        Qt::QueuedConnection);
}
