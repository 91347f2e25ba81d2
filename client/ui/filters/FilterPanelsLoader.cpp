#include "ui/filters/FilterPanelsLoader.h"

#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "domain/customfields/OvCustomFiledsCtrl.h"
#include "ui/customfields/CustomFieldsCommand.h"
#include "ui/filters/ORPFilterCtrl.h"
#include "ui/filters/OvFilterPanelBinding.h"
#include "ui/framework/GridViewCtrlHelper.h"
#include "ui/main/Main.h"
#include "ui/tasks/TaskGridViewCtrl.h"
#include "ui/tasks/TaskViewsLoader.h"
#include "widgets/grid/OvGridView.h"

#include <QAction>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>

namespace {
// The folder panels' condition: the task list and the calendar follow it, the task tree shows
// its whole hierarchy.
const QString ParentGroupCondition = QStringLiteral("id_parent");
} // namespace

TOvFilterPanelsLoader::TOvFilterPanelsLoader(QObject *parent) : QObject(parent)
{
}

TOvFilterPanelsLoader::~TOvFilterPanelsLoader()
{
    unload();
}

void TOvFilterPanelsLoader::load(const TServices &services)
{
    m_services = services;
    if (!services.db || !services.main || !services.dialogs || !services.session)
        return;
    TFrmMain &main = *services.main;
    m_ctrl = std::make_unique<TORPFilterCtrl>(*services.db, *services.dialogs, services.events);
    m_ctrl->setObjectName(QStringLiteral("ORPFilterCtrl"));
    // The custom field kinds are registered before the stored filters load, so that their
    // conditions are kept.
    TCFManager *fields = services.customFields ? &services.customFields->manager() : nullptr;
    if (fields)
        m_ctrl->setCustomFieldManager(fields);
    m_ctrl->setCurrentUserId(services.session->currentUserId);
    m_ctrl->bindStandardColumns(QStringLiteral("ASSIGNED_STR"), QStringLiteral("CREATED_DATE"),
                                QStringLiteral("LAST_MODIFIED_DATE"));

    m_binding = std::make_unique<TOvFilterPanelBinding>(main, *m_ctrl);
    QPointer<TOvFilterPanelBinding> binding = m_binding.get();
    main.addLayoutParticipant(
        [binding](QSettings &file) {
            if (binding)
                binding->saveLayout(file);
        },
        [binding](QSettings &file) {
            if (binding)
                binding->restoreLayout(file);
        });

    m_command = std::make_unique<TOvCustomFieldsCommand>(*services.db, *services.dialogs, *services.session,
                                                         fields, &main);
    m_command->setAction(main.action(QStringLiteral("ActionCutomFiledsEdit")));
}

void TOvFilterPanelsLoader::connectViews(TOvTaskViewsLoader &views)
{
    if (!m_ctrl)
        return;
    m_views = &views;
    views.setSharedFilter(&m_ctrl->manager(), [this](int page) { connectPage(page); });

    // The task list's header drop-downs of the bound columns list and set the filter's
    // conditions instead of filtering the loaded rows.
    TOvTaskGridViewCtrl *list = views.taskList();
    TOvGridView *grid = list ? list->gridHelper().grid() : nullptr;
    if (!grid)
        return;
    TORPFilterCtrl *ctrl = m_ctrl.get();
    ctrl->setStatusManager(list->statusManager());
    // The headers of the columns whose condition narrows the filter show it.
    const QPointer<TOvGridView> guardedGrid = grid;
    const auto markFiltered = [ctrl, guardedGrid] {
        if (guardedGrid)
            guardedGrid->setOuterFilteredFields(ctrl->columnFilters().filteredColumns());
    };
    connect(ctrl, &TORPFilterCtrl::workFilterChanged, grid, markFiltered);
    markFiltered();
    grid->setOuterColumnFilter(
        [ctrl](const QString &field, QList<TOvGridValueItem> &entries) {
            if (!ctrl->columnFilters().itemOf(field))
                return false;
            entries = ctrl->columnFilters().filterValues(field);
            return true;
        },
        [ctrl](const QString &field, const QList<TOvGridValueItem> &picked) {
            TOvFilterManager &filter = ctrl->manager();
            // Several entries checked at once are one change of the filter.
            filter.beginUpdate();
            try {
                if (picked.isEmpty())
                    ctrl->columnFilters().valuePicked(field, QString(), TOvFilterGridPopupListCtrl::AllText);
                for (const TOvGridValueItem &item : picked)
                    ctrl->columnFilters().valuePicked(field, item.value.toString(), item.text);
            } catch (...) {
                filter.endUpdate();
                throw;
            }
            filter.endUpdate();
            if (filter.isModified())
                filter.apply();
        });
}

void TOvFilterPanelsLoader::connectPage(int page)
{
    if (!m_ctrl || !m_views)
        return;
    switch (page) {
    case TFrmMain::PageTaskList:
    case TFrmMain::PageTaskTree:
        m_ctrl->setTaskView(QStringLiteral("mv_tasks"), [this, page](const QString &) { refreshView(page); });
        break;
    case TFrmMain::PageCalendar:
        m_ctrl->setTaskView(QStringLiteral("mv_calendar_events"),
                            [this, page](const QString &) { refreshView(page); });
        break;
    default:
        m_ctrl->setTaskView(QString(), {});
        return;
    }
    if (TOvFilterCondition *groups = m_ctrl->manager().workItem().findCondition(ParentGroupCondition))
        groups->setActive(page != TFrmMain::PageTaskTree);
}

void TOvFilterPanelsLoader::refreshView(int page)
{
    // A view's refresh applies a filter still marked modified, which lands here again: the
    // refresh under way already reads the new WHERE.
    if (m_refreshing || !m_views)
        return;
    TOvBaseTaskViewCtrl *view = m_views->pageView(page);
    if (!view)
        return;
    m_refreshing = true;
    const auto done = qScopeGuard([this] { m_refreshing = false; });
    view->refresh();
}

void TOvFilterPanelsLoader::userChanged(qint64 userId)
{
    if (m_ctrl)
        m_ctrl->setCurrentUserId(userId);
    if (m_command)
        m_command->updateAction();
}

void TOvFilterPanelsLoader::unload()
{
    if (m_views)
        m_views->setSharedFilter(nullptr, {});
    m_views = nullptr;
    m_command.reset();
    m_binding.reset();
    m_ctrl.reset();
}
