#include "ui/calendar/CalendarViewCtrl.h"

#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "domain/calendar/OvCalendarRecurrence.h"
#include "domain/calendar/OvCalendarResourceIds.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "domain/recurrence/OvTaskRecurrenceWriter.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "fb/FbQuery.h"
#include "shared/OvError.h"
#include "ui/calendar/FrmBaseCheckList.h"
#include "ui/calendar/OvGotoDateDialog.h"
#include "ui/calendar/ResourceOrderCheckListDataObject.h"
#include "ui/framework/CalendarViewCtrlHelper.h"
#include "ui/framework/OvFrameworkLog.h"
#include "ui/framework/OvQueryDataSet.h"
#include "widgets/scheduler/OvDateNavigator.h"
#include "widgets/scheduler/OvSchedulerModel.h"
#include "widgets/scheduler/OvSchedulerOccurrences.h"
#include "widgets/scheduler/OvSchedulerView.h"

#include <QAction>
#include <QActionGroup>
#include <QDragMoveEvent>
#include <QMenu>
#include <QSettings>

#include <algorithm>

namespace {
QDate dayNumberToDate(qint64 number)
{
    return QDate(1899, 12, 30).addDays(number);
}

qint64 dateToDayNumber(QDate date)
{
    return QDate(1899, 12, 30).daysTo(date);
}

QList<qint64> withoutUnassigned(const QList<qint64> &ids)
{
    QList<qint64> result;
    for (qint64 id : ids)
        if (id != TOvCalendarResourceIds::Unassigned && !result.contains(id))
            result.append(id);
    return result;
}

struct TViewKey
{
    const char *key;
    TOvSchedulerViewKind kind;
};
const TViewKey ViewKeys[] = {
    {TOvCalendarViewCtrl::KeyDayActive, TOvSchedulerViewKind::Day},
    {TOvCalendarViewCtrl::KeyTimeGridActive, TOvSchedulerViewKind::TimeGrid},
    {TOvCalendarViewCtrl::KeyWeekActive, TOvSchedulerViewKind::Week},
    {TOvCalendarViewCtrl::KeyWeeksActive, TOvSchedulerViewKind::Month},
    {TOvCalendarViewCtrl::KeyYearActive, TOvSchedulerViewKind::Year},
};
} // namespace

const QList<TOvCalendarViewCtrl::TGridScale> &TOvCalendarViewCtrl::gridScales()
{
    using U = TOvTimeGridUnit;
    static const QList<TGridScale> scales{
        {"Days,Hours", U::Day, U::Hour},           {"Weeks,Days", U::Week, U::Day},
        {"Months,Days", U::Month, U::Day},         {"Quarters,Days", U::Quarter, U::Day},
        {"Quarters,Months", U::Quarter, U::Month}, {"Years,Days", U::Year, U::Day},
        {"Years,Months", U::Year, U::Month},       {"Years,Quarters", U::Year, U::Quarter},
    };
    return scales;
}

int TOvCalendarViewCtrl::gridScaleIndex(TOvTimeGridUnit major, TOvTimeGridUnit minor)
{
    const QList<TGridScale> &scales = gridScales();
    for (int i = 0; i < scales.size(); ++i)
        if (scales.at(i).major == major && scales.at(i).minor == minor)
            return i;
    return -1;
}

QList<int> TOvCalendarViewCtrl::eventPictures(int infoCode, int priority)
{
    QList<int> pictures;
    const QList<int> &levels = priorityLevels();
    for (int bit = 0; bit < MarkerPictureCount; ++bit)
        if (infoCode & (1 << bit))
            pictures.append(int(levels.size()) + bit);
    const int level = int(levels.indexOf(priority));
    if (level >= 0)
        pictures.append(level);
    return pictures;
}

