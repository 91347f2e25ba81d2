#pragma once

#include "ui/tasks/BaseTaskViewCtrl.h"
#include "widgets/scheduler/OvSchedulerTypes.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPointer>

#include <functional>

class TOvDateNavigator;
class TOvQueryDataSet;
class TOvSchedulerModel;
class TOvSchedulerView;
class TResourceOrderCheckListDataObject;

// The calendar: the items with a calendar entry as events of the scheduler, one column per
// resource the user shows. Moves and resizes done in the scheduler are written back here, with
// the rights check and the change log.
class TOvCalendarViewCtrl : public TOvBaseTaskViewCtrl
{
    Q_OBJECT

public:
    // Command codes of the calendar's own commands.
    enum TCommand : int
    {
        CmdDayView = 301,
        CmdWeekView = 302,
        CmdMonthView = 303,
        CmdYearView = 304,
        CmdTimeGridView = 305,
        CmdGotoToday = 306,
        CmdGotoThisDay = 307,
        CmdGotoDate = 308,
        CmdTimeScale5 = 309,
        CmdTimeScale60 = 314,
        CmdTimeGridScale = 315,
        CmdTimeScale = 316,
        CmdManageResources = 317,
        CmdGroupByResources = 318
    };
    // The time grid's scales: caption, major and minor unit.
    struct TGridScale
    {
        const char *caption;
        TOvTimeGridUnit major;
        TOvTimeGridUnit minor;
    };
    static const QList<TGridScale> &gridScales();
    // The index of a unit pair in gridScales(), -1 for another pair.
    static int gridScaleIndex(TOvTimeGridUnit major, TOvTimeGridUnit minor);
    // The pictures of an event: one per set bit of the info code (after the six priority
    // pictures), then that of the priority.
    static QList<int> eventPictures(int infoCode, int priority);
    static constexpr int MarkerPictureCount = 8;

    static constexpr const char *ResourcesSelect = "select * from SP_CALENDAR_RESOURCES(:id_user, 1)";

    explicit TOvCalendarViewCtrl(QObject *parent = nullptr);
    ~TOvCalendarViewCtrl() override;

    TOvSchedulerModel &schedulerModel() const { return *m_model; }
    TOvSchedulerView *scheduler() const;
    // The dataset of the resource columns (qCalendarResource).
    TOvQueryDataSet *resourceDataSet() const { return m_resources; }
    void setResourceDataSet(TOvQueryDataSet *dataSet) { m_resources = dataSet; }
    void attachScheduler(TOvSchedulerView *view);
    TOvDateNavigator *dateNavigator() const;
    void setDateNavigator(TOvDateNavigator *navigator);
    // The menus of the empty area and of the time ruler (the event menu is the helper's).
    void setContextMenus(QMenu *emptyArea, QMenu *timeRuler);
    // The time grid scale drop-down (its entries are made here).
    void setTimeGridScaleMenu(QMenu *menu);

    // The go-to-date question: the date and view to show, false on Cancel (tests set it).
    using TGotoDatePrompt = std::function<bool(QDate &date, TOvSchedulerViewKind &kind)>;
    void setGotoDatePrompt(TGotoDatePrompt prompt) { m_gotoDatePrompt = std::move(prompt); }
    // The resource order editor: edits the items in place, false on Cancel (tests set it).
    using TResourceOrderEditor = std::function<bool(TResourceOrderCheckListDataObject &order)>;
    void setResourceOrderEditor(TResourceOrderEditor editor) { m_resourceOrderEditor = std::move(editor); }
    TResourceOrderCheckListDataObject &resourceOrder() const { return *m_resourceOrder; }

    // The date under the pointer at the last context menu (invalid when none).
    QDateTime rememberedDate() const { return m_rememberedDate; }
    void rememberDate(const QDateTime &time) { m_rememberedDate = time; }

    // The item of an event's row, -1 when none.
    qint64 taskOfRow(int row) const;

    // Writes a move or resize the scheduler reported; false (and the event put back when the
    // user may not edit it) when nothing was written.
    bool writeBack(const TOvSchedulerEventChange &change);
    // Reads the resource order (all resources), lets the user edit it and stores it.
    void editResourceOrder();
    // Loads the order items of every resource of the user; empty on an error.
    void loadResourceOrder();
    // Stores the order items and refreshes.
    void saveResourceOrder();

