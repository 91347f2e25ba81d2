#pragma once

#include "widgets/scheduler/OvSchedulerEvent.h"
#include "widgets/scheduler/OvSchedulerTypes.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QTime>

#include <optional>
#include <vector>

class TOvSchedulerModel;
class TOvDateNavigator;

// The scheduler: day, week, month, year and time-grid views over a TOvSchedulerModel, with
// resource columns, a time-range selection, and moving and resizing of events with the mouse.
// Moves and resizes are applied to the model and reported; an owner that refuses one puts the
// reported old values back.
class TOvSchedulerView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Selected event occurrence.
    struct TEventKey
    {
        int row = -1;
        int occurrenceIndex = -1;
        bool operator==(const TEventKey &) const = default;
    };

    explicit TOvSchedulerView(QWidget *parent = nullptr);
    ~TOvSchedulerView() override;

    void setModel(TOvSchedulerModel *model);
    TOvSchedulerModel *model() const { return m_model; }

    // Repaints and relayouts wait until the outermost endUpdate.
    void beginUpdate();
    void endUpdate();

    TOvSchedulerViewKind viewKind() const { return m_kind; }
    void setViewKind(TOvSchedulerViewKind kind);

    // The day the view shows (the first of the day view, a day of the week, month or year).
    QDate date() const { return m_date; }
    void setDate(QDate date);
    void goToToday();
    // Shows the days of a navigator selection: a few days in the day view, a whole week in the
    // week view, more in the month view; in the year and time-grid views the first day.
    void showDates(const QList<QDate> &dates);
    // The day view's number of days (1..14) and the month view's number of weeks (1..12).
    int dayCount() const { return m_dayCount; }
    void setDayCount(int days);
    int weekCount() const { return m_weekCount; }
    void setWeekCount(int weeks);
    // The first and last day in view.
    QDate firstVisibleDate() const;
    QDate lastVisibleDate() const;

    // Minutes per row of the day and week views: 5, 6, 10, 15, 30 or 60.
    int timeScale() const { return m_timeScale; }
    void setTimeScale(int minutes);
    static QList<int> timeScales() { return {5, 6, 10, 15, 30, 60}; }

    TOvTimeGridUnit timeGridMajorUnit() const { return m_majorUnit; }
    TOvTimeGridUnit timeGridMinorUnit() const { return m_minorUnit; }
    void setTimeGridUnits(TOvTimeGridUnit major, TOvTimeGridUnit minor);

    TOvSchedulerGrouping grouping() const { return m_grouping; }
    void setGrouping(TOvSchedulerGrouping grouping);
    // Resources shown at once; 0 shows every resource side by side. Others are paged with the
    // horizontal scroll bar.
    int resourcesPerPage() const { return m_resourcesPerPage; }
    void setResourcesPerPage(int count);
    // With 0 resources per page: page through the resources when showing them all would make a
    // day narrower than its text needs (off: every resource is shown, however narrow).
    bool fitsResources() const { return m_fitResources; }
    void setFitResources(bool fit);
    int firstResource() const { return m_firstResource; }
    void setFirstResource(int index);
    // The ids of the resources shown, in this order; empty shows the model's resources in its order.
    void setResourceOrder(const QList<qint64> &ids);
    QList<qint64> resourceOrder() const { return m_resourceOrder; }
    // The resources in view (after order and paging).
    QList<qint64> visibleResourceIds() const;

    void setWorkingHours(QTime start, QTime finish);
    QTime workStart() const { return m_workStart; }
    QTime workFinish() const { return m_workFinish; }
    // The pictures that events name by index.
    void setPictures(const QList<QIcon> &pictures);

    // The time range selection: start, finish and its column's resource (-1 without grouping).
    QDateTime selectionStart() const;
    QDateTime selectionFinish() const;
    qint64 selectedResourceId() const;
    // Whether the selection is of whole days (the all-day area, month and year views, a time
    // grid of days or longer units).
    bool selectionIsAllDay() const;
    // Selects the cells from start up to finish (exclusive) in the resource's column.
    void setSelection(const QDateTime &start, const QDateTime &finish, qint64 resourceId = -1);

    const QList<TEventKey> &selectedEvents() const { return m_selectedEvents; }
    void clearEventSelection();
    // Selects an occurrence and brings it into view.
    void selectEvent(int row, int occurrenceIndex = -1);

    TOvSchedulerHit hitTest(const QPoint &viewportPos);
    // The viewport rectangles of an occurrence (several when it runs over days or columns).
    QList<QRect> eventRects(int row, int occurrenceIndex = -1);

    // Every occurrence in view, by start.
    TOvSchedulerTable visibleEventsTable();

    // Connects a navigator both ways: its selection drives the view, the view's range shows in it.
    void setDateNavigator(TOvDateNavigator *navigator);