TOvCalendarViewCtrl::TOvCalendarViewCtrl(QObject *parent)
    : TOvBaseTaskViewCtrl(parent), m_model(new TOvSchedulerModel(this)),
      m_resourceOrder(std::make_unique<TResourceOrderCheckListDataObject>())
{
    setObjectName(QStringLiteral("CalendarViewCtrl"));
    queryData().setTable(QStringLiteral("calendar_events"));
    queryData().setView(QStringLiteral("mv_calendar_events"));
    // Items without a calendar entry have nothing to show.
    queryData().hardWhereItems().setValue(QStringLiteral("calendar_entry"),
                                          QStringLiteral("mv_calendar_events.id is not null"));
    buildFieldList();
    userChanged();
    // The columns follow the resources.
    for (int code :
         {OvEventCode::ResourceCreated, OvEventCode::ResourceChanged, OvEventCode::ResourceDeleted})
        subscribe(code);

    using V = TOvSchedulerViewKind;
    const std::pair<int, V> views[] = {
        {CmdDayView, V::Day},   {CmdWeekView, V::Week},         {CmdMonthView, V::Month},
        {CmdYearView, V::Year}, {CmdTimeGridView, V::TimeGrid},
    };
    for (const auto &[code, kind] : views) {
        const V k = kind;
        registerCommand(
            code, [this, k](TOvCommandState &s) { actionViewUpdate(k, s); },
            [this, k] { actionViewExecute(k); });
    }
    registerCommand(
        CmdGotoToday, [this](TOvCommandState &s) { actionGotoTodayUpdate(s); },
        [this] { actionGotoTodayExecute(); });
    registerCommand(
        CmdGotoThisDay, [this](TOvCommandState &s) { actionGotoThisDayUpdate(s); },
        [this] { actionGotoThisDayExecute(); });
    registerCommand(
        CmdGotoDate, [this](TOvCommandState &s) { actionGotoDateUpdate(s); },
        [this] { actionGotoDateExecute(); });
    const QList<int> scales = TOvSchedulerView::timeScales();
    for (int i = 0; i < scales.size(); ++i) {
        const int minutes = scales.at(i);
        registerCommand(
            CmdTimeScale5 + i, [this, minutes](TOvCommandState &s) { actionTimeScaleUpdate(minutes, s); },
            [this, minutes] { actionTimeScaleExecute(minutes); });
    }
    registerCommand(
        CmdTimeGridScale, [this](TOvCommandState &s) { actionTimeGridScaleUpdate(s); }, [] {});
    registerCommand(
        CmdManageResources, [this](TOvCommandState &s) { actionManageResourcesUpdate(s); },
        [this] { actionManageResourcesExecute(); });
    registerCommand(
        CmdGroupByResources, [this](TOvCommandState &s) { actionGroupByResourcesUpdate(s); },
        [this] { actionGroupByResourcesExecute(); });
    registerCommand(
        CmdTimeScale, [this](TOvCommandState &s) { actionTimeScaleMenuUpdate(s); }, [] {});

    TCalendarViewCtrlHelper &helper = calendarHelper();
    helper.selectedEventIds = [this] {
        QList<qint64> ids;
        for (int row : selectedRows()) {
            const qint64 task = taskOfRow(row);
            if (task > 0 && !ids.contains(task))
                ids.append(task);
        }
        return ids;
    };
}

TOvCalendarViewCtrl::~TOvCalendarViewCtrl() = default;

void TOvCalendarViewCtrl::buildFieldList()
{
    TSQLQueryData &query = queryData();
    query.clearFields();
    for (const char *field :
         {"ID",          "ID_PATTERN", "E_TYPE",    "ACTUAL_START",     "ACTUAL_FINISH",   "\"START\"",
          "FINISH",      "OPTIONS",    "CAPTION",   "RECURRENCE_INDEX", "RECURRENCE_INFO", "ID_RESSOURCE",
          "ID_TASK",     "PRIORITY",   "INFO_CODE", "TASK_TYPE",        "IS_RECURRENCE",   "NAME",
          "TASK_NUMBER", "ID_PARENT",  "ID_STATUS", "COMPLETE"})
        query.setField(QString::fromLatin1(field), QStringLiteral("1"));
}

TOvSchedulerView *TOvCalendarViewCtrl::scheduler() const
{
    return m_view;
}

TOvDateNavigator *TOvCalendarViewCtrl::dateNavigator() const
{
    return m_navigator;
}

void TOvCalendarViewCtrl::attachScheduler(TOvSchedulerView *view)
{
    m_view = view;
    if (view) {
        view->setModel(m_model);
        // The first look: the week, a minutes ruler, the time grid in months and days, grouped
        // by resource with as many resources side by side as leave their days readable (one
        // per page hid all but the first column, the unassigned one, behind the scroll bar);
        // the first refresh pages to the user's own column.
        view->beginUpdate();
        view->setViewKind(TOvSchedulerViewKind::Week);
        view->setTimeGridUnits(TOvTimeGridUnit::Month, TOvTimeGridUnit::Day);
        view->setGrouping(TOvSchedulerGrouping::Resource);
        view->setResourcesPerPage(0);
        view->setFitResources(true);
        view->endUpdate();
        // The six priorities (none for Normal, so that most events keep the room of their
        // caption), then the markers of the info code.
        QList<QIcon> pictures;
        for (const char *name :
             {"arrow-down-double", "arrow-down", "", "flag-yellow", "flag-red", "emblem-important",
              "view-calendar-tasks", "view-task", "view-calendar-day", "view-task-child", "document-edit",
              "appointment-reminder", "mail-attachment", "view-refresh"})
            pictures.append(QIcon::fromTheme(QString::fromLatin1(name)));
        view->setPictures(pictures);
        connect(view, &TOvSchedulerView::eventMoved, this,
                [this](const TOvSchedulerEventChange &c) { writeBack(c); });
        connect(view, &TOvSchedulerView::eventResized, this,
                [this](const TOvSchedulerEventChange &c) { writeBack(c); });
        connect(view, &TOvSchedulerView::selectionChanged, this, [this] {
            focusedChanged();
            scheduleActionUpdate();
        });
        connect(view, &TOvSchedulerView::viewKindChanged, this, [this] { scheduleActionUpdate(); });
        connect(view, &TOvSchedulerView::eventDoubleClicked, this, [this](int, int) { doubleClick(); });
        connect(view, &TOvSchedulerView::emptyAreaDoubleClicked, this,
                [this](const QDateTime &, const QDateTime &, qint64) {
                    try {
                        actionNewTaskExecute();
                    } catch (const std::exception &error) {
                        reportError(error);
                    }
                });
        connect(view, &TOvSchedulerView::eventContextMenuRequested, this,
                [this](const TOvSchedulerHit &hit, const QPoint &pos) {
                    contextMenuAt(hit, pos, calendarHelper().popupMenu());
                });
        auto emptyMenu = [this](const TOvSchedulerHit &hit, const QPoint &pos) {
            contextMenuAt(hit, pos, m_emptyMenu ? m_emptyMenu.data() : calendarHelper().popupMenu());
        };
        connect(view, &TOvSchedulerView::emptyAreaContextMenuRequested, this, emptyMenu);
        connect(view, &TOvSchedulerView::timeRulerContextMenuRequested, this,
                [this](const TOvSchedulerHit &hit, const QPoint &pos) {
                    contextMenuAt(hit, pos, m_rulerMenu ? m_rulerMenu.data() : nullptr);
                });
    }
    TOvBaseTGViewCtrl::attachScheduler(view);
}