    // Task view operations ----------------------------------------------------------------------
    QString keyFieldName() const override { return QStringLiteral("ID_TASK"); }
    void userChanged() override;
    void saveLayout(QSettings &file) override;
    void restoreLayout(QSettings &file) override;
    qint64 focusedID() const override;
    void locate(qint64 id) override;
    void beginRefresh() override;
    void executeRefresh() override;
    void endRefresh() override;
    void dragOver(QDragMoveEvent *event, const TOvHitInfo &hit) override;
    QWidget *widgetControl() const override;
    std::optional<TDatesForNew> datesForNew() const override;
    qint64 resourceForNew() const override;
    int focusedItemType() override;
    int focusedPriority() override;
    int editorItemType() override;
    void selectRecords(const QList<qint64> &ids) override;
    bool hasSelectedRows() const override;
    bool isSelected(qint64 id) const override;
    void clearGridSelection() override;

    // Commands ------------------------------------------------------------------------------------
    void actionViewExecute(TOvSchedulerViewKind kind);
    void actionViewUpdate(TOvSchedulerViewKind kind, TOvCommandState &state);
    void actionGotoTodayExecute();
    void actionGotoTodayUpdate(TOvCommandState &state);
    void actionGotoThisDayExecute();
    void actionGotoThisDayUpdate(TOvCommandState &state);
    void actionGotoDateExecute();
    void actionGotoDateUpdate(TOvCommandState &state);
    void actionTimeScaleExecute(int minutes);
    void actionTimeScaleUpdate(int minutes, TOvCommandState &state);
    void actionTimeGridScaleExecute(int index);
    void actionTimeGridScaleUpdate(TOvCommandState &state);
    void actionTimeScaleMenuUpdate(TOvCommandState &state);
    void actionManageResourcesExecute();
    void actionManageResourcesUpdate(TOvCommandState &state);
    void actionGroupByResourcesExecute();
    void actionGroupByResourcesUpdate(TOvCommandState &state);

    // Layout keys.
    static constexpr const char *KeySelection = "DateNavigator.SelectionList";
    static constexpr const char *KeyDayActive = "ViewDay.Active";
    static constexpr const char *KeyTimeGridActive = "ViewTimeGrid.Active";
    static constexpr const char *KeyWeekActive = "ViewWeek.Active";
    static constexpr const char *KeyWeeksActive = "ViewWeeks.Active";
    static constexpr const char *KeyYearActive = "ViewYear.Active";
    static constexpr const char *KeyResourcesPerPage = "ResourcesPerPage";
    static constexpr const char *KeyTimeScale = "ViewDay.TimeScale";
    static constexpr const char *KeyGroupingKind = "OptionsView.GroupingKind";
    static constexpr const char *KeyMajorUnit = "ViewTimeGrid.Scales.MajorUnit";
    static constexpr const char *KeyMinorUnit = "ViewTimeGrid.Scales.MinorUnit";

protected:
    void buildFieldList() override;

private:
    struct TItemInfo
    {
        int taskType = 0;
        int priority = -1;
    };
    void loadResources();
    void loadEvents();
    void putBack(const TOvSchedulerEventChange &change);
    void contextMenuAt(const TOvSchedulerHit &hit, const QPoint &globalPos, QMenu *menu);
    QList<int> selectedRows() const;

    TOvSchedulerModel *m_model = nullptr;
    QPointer<TOvSchedulerView> m_view;
    QPointer<TOvDateNavigator> m_navigator;
    QPointer<QMenu> m_gridScaleMenu;
    QPointer<QMenu> m_emptyMenu;
    QPointer<QMenu> m_rulerMenu;
    TOvQueryDataSet *m_resources = nullptr;
    std::unique_ptr<TResourceOrderCheckListDataObject> m_resourceOrder;
    QHash<qint64, TItemInfo> m_items; // by item id
    QDateTime m_rememberedDate;
    TGotoDatePrompt m_gotoDatePrompt;
    TResourceOrderEditor m_resourceOrderEditor;
    bool m_inRefresh = false;
    bool m_resourcesLoaded = false;
    bool m_writing = false;
};