signals:
    void selectionChanged();
    void eventDoubleClicked(int row, int occurrenceIndex);
    void emptyAreaDoubleClicked(const QDateTime &start, const QDateTime &finish, qint64 resourceId);
    void eventMoved(const TOvSchedulerEventChange &change);
    void eventResized(const TOvSchedulerEventChange &change);
    void eventContextMenuRequested(const TOvSchedulerHit &hit, const QPoint &globalPos);
    void emptyAreaContextMenuRequested(const TOvSchedulerHit &hit, const QPoint &globalPos);
    void timeRulerContextMenuRequested(const TOvSchedulerHit &hit, const QPoint &globalPos);
    void visibleRangeChanged(QDate first, QDate last);
    void viewKindChanged(TOvSchedulerViewKind kind);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A column of the day, week and month views: a day (of the week for the month view) and a
    // resource position in the shown list (-1 without grouping).
    struct TColumn
    {
        QDate date;
        int resource = -1;
        int x = 0;
        int width = 0;
    };
    // A row of the year view (a month and resource) or of the time grid (a resource).
    struct TBand
    {
        int month = 0;
        int resource = -1;
        int y = 0;
        int height = 0;
    };
    // One drawn piece of an occurrence, in content coordinates (the time views' body scrolls).
    struct TItem
    {
        int row = -1;
        int occurrenceIndex = -1;
        QRect rect;
        bool inBody = false; // scrolls with the time views' body
        bool openStart = false;
        bool openFinish = false;
        QDateTime start;
        QDateTime finish;
        int resource = -1;
    };
    struct TDrag
    {
        enum TMode
        {
            None,
            Select,
            Pending, // pressed on an event, not moved far enough yet
            Move,
            Resize
        };
        TMode mode = None;
        TOvSchedulerHit::TEdge edge = TOvSchedulerHit::NoEdge;
        QPoint pressPos;
        TOvSchedulerHit pressHit;
        int row = -1;
        int occurrenceIndex = -1;
        QDateTime occStart;
        QDateTime occFinish;
        int sourceResource = -1;
        QDateTime newStart;
        QDateTime newFinish;
        int targetResource = -1;
    };
    // A cell of the selection: its start and resource position.
    struct TCell
    {
        QDateTime start;
        int resource = -1;
        bool allDay = false;
    };

    // A day of the month view with events that did not fit: a click on its mark opens the day.
    struct TMoreMark
    {
        QRect rect; // beside the day's number
        int count = 0;
        QDate date;
    };
    QString moreText(const TMoreMark &mark) const;
    const TMoreMark *moreMarkAt(const QPoint &viewportPos) const;

    bool isTimeView() const
    {
        return m_kind == TOvSchedulerViewKind::Day || m_kind == TOvSchedulerViewKind::Week;
    }
    bool grouped() const { return m_grouping != TOvSchedulerGrouping::None && !m_shown.isEmpty(); }
    QList<QDate> days() const;
    qint64 resourceIdAt(int position) const;
    int positionOfResource(qint64 id) const;
    bool eventInResource(const TOvSchedulerEvent &event, int position) const;
    bool inAllDayArea(const TOvSchedulerEvent &event, const QDateTime &start, const QDateTime &finish) const;

    void invalidate();
    void ensureLayout();
    void layoutTimeView();
    void layoutMonthView();
    void layoutYearView();
    void layoutTimeGrid();
    void collectOccurrences(QDate from, QDate to);
    void updateScrollBars();
    void emitRangeIfChanged();
    // Resources shown at once, 0 for all of them.
    int pageSize() const;
    int minimumDayWidth() const;
    // The time views open at the working hours, or earlier where the first event starts.
    void scrollToFirstHours();
    // The time grid scrolls until the view's date is in sight, the year view to its month.
    void revealGridDate();
    void revealYearMonth();

    int rowHeight() const;
    int headerRowHeight() const;
    int barHeight() const;
    int bodyTop() const { return m_headerHeight + m_allDayHeight; }
    int slotCount() const { return 24 * 60 / m_timeScale; }

    // Time-grid units.
    QDateTime unitStart(const QDateTime &time, TOvTimeGridUnit unit) const;
    QDateTime addUnits(const QDateTime &time, TOvTimeGridUnit unit, qint64 count) const;
    QDateTime gridOrigin() const;
    int gridCellWidth() const;
    QString unitLabel(const QDateTime &time, TOvTimeGridUnit unit, bool major) const;

    // Cell geometry.
    std::optional<TCell> cellAt(const QPoint &viewportPos, bool clampToBody) const;
    QDateTime cellEnd(const TCell &cell) const;
    QList<QRect> rangeRects(const QDateTime &start, const QDateTime &finish, int resource, bool allDay) const;
    int columnIndex(QDate date, int resource) const;
    int timeToY(const QTime &time) const;
    QRect itemViewportRect(const TItem &item) const;
    const TItem *itemAt(const QPoint &viewportPos, TOvSchedulerHit::TEdge *edge) const;

    void setCursorCell(const TCell &cell, bool extend);
    void moveCursor(int dx, int dy, bool extend);
    void ensureCellVisible(const TCell &cell);
    void stepPeriod(int direction);
    void selectNextEvent(int direction);
    void applyDrag();
    void updateDragTarget(const QPoint &pos);

    void paintTimeView(QPainter &p, const QRect &exposed);
    void paintMonthView(QPainter &p, const QRect &exposed);
    void paintYearView(QPainter &p, const QRect &exposed);
    void paintTimeGrid(QPainter &p, const QRect &exposed);
    void paintItems(QPainter &p, const QRect &exposed, bool body);
    void paintItem(QPainter &p, const TItem &item, const QRect &rect);
    void paintSelection(QPainter &p, bool body);
    void paintDragPreview(QPainter &p, bool body);
    void paintHeaderCell(QPainter &p, const QRect &rect, const QString &text, bool today, bool bold = false);
    QColor eventColor(const TOvSchedulerEvent &event) const;
    QColor resourceColor(int position) const;
    QColor nonWorkColor() const;

    QPointer<TOvSchedulerModel> m_model;
    QPointer<TOvDateNavigator> m_navigator;
    TOvSchedulerViewKind m_kind = TOvSchedulerViewKind::Week;
    TOvSchedulerGrouping m_grouping = TOvSchedulerGrouping::None;
    QDate m_date;
    int m_dayCount = 1;
    int m_weekCount = 0; // 0: the weeks of the date's month
    int m_timeScale = 30;
    TOvTimeGridUnit m_majorUnit = TOvTimeGridUnit::Month;
    TOvTimeGridUnit m_minorUnit = TOvTimeGridUnit::Day;
    int m_resourcesPerPage = 0;
    bool m_fitResources = false;
    int m_pageSize = 0;      // resources per page in effect, 0 for all
    int m_resourceTotal = 0; // resources before paging
    int m_pageFirst = 0;     // the first resource in view while paging
    int m_firstResource = 0;
    QList<qint64> m_resourceOrder;
    QTime m_workStart{8, 0};
    QTime m_workFinish{17, 0};
    QList<QIcon> m_pictures;
    int m_updateDepth = 0;
    bool m_pendingUpdate = false;

    // Layout, valid while !m_dirty.
    bool m_dirty = true;
    bool m_inLayout = false;
    bool m_relayout = false;
    QList<int> m_shown;                          // resource positions in the model, in view order
    QList<TOvSchedulerOccurrence> m_occurrences; // of the range in view
    QDate m_rangeFirst;
    QDate m_rangeLast;
    QDate m_emittedFirst;
    QDate m_emittedLast;
    std::vector<TColumn> m_columns;
    std::vector<TBand> m_bands;
    std::vector<TItem> m_items;
    int m_rulerWidth = 0;
    int m_yearMonthWidth = 0; // the month names' column of the year view
    int m_headerHeight = 0;
    int m_allDayHeight = 0;
    int m_rowHeight = 0;
    int m_weekRowHeight = 0;      // month view
    QList<QDate> m_weekStarts;    // month view
    QList<TMoreMark> m_moreMarks; // month view cells with hidden events

    // The text of a drawn piece, kept until the next layout.
    struct TTextKey
    {
        int row = -1;
        int occurrenceIndex = -1;
        int width = 0;
        int height = 0;
        bool inBody = false;
        bool operator==(const TTextKey &) const = default;
        friend size_t qHash(const TTextKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.row, k.occurrenceIndex, k.width, k.height, k.inBody);
        }
    };
    struct TText
    {
        QStringList lines;
        QString when;
        bool oneLine = false;
    };
    QHash<TTextKey, TText> m_textCache;
    QIcon m_seriesIcon;

    TCell m_anchor;
    TCell m_cursor;
    QList<TEventKey> m_selectedEvents;
    TDrag m_drag;
    bool m_syncingNavigator = false;
    bool m_firstHoursPending = true;
    bool m_firstHoursWithoutEvents = false;
    int m_firstHoursValue = -1;
    bool m_gridDatePending = false;
    int m_topMinutesPending = -1; // the time to keep at the top after a change of scale
    bool m_yearMonthPending = true;
};