void TOvCalendarViewCtrl::setContextMenus(QMenu *emptyArea, QMenu *timeRuler)
{
    m_emptyMenu = emptyArea;
    m_rulerMenu = timeRuler;
}

void TOvCalendarViewCtrl::contextMenuAt(const TOvSchedulerHit &hit, const QPoint &globalPos, QMenu *menu)
{
    m_rememberedDate = hit.time;
    scheduleActionUpdate();
    if (menu)
        menu->popup(globalPos);
}

void TOvCalendarViewCtrl::setDateNavigator(TOvDateNavigator *navigator)
{
    m_navigator = navigator;
    if (m_view)
        m_view->setDateNavigator(navigator);
}

void TOvCalendarViewCtrl::setTimeGridScaleMenu(QMenu *menu)
{
    m_gridScaleMenu = menu;
    if (!menu)
        return;
    menu->clear();
    auto *group = new QActionGroup(menu);
    const QList<TGridScale> &scales = gridScales();
    for (int i = 0; i < scales.size(); ++i) {
        QAction *action = menu->addAction(QString::fromLatin1(scales.at(i).caption));
        action->setCheckable(true);
        action->setData(i);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { actionTimeGridScaleExecute(i); });
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const int current =
            m_view ? gridScaleIndex(m_view->timeGridMajorUnit(), m_view->timeGridMinorUnit()) : -1;
        for (QAction *action : menu->actions()) {
            action->setChecked(action->data().toInt() == current);
            action->setEnabled(m_view && m_view->viewKind() == TOvSchedulerViewKind::TimeGrid);
        }
    });
}

qint64 TOvCalendarViewCtrl::taskOfRow(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return -1;
    return m_model->event(row).userData.toLongLong();
}

QList<int> TOvCalendarViewCtrl::selectedRows() const
{
    QList<int> rows;
    if (!m_view)
        return rows;
    for (const TOvSchedulerView::TEventKey &key : m_view->selectedEvents())
        if (!rows.contains(key.row))
            rows.append(key.row);
    return rows;
}

// Query ---------------------------------------------------------------------------------------

void TOvCalendarViewCtrl::userChanged()
{
    // The base class asks this while it is being built, before the view is the calendar's.
    if (queryData().view().compare(QStringLiteral("mv_calendar_events"), Qt::CaseInsensitive) != 0) {
        TOvBaseTaskViewCtrl::userChanged();
        return;
    }
    queryData().hardWhereItems().setValue(QStringLiteral("TASK_VISIBILITY"), visibilityCondition());
}

void TOvCalendarViewCtrl::beginRefresh()
{
    m_inRefresh = true;
    if (m_view)
        m_view->beginUpdate();
    TOvBaseTaskViewCtrl::beginRefresh();
    if (m_resources)
        m_resources->disableControls();
}

void TOvCalendarViewCtrl::executeRefresh()
{
    userChanged();
    loadResources();
    TOvBaseTaskViewCtrl::executeRefresh();
    loadEvents();
}

void TOvCalendarViewCtrl::endRefresh()
{
    if (m_resources)
        m_resources->enableControls();
    try {
        TOvBaseTaskViewCtrl::endRefresh();
    } catch (...) {
        m_inRefresh = false;
        if (m_view)
            m_view->endUpdate();
        throw;
    }
    m_inRefresh = false;
    if (m_view)
        m_view->endUpdate();
}

void TOvCalendarViewCtrl::loadResources()
{
    QList<TOvSchedulerResource> resources;
    if (m_resources) {
        m_resources->close();
        m_resources->setSelectSQL(QString::fromLatin1(ResourcesSelect));
        m_resources->setParams({{QStringLiteral("id_user"), currentUserId()}});
        m_resources->open();
        const int count = m_resources->ensureRowCount();
        if (count > 0)
            m_resources->fetchUpTo(count - 1);
        for (int i = 0; i < count; ++i) {
            TOvSchedulerResource resource;
            resource.id = m_resources->value(i, QStringLiteral("ID")).toLongLong();
            resource.name = m_resources->value(i, QStringLiteral("NAME")).toString();
            resources.append(resource);
        }
    }
    // A refresh keeps the page of resources in view; the first one opens at the user's own.
    qint64 firstShown = currentUserId();
    if (m_view && m_resourcesLoaded) {
        const int first = m_view->firstResource();
        const QList<TOvSchedulerResource> &old = m_model->resources();
        firstShown = first >= 0 && first < old.size() ? old.at(first).id : -1;
    }
    m_model->setResources(resources);
    m_resourcesLoaded = true;
    if (m_view) {
        m_view->setResourceOrder({});
        const int index = m_model->resourceIndex(firstShown);
        if (index > 0)
            m_view->setFirstResource(index);
    }
}

