#include "ui/panels/RightsPanels.h"

#include "data/OvEvents.h"
#include "data/dm_dm_u.h"
#include "ui/framework/GridColumnMenuCtrl.h"
#include "ui/framework/GridViewCtrlHelper.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/main/Main.h"
#include "ui/main/OvDockPanel.h"
#include "ui/panels/OvGrantViewCtrl.h"
#include "ui/resources/OvRAViewCtrl.h"
#include "ui/tasks/BaseTaskViewCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QAction>

TOvRightsPanels::TOvRightsPanels(QObject *parent) : QObject(parent)
{
}

TOvRightsPanels::~TOvRightsPanels()
{
    unload();
}

void TOvRightsPanels::unload()
{
    if (m_services.main && m_assignment)
        m_services.main->setAssignmentDragSourceHandler({});
    m_assignmentColumns.reset();
    m_grants.reset();
    m_assignment.reset();
    m_qGrants.reset();
    m_qRA.reset();
}

void TOvRightsPanels::load(const TServices &services, TOvTaskViewsLoader *views)
{
    m_services = services;
    if (!services.main || !services.db || !services.dialogs || !services.session)
        return;
    loadAssignment(views);
    loadGrants();
}

namespace {
// What the start-up gives every controller: bus, queries, user and messages; it refreshes
// once the start-up has finished.
void prepare(TBaseSimpleViewCtrl &ctrl, const TOvRightsPanels::TServices &services)
{
    Tdm_db *db = services.db;
    if (services.events)
        services.events->attach(ctrl.listener());
    ctrl.setQueryRead(&db->query());
    ctrl.setQueryWrite(&db->query_w());
    ctrl.setSPWrite(&db->sp_w());
    ctrl.setCurrentUserId(services.userId);
    ctrl.setDialogs(services.dialogs);
}
} // namespace

void TOvRightsPanels::loadAssignment(TOvTaskViewsLoader *views)
{
    TFrmMain *main = m_services.main;
    m_qRA = std::make_unique<TOvQueryDataSet>(m_services.db->tr_r());
    m_qRA->setObjectName(QStringLiteral("qRA"));
    m_assignment = std::make_unique<TOvRAViewCtrl>(*m_services.db, *m_services.dialogs, *m_services.session);
    m_assignment->setSuspended(true);
    prepare(*m_assignment, m_services);
    m_assignment->setChangeLog(m_services.changeLog);
    m_assignment->setDataSet(m_qRA.get());
    auto *grid = new TOvGridView;
    grid->setObjectName(QStringLiteral("gvResourceAssignment"));
    grid->setColumns(TOvRAViewCtrl::gridColumns());
    grid->setMultiSelect(true);
    grid->setDropEnabled(true);
    grid->setColumnAutoWidth(true);
    if (TOvDockPanel *panel = main->dockPanel(QString::fromLatin1(TFrmMain::PanelResourceAssignment))) {
        panel->setContent(grid);
        m_assignment->setDockPanel(panel);
        m_assignment->setCaptionControl(panel->captionLabel());
    }
    m_assignment->attachGrid(grid);
    m_assignment->gridHelper().setPopupMenu(
        main->menu(QString::fromLatin1(TFrmMain::MenuResourceAssignment)));
    m_assignment->setAction(OvCommandCode::New, main->action(QStringLiteral("ActionRA_NewResource")));
    m_assignment->setAction(OvCommandCode::Edit, main->action(QStringLiteral("ActionRA_EditResource")));
    m_assignment->setAction(OvCommandCode::Delete, main->action(QStringLiteral("ActionRA_DeleteResource")));
    m_assignmentColumns = std::make_unique<TGridColumnMenuCtrl>(grid);
    m_assignmentColumns->addMenu(main->menu(QString::fromLatin1(TFrmMain::MenuResourceAssignmentColumns)));

    // The tasks come from the task view of the current page: its selection, and its drags.
    TOvRAViewCtrl *ctrl = m_assignment.get();
    main->setAssignmentDragSourceHandler([ctrl](QWidget *source) { ctrl->setTaskDragSource(source); });
    if (views) {
        ctrl->setTaskSelection([views, main]() -> QList<qint64> {
            const int page = main->currentPage();
            TOvBaseTaskViewCtrl *view = views->pageView(page);
            if (!view)
                return {};
            // The calendar selects entries, not tasks: its focused task stands for them.
            if (page == TFrmMain::PageCalendar) {
                const qint64 focused = view->focusedID();
                return focused > 0 ? QList<qint64>{focused} : QList<qint64>{};
            }
            view->collectSelection(true);
            return view->selection();
        });
    }
}

void TOvRightsPanels::loadGrants()
{
    TFrmMain *main = m_services.main;
    m_qGrants = std::make_unique<TOvQueryDataSet>(m_services.db->tr_r());
    m_qGrants->setObjectName(QStringLiteral("qGrants"));
    m_grants = std::make_unique<TOvGrantViewCtrl>(*m_services.db, *m_services.dialogs, *m_services.session);
    m_grants->setSuspended(true);
    prepare(*m_grants, m_services);
    m_grants->setDataSet(m_qGrants.get());
    auto *grid = new TOvGridView;
    grid->setObjectName(QStringLiteral("gvGrants"));
    grid->setColumns(TOvGrantViewCtrl::gridColumns());
    grid->setColumnAutoWidth(true);
    if (TOvDockPanel *panel = main->dockPanel(QString::fromLatin1(TFrmMain::PanelPermissions))) {
        panel->setContent(grid);
        m_grants->setDockPanel(panel);
        m_grants->setCaptionControl(panel->captionLabel());
    }
    m_grants->attachGrid(grid);
    m_grants->gridHelper().setPopupMenu(main->menu(QString::fromLatin1(TFrmMain::MenuGrants)));
    m_grants->setAction(TOvGrantViewCtrl::CommandByParent,
                        main->action(QStringLiteral("ActionGrants_ByParent")));
    m_grants->setAction(TOvGrantViewCtrl::CommandGrant, main->action(QStringLiteral("ActionGrants_Grant")));
    m_grants->setAction(TOvGrantViewCtrl::CommandRevoke, main->action(QStringLiteral("ActionGrants_Revoke")));
}
