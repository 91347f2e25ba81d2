#include "ui/filters/OvFilterPanelBinding.h"

#include "ui/filters/ORPFilterCtrl.h"
#include "ui/filters/OvFilterVGridCtrl.h"
#include "ui/main/Main.h"
#include "ui/main/OvDockPanel.h"

#include <QSettings>

namespace {
const char *const PanelNames[TOvFilterPanelBinding::PageCount] = {"Filters-TaskList", "Filters-TaskTree",
                                                                  "Filters-Calendar"};
const char *const GridNames[TOvFilterPanelBinding::PageCount] = {"VGridTaskList", "VGridTaskTree",
                                                                 "VGridCalendar"};
const char *const SaveAsMenus[TOvFilterPanelBinding::PageCount] = {TFrmMain::MenuTaskListFilterSaveAs,
                                                                   TFrmMain::MenuTaskTreeFilterSaveAs,
                                                                   TFrmMain::MenuCalendarFilterSaveAs};

struct TPageActions
{
    int code;
    const char *names[TOvFilterPanelBinding::PageCount];
};
const TPageActions PageActions[] = {
    {1, {"ActionTaskListFilter_Apply", "ActionTaskTree_FilterApply", "ActionCalendar_FilterApply"}},
    {7,
     {"ActionTaskListFilter_AutoApply", "ActionTaskTreeFilter_AutoApply", "ActionCalendarFilter_AutoApply"}},
    {2, {"ActionTaskListFilter_Clear", "ActionTaskTree_FilterClear", "ActionCalendar_FilterClear"}},
    {3, {"ActionTaskList_FilterNew", "ActionTaskTree_FilterNew", "ActionCalendar_FilterNew"}},
    {4, {"ActionTaskList_FilterDelete", "ActionTaskTree_FilterDelete", "ActionCalendar_FilterDelete"}},
    {5, {"ActionTaskList_FilterSaveAs", "ActionTaskTree_FilterSaveAs", "ActionCalendar_FilterSaveAs"}},
};
} // namespace

TOvFilterPanelBinding::TOvFilterPanelBinding(TFrmMain &window, TORPFilterCtrl &ctrl, QObject *parent)
    : QObject(parent), m_window(window), m_ctrl(ctrl)
{
    for (int page = 0; page < PageCount; ++page) {
        TOvDockPanel *panel = m_window.dockPanel(QLatin1String(PanelNames[page]));
        if (!panel)
            continue;
        auto *grid = new TOvPropertyGrid(panel->contentHost());
        grid->setObjectName(QLatin1String(GridNames[page]));
        TOvFilterVGridCtrl::buildRows(*grid);
        panel->setContent(grid);
        m_grids[size_t(page)] = grid;
    }
    connect(&m_window, &TFrmMain::pageChanged, this, &TOvFilterPanelBinding::bindPage);
    bindPage(m_window.currentPage());
}

TOvPropertyGrid *TOvFilterPanelBinding::grid(int page) const
{
    return page >= 0 && page < PageCount ? m_grids[size_t(page)].data() : nullptr;
}

void TOvFilterPanelBinding::bindPage(int page)
{
    const bool task = page >= 0 && page < PageCount;
    m_boundPage = task ? page : -1;
    // The previous page lets go first, so that no command serves two pages.
    m_ctrl.setFilterGrid(nullptr);
    m_ctrl.setPresetsPicker(nullptr);
    m_ctrl.setSaveAsMenu(nullptr);
    for (const TPageActions &entry : PageActions)
        m_ctrl.setAction(entry.code, nullptr);
    if (!task)
        return;
    m_ctrl.setFilterGrid(grid(page));
    m_ctrl.setPresetsPicker(m_window.filterPicker(page));
    m_ctrl.setSaveAsMenu(m_window.menu(QLatin1String(SaveAsMenus[page])));
    for (const TPageActions &entry : PageActions)
        m_ctrl.setAction(entry.code, m_window.action(QLatin1String(entry.names[page])));
}

void TOvFilterPanelBinding::saveLayout(QSettings &settings) const
{
    for (const auto &grid : m_grids)
        if (grid)
            grid->saveLayout(settings);
}

void TOvFilterPanelBinding::restoreLayout(QSettings &settings)
{
    for (const auto &grid : m_grids)
        if (grid)
            grid->restoreLayout(settings);
}