void TOvCalendarViewCtrl::loadEvents()
{
    QList<TOvSchedulerEvent> events;
    m_items.clear();
    TOvQueryDataSet *set = dataSet();
    if (set && set->isOpen()) {
        // Reading to the end gives the count too; counting first would run the query twice.
        int count = 0;
        while (set->fetchUpTo(count))
            ++count;
        events.reserve(count);
        for (int i = 0; i < count; ++i) {
            auto v = [set, i](const char *field) { return set->value(i, QString::fromLatin1(field)); };
            const QDateTime start = v("START").toDateTime();
            if (!start.isValid())
                continue;
            TOvSchedulerEvent event;
            event.id = v("ID").toLongLong();
            event.start = start;
            event.finish = v("FINISH").toDateTime();
            if (!event.finish.isValid() || event.finish < start)
                event.finish = start;
            event.allDay = v("OPTIONS").toInt() == TOvTaskRecurrenceWriter::OptionsAllDay;
            event.caption = v("CAPTION").toString();
            try {
                event.resourceIds = TOvCalendarResourceIds::fromText(v("ID_RESSOURCE").toString());
            } catch (const TOvError &) {
                event.resourceIds = {TOvCalendarResourceIds::Unassigned};
            }
            if (event.resourceIds.isEmpty())
                event.resourceIds = {TOvCalendarResourceIds::Unassigned};
            const QVariant info = v("RECURRENCE_INFO");
            if (v("E_TYPE").toInt() != 0 && info.isValid() && !info.isNull()) {
                // A damaged record shows the event once.
                try {
                    event.recurrence = TOvCalendarRecurrence::fromText(info.toByteArray());
                    const QVariant first = v("ACTUAL_START");
                    event.seriesStart = first.isValid() && !first.isNull() ? first.toInt() : 0;
                } catch (const TOvError &) {
                    event.recurrence.reset();
                }
            }
            const qint64 task = v("ID_TASK").toLongLong();
            const int priority = v("PRIORITY").isNull() ? -1 : v("PRIORITY").toInt();
            event.pictures = eventPictures(v("INFO_CODE").toInt(), priority);
            event.userData = task;
            m_items.insert(task, TItemInfo{v("TASK_TYPE").toInt(), priority});
            events.append(event);
        }
    }
    // The selection is of rows that may be gone now.
    if (m_view)
        m_view->clearEventSelection();
    m_model->setEvents(events);
}

// Selection ----------------------------------------------------------------------------------

qint64 TOvCalendarViewCtrl::focusedID() const
{
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : taskOfRow(rows.first());
}

bool TOvCalendarViewCtrl::hasSelectedRows() const
{
    return !selectedRows().isEmpty();
}

bool TOvCalendarViewCtrl::isSelected(qint64 id) const
{
    for (int row : selectedRows())
        if (taskOfRow(row) == id)
            return true;
    return false;
}

void TOvCalendarViewCtrl::clearGridSelection()
{
    if (m_view)
        m_view->clearEventSelection();
}

void TOvCalendarViewCtrl::selectRecords(const QList<qint64> &ids)
{
    if (!m_view)
        return;
    m_view->clearEventSelection();
    for (qint64 id : ids) {
        for (int row = 0; row < m_model->rowCount(); ++row)
            if (taskOfRow(row) == id) {
                m_view->selectEvent(row);
                break;
            }
    }
}

int TOvCalendarViewCtrl::focusedItemType()
{
    const qint64 id = focusedID();
    return id > 0 && m_items.contains(id) ? m_items.value(id).taskType : -1;
}

int TOvCalendarViewCtrl::focusedPriority()
{
    const qint64 id = focusedID();
    return id > 0 && m_items.contains(id) ? m_items.value(id).priority : -1;
}

int TOvCalendarViewCtrl::editorItemType()
{
    const int type = focusedItemType();
    return type > 0 ? type : OvTaskType::Task;
}

void TOvCalendarViewCtrl::locate(qint64 id)
{
    if (!m_view || id <= 0)
        return;
    const QVariant entry = readScalar(QStringLiteral("select id from calendar_events where id_task=:id_task"),
                                      {{QStringLiteral("id_task"), id}});
    if (!entry.isValid() || entry.isNull())
        return;
    const int row = m_model->rowOfId(entry.toLongLong());
    if (row < 0)
        return;
    const bool bracket = !m_inRefresh;
    if (bracket)
        m_view->beginUpdate();
    const TOvSchedulerViewKind kind = m_view->viewKind();
    if (kind == TOvSchedulerViewKind::Day || kind == TOvSchedulerViewKind::Week ||
        kind == TOvSchedulerViewKind::Month) {
        const TOvSchedulerEvent &event = m_model->event(row);
        const QDate first = m_view->firstVisibleDate();
        const QDate last = m_view->lastVisibleDate();
        // A series is shown at the visible occurrence when there is one.
        if (!event.isRecurring() || event.start.date() > last)
            if (event.start.date() < first || event.start.date() > last)
                m_view->setDate(event.start.date());
    }
    m_view->clearEventSelection();
    if (bracket)
        m_view->endUpdate();
    int occurrence = -1;
    if (m_model->event(row).isRecurring()) {
        // The first occurrence in view.
        for (int index = 0; index < 1000; ++index) {
            if (!m_view->eventRects(row, index).isEmpty()) {
                occurrence = index;
                break;
            }
        }
    }
    m_view->selectEvent(row, occurrence);
}

