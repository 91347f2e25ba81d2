#pragma once

#include "data/OvEvents.h"
#include "domain/customfields/CFFilterFieldSource.h"
#include "domain/filter/OvFilter.h"
#include "domain/filter/OvFilterDbStorage.h"
#include "domain/filter/OvFilterStandard.h"
#include "ui/filters/OvFilterGridPopupListCtrl.h"
#include "ui/filters/OvFilterPresetsActionCtrl.h"
#include "ui/filters/OvFilterVGridCtrl.h"
#include "ui/filters/OvFilterVGridEditorCtrl.h"
#include "ui/filters/OvFilterVGridPopupFormFactory.h"

#include <QObject>

#include <functional>
#include <memory>

class TCFManager;
class TOvDialogs;
class TOvStatusManager;
class Tdm_db;

// Owns the filter of the whole run and serves the filter panel of the task page in front: its
// grid, presets picker, commands and "Save As..." menu, and the view that receives the SQL.
class TORPFilterCtrl : public QObject
{
    Q_OBJECT
public:
    static const QString LoadFailedText;
    // Receives the WHERE text of the applied filter.
    using TViewSink = std::function<void(const QString &where)>;

    TORPFilterCtrl(Tdm_db &dm, TOvDialogs &dialogs, TOvEventManager *bus, QObject *parent = nullptr);
    ~TORPFilterCtrl() override;

    TOvFilterManager &manager() { return m_manager; }
    TOvFilterVGridCtrl &gridCtrl() { return m_grid; }
    TOvFilterPresetsActionCtrl &presetsCtrl() { return m_presets; }
    TOvFilterVGridPopupFormFactory &popupForms() { return m_popupForms; }
    TOvFilterGridPopupListCtrl &columnFilters() { return m_columnFilters; }

    // The start-up's column header filters of the task list; the assignment, created and
    // modified columns are named by the task list view.
    void bindStandardColumns(const QString &assignmentColumn, const QString &createdColumn,
                             const QString &modifiedColumn);
    // A bound column's drop-down entries for its condition, and what picking one does.
    void columnFilterValues(const TOvFilterGridPopupListItem &item, QList<TOvGridValueItem> &values);
    void columnValuePicked(const TOvFilterGridPopupListItem &item, const QString &value, const QString &text);

    void setCustomFieldManager(TCFManager *manager);
    // The view that gets the filter ("mv_tasks", "mv_calendar_events") and where its WHERE goes;
    // an empty name detaches the view.
    void setTaskView(const QString &viewName, TViewSink sink);
    void setPresetsPicker(QComboBox *picker) { m_presets.setPicker(picker); }
    void setSaveAsMenu(QMenu *menu) { m_presets.setSaveAsMenu(menu); }
    void setFilterGrid(TOvPropertyGrid *grid) { m_grid.setGrid(grid); }
    void setAction(int code, QAction *action) { m_presets.setAction(code, action); }
    // After login: the user's stored filters are loaded. A damaged or newer document loads
    // nothing, says so, and stays stored as it is until the user changes the filter.
    void setCurrentUserId(qint64 userId);
    // Opens the check list or date pop-up below a field; tests put their own here.
    void setPopupRunner(TOvFilterPopupRunner runner);

    // Fills a row's lists before its pop-up opens.
    void fillEditorLists(TOvFilterVGridEditorCtrl &editor);
    // The statuses whose pictures the status lists show.
    void setStatusManager(const TOvStatusManager *statuses) { m_statuses = statuses; }

Q_SIGNALS:
    // The work filter changed (after the grid, picker and storage have followed it).
    void workFilterChanged();

private:
    void handleEvent(const TOvEvent &event);
    // The header filters of the custom field columns, bound again after every change of the
    // definitions.
    void bindCustomFieldColumns();
    bool runPopup(const QString &formClass, IOvDataObjectToString &object, int rowTag, QWidget *anchor);

    Tdm_db &m_dm;
    TOvDialogs &m_dialogs;
    TOvEventManager *m_bus;
    TOvFilterConditionFactory_Concrete m_factory;
    TOvFilterManager m_manager;
    TOvFilterStandardConfig m_config;
    TOvFilterDbStorage m_storage;
    std::unique_ptr<TOvFilterEventsProxy_ToEvent> m_proxy;
    TOvFilterVGridEditorCtrlFactory_Concrete m_editorFactory;
    TOvFilterVGridPopupFormFactory m_popupForms;
    TOvFilterVGridCtrl m_grid;
    TOvFilterPresetsActionCtrl m_presets;
    TOvFilterGridPopupListCtrl m_columnFilters;
    TOvEventListener m_listener;
    TCFManager *m_customFields = nullptr;
    const TOvStatusManager *m_statuses = nullptr;
    std::unique_ptr<TCFFilterFieldSource> m_customFieldSource;
    TViewSink m_viewSink;
    qint64 m_userId = 0;
};