void TOvCalendarViewCtrl::dragOver(QDragMoveEvent *event, const TOvHitInfo &hit)
{
    Q_UNUSED(hit);
    if (!event)
        return;
    // Trees (the task tree, the group panels) are not dropped on the calendar.
    QWidget *source = dragSourceWidget(event);
    if (source && source->inherits("TOvTreeList"))
        event->ignore();
    else
        event->accept();
}

QWidget *TOvCalendarViewCtrl::widgetControl() const
{
    return m_view;
}

// New items ----------------------------------------------------------------------------------

std::optional<TOvBaseTaskViewCtrl::TDatesForNew> TOvCalendarViewCtrl::datesForNew() const
{
    if (!m_view)
        return {};
    QDateTime start = m_view->selectionStart();
    QDateTime finish = m_view->selectionFinish();
    if (!start.isValid() || !finish.isValid())
        return {};
    // The week view has a time ruler here: a range of its time cells is timed, as in the day
    // view; its all-day area, the month and year views and a grid of days give whole days.
    bool allDay = false;
    switch (m_view->viewKind()) {
    case TOvSchedulerViewKind::Month:
    case TOvSchedulerViewKind::Year:
        allDay = true;
        break;
    case TOvSchedulerViewKind::TimeGrid:
        allDay = m_view->timeGridMinorUnit() != TOvTimeGridUnit::Hour;
        break;
    case TOvSchedulerViewKind::Day:
    case TOvSchedulerViewKind::Week:
        allDay = m_view->selectionIsAllDay();
        break;
    }
    if (allDay) {
        // Whole days up to the midnight after the last one, as the editor and the scheduler keep
        // an all-day range (the editor shows the day before that midnight as its last day).
        start = QDateTime(start.date(), QTime(0, 0));
        finish = QDateTime(finish.date(), QTime(0, 0));
        if (finish <= start)
            finish = start.addDays(1);
    }
    return TDatesForNew{start, finish, allDay};
}

qint64 TOvCalendarViewCtrl::resourceForNew() const
{
    if (!m_view)
        return -1;
    const qint64 id = m_view->selectedResourceId();
    return id > 0 ? id : -1;
}

// Commands -----------------------------------------------------------------------------------

void TOvCalendarViewCtrl::actionViewExecute(TOvSchedulerViewKind kind)
{
    if (m_view)
        m_view->setViewKind(kind);
    scheduleActionUpdate();
}

void TOvCalendarViewCtrl::actionViewUpdate(TOvSchedulerViewKind kind, TOvCommandState &state)
{
    state.enabled = m_view != nullptr;
    state.checked = m_view && m_view->viewKind() == kind;
}

void TOvCalendarViewCtrl::actionGotoTodayExecute()
{
    if (m_view)
        m_view->goToToday();
    m_rememberedDate = QDateTime();
    scheduleActionUpdate();
}

void TOvCalendarViewCtrl::actionGotoTodayUpdate(TOvCommandState &state)
{
    state.enabled = m_view != nullptr;
}

void TOvCalendarViewCtrl::actionGotoThisDayExecute()
{
    if (m_view && m_rememberedDate.isValid()) {
        m_view->beginUpdate();
        m_view->setViewKind(TOvSchedulerViewKind::Day);
        m_view->setDate(m_rememberedDate.date());
        m_view->endUpdate();
    }
    m_rememberedDate = QDateTime();
    scheduleActionUpdate();
}

void TOvCalendarViewCtrl::actionGotoThisDayUpdate(TOvCommandState &state)
{
    state.enabled = m_view && m_rememberedDate.isValid();
}

void TOvCalendarViewCtrl::actionGotoDateExecute()
{
    if (!m_view)
        return;
    QDate date = QDate::currentDate();
    if (m_navigator && !m_navigator->selection().isEmpty())
        date = m_navigator->selection().first();
    TOvSchedulerViewKind kind = m_view->viewKind();
    bool accepted = false;
    if (m_gotoDatePrompt) {
        accepted = m_gotoDatePrompt(date, kind);
    } else {
        TOvGotoDateDialog dialog(m_view->window());
        dialog.setDate(date);
        dialog.setViewKind(kind);
        accepted = dialog.exec() == QDialog::Accepted;
        date = dialog.date();
        kind = dialog.viewKind();
    }
    m_rememberedDate = QDateTime();
    if (accepted && date.isValid()) {
        m_view->beginUpdate();
        m_view->setViewKind(kind);
        m_view->setDate(date);
        m_view->endUpdate();
    }
    scheduleActionUpdate();
}

void TOvCalendarViewCtrl::actionGotoDateUpdate(TOvCommandState &state)
{
    state.enabled = m_view != nullptr;
}

void TOvCalendarViewCtrl::actionTimeScaleExecute(int minutes)
{
    if (!m_view)
        return;
    m_view->beginUpdate();
    m_view->setTimeScale(minutes);
    m_view->endUpdate();
    scheduleActionUpdate();
}

void TOvCalendarViewCtrl::actionTimeScaleUpdate(int minutes, TOvCommandState &state)
{
    state.enabled = m_view && m_view->viewKind() == TOvSchedulerViewKind::Day;
    state.checked = m_view && m_view->timeScale() == minutes;
}

void TOvCalendarViewCtrl::actionTimeScaleMenuUpdate(TOvCommandState &state)
{
    state.enabled = m_view && m_view->viewKind() == TOvSchedulerViewKind::Day;
    if (m_view)
        state.text = QStringLiteral("%1 min").arg(m_view->timeScale());
}

void TOvCalendarViewCtrl::actionTimeGridScaleExecute(int index)
{
    const QList<TGridScale> &scales = gridScales();
    if (!m_view || index < 0 || index >= scales.size())
        return;
    m_view->beginUpdate();
    m_view->setTimeGridUnits(scales.at(index).major, scales.at(index).minor);
    m_view->endUpdate();
    scheduleActionUpdate();
}

void TOvCalendarViewCtrl::actionTimeGridScaleUpdate(TOvCommandState &state)
{
    state.enabled = m_view && m_view->viewKind() == TOvSchedulerViewKind::TimeGrid;
    if (m_view) {
        const int index = gridScaleIndex(m_view->timeGridMajorUnit(), m_view->timeGridMinorUnit());
        if (index >= 0)
            state.text = QString::fromLatin1(gridScales().at(index).caption);
    }
}

void TOvCalendarViewCtrl::actionManageResourcesExecute()
{
    editResourceOrder();
}

void TOvCalendarViewCtrl::actionManageResourcesUpdate(TOvCommandState &state)
{
    state.enabled = queryRead() != nullptr;
}

void TOvCalendarViewCtrl::actionGroupByResourcesExecute()
{
    if (!m_view)
        return;
    m_view->setGrouping(m_view->grouping() == TOvSchedulerGrouping::None ? TOvSchedulerGrouping::Date
                                                                         : TOvSchedulerGrouping::None);
    scheduleActionUpdate();
}

void TOvCalendarViewCtrl::actionGroupByResourcesUpdate(TOvCommandState &state)
{
    state.enabled = true;
    state.checked = m_view && m_view->grouping() != TOvSchedulerGrouping::None;
}

// Resource order -----------------------------------------------------------------------------

void TOvCalendarViewCtrl::loadResourceOrder()
{
    m_resourceOrder->clear();
    TFbQuery *read = queryRead();
    if (!read)
        return;
    QList<TBaseCheckListDataObject::TItem> items;
    try {
        TFbQuery query(read->transaction());
        query.execute(
            QStringLiteral("select id,name,follow,visible from SP_CALENDAR_RESOURCES(:id_user, :is_check)"),
            {{QStringLiteral("id_user"), currentUserId()}, {QStringLiteral("is_check"), 0}});
        while (query.next())
            items.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toInt(),
                          query.value(3).toInt() == 1});
        query.close();
    } catch (const std::exception &error) {
        qCWarning(lcOvFramework) << "Reading the calendar resources:" << error.what();
        items.clear();
    }
    m_resourceOrder->setItems(items);
}

void TOvCalendarViewCtrl::saveResourceOrder()
{
    TFbQuery *write = spWrite();
    if (!write)
        return;
    TFbTransaction &transaction = write->transaction();
    const bool own = !transaction.isActive();
    if (own)
        transaction.start();
    try {
        TFbQuery query(transaction);
        query.execute(QStringLiteral("execute procedure SP_CALENDAR_RESOURCE_ORDER_W(:id_user, :res_list)"),
                      {{QStringLiteral("id_user"), currentUserId()},
                       {QStringLiteral("res_list"), m_resourceOrder->resourceListText()}});
        query.close();
        if (own)
            transaction.commit();
    } catch (...) {
        if (own)
            transaction.forceRollback();
        throw;
    }
    refresh();
}

void TOvCalendarViewCtrl::editResourceOrder()
{
    loadResourceOrder();
    bool accepted = false;
    if (m_resourceOrderEditor) {
        accepted = m_resourceOrderEditor(*m_resourceOrder);
    } else {
        TFrmBaseCheckList dialog(m_view ? m_view->window() : nullptr);
        dialog.setItems(m_resourceOrder->byPosition());
        if (dialog.exec() == QDialog::Accepted) {
            m_resourceOrder->applyDisplayOrder(dialog.items());
            accepted = true;
        }
    }
    if (accepted)
        saveResourceOrder();
    if (QAction *action = getAction(CmdManageResources))
        action->setToolTip(QStringLiteral("Manage calendar resources: %1").arg(m_resourceOrder->hint()));
    scheduleActionUpdate();
}

// Layout -------------------------------------------------------------------------------------

void TOvCalendarViewCtrl::saveLayout(QSettings &file)
{
    TOvBaseTaskViewCtrl::saveLayout(file);
    if (!m_view)
        return;
    file.beginGroup(sectionName());
    QStringList days;
    if (m_navigator)
        for (QDate d : m_navigator->selection())
            days.append(QString::number(dateToDayNumber(d)));
    file.setValue(QString::fromLatin1(KeySelection), days.join(QLatin1Char(',')));
    for (const TViewKey &key : ViewKeys)
        file.setValue(QString::fromLatin1(key.key), m_view->viewKind() == key.kind);
    file.setValue(QString::fromLatin1(KeyResourcesPerPage), m_view->resourcesPerPage());
    file.setValue(QString::fromLatin1(KeyTimeScale), m_view->timeScale());
    file.setValue(QString::fromLatin1(KeyGroupingKind), int(m_view->grouping()));
    file.setValue(QString::fromLatin1(KeyMajorUnit), int(m_view->timeGridMajorUnit()));
    file.setValue(QString::fromLatin1(KeyMinorUnit), int(m_view->timeGridMinorUnit()));
    file.endGroup();
}

void TOvCalendarViewCtrl::restoreLayout(QSettings &file)
{
    TOvBaseTaskViewCtrl::restoreLayout(file);
    if (!m_view)
        return;
    file.beginGroup(sectionName());
    m_view->beginUpdate();
    const QString days = file.value(QString::fromLatin1(KeySelection)).toString();
    if (m_navigator && !days.isEmpty()) {
        QList<QDate> dates;
        for (const QString &part : days.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 n = part.trimmed().toLongLong(&ok);
            if (ok && dayNumberToDate(n).isValid())
                dates.append(dayNumberToDate(n));
        }
        if (!dates.isEmpty())
            m_navigator->setSelection(*std::min_element(dates.begin(), dates.end()),
                                      *std::max_element(dates.begin(), dates.end()));
    }
    for (const TViewKey &key : ViewKeys)
        if (file.value(QString::fromLatin1(key.key)).toBool())
            m_view->setViewKind(key.kind);
    auto intValue = [&file](const char *key, int current) {
        bool ok = false;
        const int value = file.value(QString::fromLatin1(key), current).toInt(&ok);
        return ok ? value : current;
    };
    m_view->setResourcesPerPage(std::max(0, intValue(KeyResourcesPerPage, m_view->resourcesPerPage())));
    const int scale = intValue(KeyTimeScale, m_view->timeScale());
    if (TOvSchedulerView::timeScales().contains(scale))
        m_view->setTimeScale(scale);
    const int grouping = intValue(KeyGroupingKind, int(m_view->grouping()));
    if (grouping >= 0 && grouping <= int(TOvSchedulerGrouping::Date))
        m_view->setGrouping(TOvSchedulerGrouping(grouping));
    const int major = intValue(KeyMajorUnit, int(m_view->timeGridMajorUnit()));
    const int minor = intValue(KeyMinorUnit, int(m_view->timeGridMinorUnit()));
    if (major >= 0 && major <= int(TOvTimeGridUnit::Year) && minor >= 0 &&
        minor <= int(TOvTimeGridUnit::Year))
        m_view->setTimeGridUnits(TOvTimeGridUnit(major), TOvTimeGridUnit(minor));
    m_view->endUpdate();
    file.endGroup();
}

// Writing back -------------------------------------------------------------------------------

void TOvCalendarViewCtrl::putBack(const TOvSchedulerEventChange &change)
{
    if (change.row < 0 || change.row >= m_model->rowCount())
        return;
    TOvSchedulerEvent event = m_model->event(change.row);
    event.start = change.oldStart;
    event.finish = change.oldFinish;
    event.resourceIds = change.oldResourceIds;
    m_model->setEvent(change.row, event);
}

bool TOvCalendarViewCtrl::writeBack(const TOvSchedulerEventChange &change)
{
    if (m_writing || change.row < 0 || change.row >= m_model->rowCount())
        return false;
    Tdm_db *dm = dataModule();
    TFbQuery *write = queryWrite();
    if (!dm || !write)
        return false;
    const TOvSchedulerEvent event = m_model->event(change.row);
    const qint64 taskId = event.userData.toLongLong();
    if (taskId <= 0)
        return false;
    if (!checkRight("SP_CHECK_EDITABLE", taskId)) {
        putBack(change);
        dialogs().information(NoEditRightsText);
        return false;
    }
    m_writing = true;
    struct TReset
    {
        bool &flag;
        ~TReset() { flag = false; }
    } reset{m_writing};

    const bool recurring = event.isRecurring();
    const bool allDay = event.allDay;
    const QList<qint64> keptResources = change.newResourceIds.isEmpty()
                                            ? QList<qint64>{TOvCalendarResourceIds::Unassigned}
                                            : change.newResourceIds;
    QList<qint64> added = withoutUnassigned(change.newResourceIds);

    TFbTransaction &transaction = write->transaction();
    const bool own = !transaction.isActive();
    try {
        if (own)
            transaction.start();
        // The item as it was, before anything is written.
        struct TOld
        {
            QDateTime begin;
            QDateTime end;
            bool allDay = false;
            qint64 owner = 0;
            int draft = 0;
            qint64 number = 0;
        };
        std::optional<TOld> old;
        std::unique_ptr<TRecurrenceManager> rule;
        {
            TFbQuery read(transaction);
            read.execute(
                QStringLiteral("select T.name,T.begin_date,T.end_date,T.is_all_day_task,T.id_owner,"
                               "S.IS_DRAFT_MODE,T.task_number,T.recurrence from tasks T left join statuses "
                               "S on S.id = T.id_status where T.id=:id"),
                {{QStringLiteral("id"), taskId}});
            if (read.next()) {
                old =
                    TOld{read.value(1).toDateTime(), read.value(2).toDateTime(), read.value(3).toInt() == 1,
                         read.value(4).toLongLong(), read.value(5).toInt(),      read.value(6).toLongLong()};
                const QByteArray stored = read.value(7).toByteArray();
                if (recurring && !stored.isEmpty()) {
                    rule = std::make_unique<TRecurrenceManager>();
                    rule->loadFromBytes(stored);
                } else if (recurring) {
                    // An item without its rule keeps the series the calendar shows, rather than
                    // losing it to a plain entry on the first drag.
                    rule = std::make_unique<TRecurrenceManager>();
                    const int first =
                        event.seriesStart > 0 ? event.seriesStart : int(dateToDayNumber(event.start.date()));
                    if (!OvSchedulerOccurrences::toManager(*event.recurrence, first, *rule))
                        rule.reset();
                }
            }
            read.close();
        }
        // An item deleted meanwhile leaves nothing to write.
        if (!old) {
            if (own)
                transaction.rollback();
            return false;
        }
        TFbQuery query(transaction);
        // The item's dates (a series keeps those of its item).
        if (!recurring) {
            query.execute(QStringLiteral(
                              "update tasks set begin_date=:b, end_date=:e, is_all_day_task=:a where id=:id"),
                          {{QStringLiteral("b"), change.newStart},
                           {QStringLiteral("e"), change.newFinish},
                           {QStringLiteral("a"), allDay ? 1 : 0},
                           {QStringLiteral("id"), taskId}});
            query.close();
        }

        // Assignments follow the resource columns.
        TOvResourceNames affected;
        TOvResourceNames assigned;
        TOvResourceNames unassigned;
        {
            TFbQuery current(transaction);
            current.execute(
                QStringLiteral("select A.id_resource,R.name from assignments A left join resources R on "
                               "A.id_resource=R.id where id_task=:id_task and id_resource>1"),
                {{QStringLiteral("id_task"), taskId}});
            QList<std::pair<qint64, QString>> rows;
            while (current.next())
                rows.append({current.value(0).toLongLong(), current.value(1).toString()});
            current.close();
            for (const auto &[id, name] : rows) {
                affected.insert(id, name);
                if (!added.contains(id)) {
                    query.execute(
                        QStringLiteral("delete from assignments where id_task=:t and id_resource=:r"),
                        {{QStringLiteral("t"), taskId}, {QStringLiteral("r"), id}});
                    query.close();
                    unassigned.insert(id, name);
                } else {
                    added.removeAll(id);
                }
            }
        }
        for (qint64 id : added) {
            query.execute(QStringLiteral("insert into assignments (id_task,id_resource) values (:t,:r)"),
                          {{QStringLiteral("t"), taskId}, {QStringLiteral("r"), id}});
            query.close();
            const QString name = m_model->resourceName(id);
            assigned.insert(id, name);
            affected.insert(id, name);
        }

        // The change log and the notification.
        QStringList logStatements;
        if (TNotifyLogCtrl *log = changeLog(); log && old) {
            log->clearChanges();
            if (old->owner > 0 && !affected.contains(old->owner))
                affected.insert(old->owner, m_model->resourceName(old->owner));
            if (!recurring) {
                log->compareBeginDate(TOvLogDate::from(true, old->begin, !old->allDay),
                                      TOvLogDate::from(true, change.newStart, !allDay));
                log->compareEndDate(TOvLogDate::from(true, old->end, !old->allDay),
                                    TOvLogDate::from(true, change.newFinish, !allDay));
            }
            log->addAssigned(assigned);
            log->addUnassigned(unassigned);
            const QString description = log->appendChangeLogRows(taskId, logStatements);
            log->writeEvent(logStatements, TNotifyLogCtrl::eventName(old->number, event.caption), -1,
                            old->draft, {}, taskId, affected, description);
        }
        for (const QString &statement : logStatements) {
            query.execute(statement);
            query.close();
        }

        TOvTaskRecurrenceWriter::writeCalendarEvent(transaction, taskId, event.id, rule.get(), keptResources,
                                                    allDay, change.newFinish, change.newStart, event.caption);
        if (own)
            transaction.commit();
    } catch (const std::exception &error) {
        // The database module has logged it (and told of a lock conflict); the event stays where
        // the user left it until the next refresh.
        if (own)
            transaction.forceRollback();
        qCWarning(lcOvFramework) << "Writing a moved event:" << error.what();
        return false;
    }
    postEvents({{OvEventCode::TaskDatesChanged, taskId}, {OvEventCode::TaskChanged, taskId}});
    return true;
}
