#include "widgets/scheduler/OvSchedulerView.h"

#include "widgets/scheduler/OvDateNavigator.h"
#include "widgets/scheduler/OvSchedulerLayout.h"
#include "widgets/scheduler/OvSchedulerModel.h"
#include "widgets/scheduler/OvSchedulerOccurrences.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 DaySecs = 86400;

QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The last day an event covers: a finish at midnight ends the day before.
QDate lastDayOf(const QDateTime &start, const QDateTime &finish)
{
    if (finish <= start)
        return start.date();
    if (finish.time() == QTime(0, 0))
        return finish.date().addDays(-1);
    return finish.date();
}

QDate weekStartOf(QDate date)
{
    const int first = int(QLocale().firstDayOfWeek());
    return date.addDays(-((date.dayOfWeek() - first + 7) % 7));
}

// A day's label in the month view: the month's name beside its first day.
QString monthDayLabel(QDate d)
{
    return d.day() == 1 ? QLocale().toString(d, QStringLiteral("d MMM")) : QString::number(d.day());
}

// Hours and minutes in the locale's order, without seconds.
QString timeText(const QTime &time)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QStringLiteral(":ss")).remove(QStringLiteral(".ss"));
    return locale.toString(time, format);
}

// Elided text, or the first letters cut off when only the ellipsis would be left.
QString fitText(const QFontMetrics &fm, const QString &text, int width)
{
    const QString elided = fm.elidedText(text, Qt::ElideRight, width);
    if (elided.size() <= 1 && !text.isEmpty())
        return text;
    return elided;
}

// A caption broken into lines at blanks, at most maxLines of them: a word wider than the line
// and the last line of a longer text end in an ellipsis, or are cut off at the edge where a lane
// is too narrow for an ellipsis to leave any letters (never a word broken onto the next line).
QStringList wrapLines(const QFontMetrics &fm, const QString &text, int width, int maxLines, bool elide)
{
    QStringList lines;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString line;
    qsizetype next = 0;
    for (; next < words.size() && lines.size() < maxLines; ++next) {
        const QString candidate = line.isEmpty() ? words[next] : line + QLatin1Char(' ') + words[next];
        if (line.isEmpty() || fm.horizontalAdvance(candidate) <= width) {
            line = candidate;
            continue;
        }
        lines << line;
        line = words[next];
    }
    if (!line.isEmpty()) {
        if (lines.size() < maxLines)
            lines << line;
        else
            --next; // the word that began the line left out
    }
    if (next < words.size() && !lines.isEmpty())
        lines.last() += QLatin1Char(' ') + words.mid(next).join(QLatin1Char(' '));
    if (elide) {
        for (QString &l : lines)
            l = fm.elidedText(l, Qt::ElideRight, width);
    }
    return lines;
}

const QList<QColor> &hues()
{
    static const QList<QColor> list{QColor(0x3d, 0xae, 0xe9), QColor(0x27, 0xae, 0x60),
                                    QColor(0xf6, 0x74, 0x00), QColor(0x9b, 0x59, 0xb6),
                                    QColor(0xda, 0x44, 0x53), QColor(0x16, 0xa0, 0x85),
                                    QColor(0xfd, 0xbc, 0x4b), QColor(0x7f, 0x8c, 0x8d)};
    return list;
}

} // namespace

TOvSchedulerView::TOvSchedulerView(QWidget *parent)
    : QAbstractScrollArea(parent), m_date(QDate::currentDate())
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::StyledPanel);
    m_anchor = m_cursor = {QDateTime(m_date, m_workStart), -1, false};
    verticalScrollBar()->setSingleStep(20);
}

TOvSchedulerView::~TOvSchedulerView() = default;

void TOvSchedulerView::setModel(TOvSchedulerModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_selectedEvents.clear();
    if (m_model) {
        const auto changed = [this] { invalidate(); };
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
            m_selectedEvents.clear();
            m_drag = {};
            // The events came after the view opened on an empty model, and nobody scrolled since.
            if (m_firstHoursWithoutEvents && verticalScrollBar()->value() == m_firstHoursValue)
                m_firstHoursPending = true;
            invalidate();
        });
        connect(m_model, &QAbstractItemModel::dataChanged, this, changed);
        connect(m_model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
            m_selectedEvents.clear();
            m_drag = {};
            invalidate();
        });
        connect(m_model, &TOvSchedulerModel::resourcesChanged, this, changed);
    }
    invalidate();
}

void TOvSchedulerView::beginUpdate()
{
    ++m_updateDepth;
}

void TOvSchedulerView::endUpdate()
{
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_pendingUpdate) {
        m_pendingUpdate = false;
        invalidate();
    }
}

void TOvSchedulerView::invalidate()
{
    m_dirty = true;
    if (m_updateDepth > 0) {
        m_pendingUpdate = true;
        return;
    }
    // Lay out now so that scroll bars, hit tests and the range signal follow at once.
    ensureLayout();
    viewport()->update();
}

// ---- properties -------------------------------------------------------------------------------

void TOvSchedulerView::setViewKind(TOvSchedulerViewKind kind)
{
    if (m_kind == kind)
        return;
    const bool wasTimeView = isTimeView();
    m_kind = kind;
    m_drag = {};
    if (isTimeView() && !wasTimeView)
        m_firstHoursPending = true;
    if (kind == TOvSchedulerViewKind::TimeGrid)
        m_gridDatePending = true;
    if (kind == TOvSchedulerViewKind::Year)
        m_yearMonthPending = true;
    const bool allDay = !isTimeView() || m_anchor.allDay;
    m_anchor.allDay = m_cursor.allDay = allDay && isTimeView();
    if (!isTimeView()) {
        m_anchor.start.setTime(QTime(0, 0));
        m_cursor.start.setTime(QTime(0, 0));
    }
    // The time grid's scrolling starts again; the page of resources is kept.
    const int firstResource = m_firstResource;
    horizontalScrollBar()->setValue(0);
    m_firstResource = firstResource;
    invalidate();
    emit viewKindChanged(kind);
    emit selectionChanged();
}

void TOvSchedulerView::setDate(QDate date)
{
    if (!date.isValid())
        return;
    date = std::clamp(date, QDate(1900, 1, 1), QDate(9999, 12, 31));
    m_date = date;
    if (m_kind == TOvSchedulerViewKind::TimeGrid) {
        m_gridDatePending = true;
        horizontalScrollBar()->setValue(0);
    }
    if (m_kind == TOvSchedulerViewKind::Year)
        m_yearMonthPending = true;
    invalidate();
}

void TOvSchedulerView::revealYearMonth()
{
    m_yearMonthPending = false;
    if (m_kind != TOvSchedulerViewKind::Year)
        return;
    QScrollBar *v = verticalScrollBar();
    const int page = viewport()->height() - m_headerHeight;
    int top = -1, bottom = -1;
    for (const TBand &band : m_bands) {
        if (band.month != m_date.month())
            continue;
        if (top < 0)
            top = band.y - m_headerHeight;
        bottom = band.y + band.height - m_headerHeight;
    }
    if (top < 0)
        return;
    if (top < v->value())
        v->setValue(top);
    else if (bottom > v->value() + page)
        v->setValue(std::min(top, bottom - page));
}

void TOvSchedulerView::revealGridDate()
{
    m_gridDatePending = false;
    if (m_kind != TOvSchedulerViewKind::TimeGrid || m_date <= m_rangeLast)
        return;
    // The grid starts at the major unit; scroll on until the day is in view.
    QScrollBar *h = horizontalScrollBar();
    const QDateTime target(m_date, QTime(0, 0));
    const QDateTime anchor = unitStart(unitStart(target, m_majorUnit), m_minorUnit);
    QDateTime t = anchor;
    int units = 0;
    while (units < h->maximum() && addUnits(t, m_minorUnit, 1) <= target) {
        t = addUnits(t, m_minorUnit, 1);
        ++units;
    }
    h->setValue(std::max(0, units - 1));
}

void TOvSchedulerView::scrollToFirstHours()
{
    m_firstHoursPending = false;
    if (!isTimeView() || m_rowHeight <= 0)
        return;
    QTime first = m_workStart;
    bool anyEvent = false;
    for (const TItem &item : m_items) {
        if (!item.inBody)
            continue;
        anyEvent = true;
        const QDateTime pieceStart = std::max(item.start, QDateTime(item.start.date(), QTime(0, 0)));
        if (!item.openStart && pieceStart.time() < first)
            first = pieceStart.time();
    }
    m_firstHoursWithoutEvents = !anyEvent;
    verticalScrollBar()->setValue(timeToY(QTime(first.hour(), 0)));
    m_firstHoursValue = verticalScrollBar()->value();
}

void TOvSchedulerView::goToToday()
{
    const QDate today = QDate::currentDate();
    setDate(today);
    const QTime time = isTimeView() ? m_workStart : QTime(0, 0);
    setSelection(QDateTime(today, time),
                 QDateTime(today, time).addSecs(isTimeView() ? m_timeScale * 60 : DaySecs),
                 selectedResourceId());
}

void TOvSchedulerView::showDates(const QList<QDate> &dates)
{
    if (dates.isEmpty())
        return;
    const QDate first = *std::min_element(dates.begin(), dates.end());
    const QDate last = *std::max_element(dates.begin(), dates.end());
    const int span = int(first.daysTo(last)) + 1;
    beginUpdate();
    if (m_kind == TOvSchedulerViewKind::Year || m_kind == TOvSchedulerViewKind::TimeGrid) {
        setDate(first);
    } else if (span == 7 && weekStartOf(first) == first) {
        setViewKind(TOvSchedulerViewKind::Week);
        setDate(first);
    } else if (span > 14) {
        setViewKind(TOvSchedulerViewKind::Month);
        setWeekCount(int(weekStartOf(first).daysTo(last)) / 7 + 1);
        setDate(first);
    } else if (span == 1 && m_kind != TOvSchedulerViewKind::Day) {
        if (m_kind == TOvSchedulerViewKind::Month)
            m_weekCount = 0;
        setDate(first);
    } else {
        setViewKind(TOvSchedulerViewKind::Day);
        setDayCount(span);
        setDate(first);
    }
    const QTime time = isTimeView() ? m_workStart : QTime(0, 0);
    m_anchor = {QDateTime(first, time), m_cursor.resource, !isTimeView()};
    m_cursor = m_anchor;
    if (!isTimeView())
        m_cursor.start = QDateTime(last, time);
    endUpdate();
    emit selectionChanged();
}

void TOvSchedulerView::setDayCount(int days)
{
    m_dayCount = std::clamp(days, 1, 14);
    invalidate();
}

void TOvSchedulerView::setWeekCount(int weeks)
{
    m_weekCount = std::clamp(weeks, 0, 12);
    invalidate();
}

QDate TOvSchedulerView::firstVisibleDate() const
{
    const_cast<TOvSchedulerView *>(this)->ensureLayout();
    return m_rangeFirst;
}

QDate TOvSchedulerView::lastVisibleDate() const
{
    const_cast<TOvSchedulerView *>(this)->ensureLayout();
    return m_rangeLast;
}

void TOvSchedulerView::setTimeScale(int minutes)
{
    if (!timeScales().contains(minutes) || minutes == m_timeScale)
        return;
    // Keep the time at the top of the body where it was; inside an update bracket the scroll
    // bar still has the old scale's range, so the place is taken once the layout is new.
    if (m_topMinutesPending < 0) {
        const int oldRow = m_rowHeight > 0 ? verticalScrollBar()->value() / m_rowHeight : 0;
        m_topMinutesPending = oldRow * m_timeScale;
    }
    m_timeScale = minutes;
    invalidate();
}

void TOvSchedulerView::setTimeGridUnits(TOvTimeGridUnit major, TOvTimeGridUnit minor)
{
    if (int(minor) > int(major))
        std::swap(major, minor);
    m_majorUnit = major;
    m_minorUnit = minor;
    horizontalScrollBar()->setValue(0);
    invalidate();
}

void TOvSchedulerView::setGrouping(TOvSchedulerGrouping grouping)
{
    m_grouping = grouping;
    invalidate();
}

void TOvSchedulerView::setResourcesPerPage(int count)
{
    m_resourcesPerPage = std::max(0, count);
    invalidate();
}

void TOvSchedulerView::setFitResources(bool fit)
{
    m_fitResources = fit;
    invalidate();
}

int TOvSchedulerView::minimumDayWidth() const
{
    // Room for a short caption or "Wed 30".
    return 13 * fontMetrics().averageCharWidth();
}

int TOvSchedulerView::pageSize() const
{
    if (m_grouping == TOvSchedulerGrouping::None || m_kind == TOvSchedulerViewKind::TimeGrid)
        return 0;
    if (m_resourcesPerPage > 0)
        return m_resourcesPerPage;
    if (!m_fitResources || m_kind == TOvSchedulerViewKind::Year)
        return 0;
    const int days = m_kind == TOvSchedulerViewKind::Day ? m_dayCount : 7;
    const int ruler = isTimeView() ? fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 16 : 0;
    const int width = viewport()->width() - ruler;
    return std::max(1, width / std::max(1, days * minimumDayWidth()));
}

void TOvSchedulerView::setFirstResource(int index)
{
    m_firstResource = std::max(0, index);
    invalidate();
}

void TOvSchedulerView::setResourceOrder(const QList<qint64> &ids)
{
    m_resourceOrder = ids;
    m_firstResource = 0;
    invalidate();
}

QList<qint64> TOvSchedulerView::visibleResourceIds() const
{
    const_cast<TOvSchedulerView *>(this)->ensureLayout();
    QList<qint64> ids;
    if (!grouped())
        return ids;
    for (int i = 0; i < m_shown.size(); ++i)
        ids << resourceIdAt(i);
    return ids;
}

void TOvSchedulerView::setWorkingHours(QTime start, QTime finish)
{
    if (start.isValid() && finish.isValid() && start < finish) {
        m_workStart = start;
        m_workFinish = finish;
        viewport()->update();
    }
}

void TOvSchedulerView::setPictures(const QList<QIcon> &pictures)
{
    m_pictures = pictures;
    viewport()->update();
}

// ---- selection --------------------------------------------------------------------------------

QDateTime TOvSchedulerView::selectionStart() const
{
    return std::min(m_anchor.start, m_cursor.start);
}

QDateTime TOvSchedulerView::selectionFinish() const
{
    const TCell &last = m_anchor.start > m_cursor.start ? m_anchor : m_cursor;
    return cellEnd(last);
}

qint64 TOvSchedulerView::selectedResourceId() const
{
    if (!grouped() || m_anchor.resource < 0)
        return -1;
    return resourceIdAt(m_anchor.resource);
}

bool TOvSchedulerView::selectionIsAllDay() const
{
    if (isTimeView())
        return m_anchor.allDay;
    if (m_kind == TOvSchedulerViewKind::TimeGrid)
        return m_minorUnit != TOvTimeGridUnit::Hour;
    return true;
}

void TOvSchedulerView::setSelection(const QDateTime &start, const QDateTime &finish, qint64 resourceId)
{
    ensureLayout();
    const int resource = resourceId < 0 ? (grouped() ? 0 : -1) : positionOfResource(resourceId);
    const bool allDay = !isTimeView() || (start.time() == QTime(0, 0) && finish.time() == QTime(0, 0) &&
                                          start.daysTo(finish) >= 1);
    TCell first{start, resource, allDay && isTimeView()};
    TCell last = first;
    QDateTime end = finish > start ? finish : start;
    // The last cell is the one that ends at or after finish.
    TCell probe = first;
    while (cellEnd(probe) < end && probe.start < end) {
        last = probe;
        probe.start = cellEnd(probe);
        last = probe;
    }
    m_anchor = first;
    m_cursor = last;
    ensureCellVisible(m_cursor);
    viewport()->update();
    emit selectionChanged();
}

void TOvSchedulerView::clearEventSelection()
{
    if (m_selectedEvents.isEmpty())
        return;
    m_selectedEvents.clear();
    viewport()->update();
    emit selectionChanged();
}

void TOvSchedulerView::selectEvent(int row, int occurrenceIndex)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    m_selectedEvents = {TEventKey{row, occurrenceIndex}};
    const TOvSchedulerEvent &e = m_model->event(row);
    QDateTime start = e.start;
    for (const TOvSchedulerOccurrence &o : std::as_const(m_occurrences)) {
        if (o.row == row && o.index == occurrenceIndex)
            start = o.start;
    }
    if (start.isValid() && (start.date() < m_rangeFirst || start.date() > m_rangeLast) &&
        m_kind != TOvSchedulerViewKind::TimeGrid)
        setDate(start.date());
    if (isTimeView() && !e.allDay && m_rowHeight > 0)
        verticalScrollBar()->setValue(timeToY(start.time()) - m_rowHeight);
    viewport()->update();
    emit selectionChanged();
}

// ---- geometry helpers -------------------------------------------------------------------------

int TOvSchedulerView::headerRowHeight() const
{
    return fontMetrics().height() + 10;
}

int TOvSchedulerView::rowHeight() const
{
    return std::max(fontMetrics().height() + 6, 18);
}

int TOvSchedulerView::barHeight() const
{
    return fontMetrics().height() + 6;
}

QList<QDate> TOvSchedulerView::days() const
{
    QList<QDate> list;
    if (m_kind == TOvSchedulerViewKind::Day) {
        for (int i = 0; i < m_dayCount; ++i)
            list << m_date.addDays(i);
    } else if (m_kind == TOvSchedulerViewKind::Week || m_kind == TOvSchedulerViewKind::Month) {
        const QDate first = weekStartOf(m_date);
        for (int i = 0; i < 7; ++i)
            list << first.addDays(i);
    }
    return list;
}

qint64 TOvSchedulerView::resourceIdAt(int position) const
{
    if (!m_model || position < 0 || position >= m_shown.size())
        return -1;
    return m_model->resources().at(m_shown.at(position)).id;
}

int TOvSchedulerView::positionOfResource(qint64 id) const
{
    for (int i = 0; i < m_shown.size(); ++i) {
        if (resourceIdAt(i) == id)
            return i;
    }
    return grouped() ? 0 : -1;
}

bool TOvSchedulerView::eventInResource(const TOvSchedulerEvent &event, int position) const
{
    return position < 0 || event.resourceIds.contains(resourceIdAt(position));
}

bool TOvSchedulerView::inAllDayArea(const TOvSchedulerEvent &event, const QDateTime &start,
                                    const QDateTime &finish) const
{
    return event.allDay || start.secsTo(finish) >= DaySecs;
}

int TOvSchedulerView::timeToY(const QTime &time) const
{
    const int secs = time.msecsSinceStartOfDay() / 1000;
    return int(qint64(secs) * m_rowHeight / (m_timeScale * 60));
}

int TOvSchedulerView::columnIndex(QDate date, int resource) const
{
    if (m_kind == TOvSchedulerViewKind::Month && !m_columns.empty()) {
        const QDate weekDay = weekStartOf(m_columns.front().date).addDays(weekStartOf(date).daysTo(date));
        date = weekDay;
    }
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].date == date && m_columns[i].resource == resource)
            return int(i);
    }
    return -1;
}

// ---- layout -----------------------------------------------------------------------------------

void TOvSchedulerView::ensureLayout()
{
    if (!m_dirty || m_inLayout)
        return;
    m_inLayout = true;
    m_relayout = false;
    m_dirty = false;
    m_shown.clear();
    if (m_model) {
        const QList<TOvSchedulerResource> &resources = m_model->resources();
        if (m_resourceOrder.isEmpty()) {
            for (int i = 0; i < resources.size(); ++i)
                m_shown << i;
        } else {
            for (const qint64 id : std::as_const(m_resourceOrder)) {
                const int i = m_model->resourceIndex(id);
                if (i >= 0 && !m_shown.contains(i))
                    m_shown << i;
            }
        }
    }
    m_resourceTotal = int(m_shown.size());
    m_pageSize = pageSize();
    if (m_pageSize > 0 && m_shown.size() > m_pageSize) {
        // The wish stays as it is: a view that shows all of them now may page again later.
        m_pageFirst = std::clamp(m_firstResource, 0, int(m_shown.size()) - m_pageSize);
        m_shown = m_shown.mid(m_pageFirst, m_pageSize);
    } else {
        m_pageSize = 0;
    }
    if (!grouped()) {
        m_anchor.resource = m_cursor.resource = -1;
    } else {
        if (m_anchor.resource < 0 || m_anchor.resource >= m_shown.size())
            m_anchor.resource = 0;
        if (m_cursor.resource < 0 || m_cursor.resource >= m_shown.size())
            m_cursor.resource = m_anchor.resource;
    }
    m_rowHeight = rowHeight();
    m_textCache.clear();
    m_items.clear();
    m_columns.clear();
    m_bands.clear();
    m_moreMarks.clear();
    m_weekStarts.clear();
    switch (m_kind) {
    case TOvSchedulerViewKind::Day:
    case TOvSchedulerViewKind::Week:
        layoutTimeView();
        // Rows grow to fill a tall window rather than leave it empty below midnight.
        if (slotCount() * m_rowHeight < viewport()->height() - bodyTop()) {
            m_rowHeight = (viewport()->height() - bodyTop()) / slotCount();
            m_items.clear();
            m_columns.clear();
            layoutTimeView();
        }
        break;
    case TOvSchedulerViewKind::Month:
        layoutMonthView();
        break;
    case TOvSchedulerViewKind::Year:
        layoutYearView();
        break;
    case TOvSchedulerViewKind::TimeGrid:
        layoutTimeGrid();
        break;
    }
    m_inLayout = false;
    if (m_relayout) {
        // A scroll bar moved while its range was set: lay out once more at its new place.
        m_dirty = true;
        ensureLayout();
        return;
    }
    emitRangeIfChanged();
    if (m_topMinutesPending >= 0 && m_updateDepth == 0) {
        const int topMinutes = m_topMinutesPending;
        m_topMinutesPending = -1;
        if (isTimeView())
            verticalScrollBar()->setValue(topMinutes / m_timeScale * m_rowHeight);
    }
    // Scrolls wait for a window that is shown, so that the page has its real height.
    if (m_gridDatePending && m_kind == TOvSchedulerViewKind::TimeGrid && m_updateDepth == 0)
        revealGridDate();
    if (m_yearMonthPending && m_kind == TOvSchedulerViewKind::Year && isVisible() && m_updateDepth == 0)
        revealYearMonth();
    if (m_firstHoursPending && isTimeView() && isVisible() && m_updateDepth == 0)
        scrollToFirstHours();
}

void TOvSchedulerView::collectOccurrences(QDate from, QDate to)
{
    m_rangeFirst = from;
    m_rangeLast = to;
    m_occurrences.clear();
    if (!m_model)
        return;
    const QList<TOvSchedulerEvent> &events = m_model->events();
    for (int row = 0; row < events.size(); ++row)
        m_occurrences += OvSchedulerOccurrences::expand(events.at(row), row, from, to);
}

void TOvSchedulerView::emitRangeIfChanged()
{
    if (m_rangeFirst == m_emittedFirst && m_rangeLast == m_emittedLast)
        return;
    m_emittedFirst = m_rangeFirst;
    m_emittedLast = m_rangeLast;
    if (m_navigator && !m_syncingNavigator) {
        m_syncingNavigator = true;
        m_navigator->setSelection(m_rangeFirst, m_rangeLast);
        m_syncingNavigator = false;
    }
    emit visibleRangeChanged(m_rangeFirst, m_rangeLast);
}

void TOvSchedulerView::layoutTimeView()
{
    const QList<QDate> shownDays = days();
    const QFontMetrics fm = fontMetrics();
    m_rulerWidth = fm.horizontalAdvance(QStringLiteral("00:00")) + 16;
    m_headerHeight = headerRowHeight() * (grouped() ? 2 : 1);
    const int width = std::max(1, viewport()->width() - m_rulerWidth);

    QList<QPair<QDate, int>> cols;
    if (!grouped()) {
        for (const QDate &d : shownDays)
            cols.append({d, -1});
    } else if (m_grouping == TOvSchedulerGrouping::Resource) {
        for (int r = 0; r < m_shown.size(); ++r)
            for (const QDate &d : shownDays)
                cols.append({d, r});
    } else {
        for (const QDate &d : shownDays)
            for (int r = 0; r < m_shown.size(); ++r)
                cols.append({d, r});
    }
    const int n = std::max<int>(1, int(cols.size()));
    for (int i = 0; i < cols.size(); ++i) {
        const int x0 = m_rulerWidth + int(qint64(width) * i / n);
        const int x1 = m_rulerWidth + int(qint64(width) * (i + 1) / n);
        m_columns.push_back({cols[i].first, cols[i].second, x0, x1 - x0});
    }
    collectOccurrences(shownDays.first(), shownDays.last());

    const int bar = barHeight();
    // Short events keep room for one line of text.
    const int minHeight = fm.height() + 4;
    // All-day bars: one interval of column indexes per bar, stacked in rows.
    std::vector<TItem> allDay;
    QList<OvSchedulerLayout::TInterval> allDayIntervals;
    // Timed pieces per column.
    std::vector<std::vector<TItem>> timed(m_columns.size());
    for (const TOvSchedulerOccurrence &o : std::as_const(m_occurrences)) {
        const TOvSchedulerEvent &e = m_model->event(o.row);
        const QDate firstDay = std::max(o.start.date(), shownDays.first());
        const QDate lastDay = std::min(lastDayOf(o.start, o.finish), shownDays.last());
        const int resFrom = grouped() ? 0 : -1;
        const int resTo = grouped() ? int(m_shown.size()) - 1 : -1;
        for (int r = resFrom; r <= resTo; ++r) {
            if (!eventInResource(e, r))
                continue;
            if (inAllDayArea(e, o.start, o.finish)) {
                const auto addBar = [&](QDate a, QDate b) {
                    const int c0 = columnIndex(a, r);
                    const int c1 = columnIndex(b, r);
                    if (c0 < 0 || c1 < 0)
                        return;
                    TItem item{o.row,
                               o.index,
                               QRect(),
                               false,
                               o.start.date() < a,
                               lastDayOf(o.start, o.finish) > b,
                               o.start,
                               o.finish,
                               r};
                    item.rect =
                        QRect(m_columns[c0].x, 0, m_columns[c1].x + m_columns[c1].width - m_columns[c0].x, 0);
                    allDay.push_back(item);
                    allDayIntervals.append({c0, c1 + 1});
                };
                if (m_grouping == TOvSchedulerGrouping::Date && grouped()) {
                    for (QDate d = firstDay; d <= lastDay; d = d.addDays(1))
                        addBar(d, d);
                } else {
                    addBar(firstDay, lastDay);
                }
                continue;
            }
            for (QDate d = firstDay; d <= lastDay; d = d.addDays(1)) {
                const int c = columnIndex(d, r);
                if (c < 0)
                    continue;
                const QDateTime dayStart(d, QTime(0, 0));
                const QDateTime pieceStart = std::max(o.start, dayStart);
                const QDateTime pieceEnd = std::min(o.finish, QDateTime(d.addDays(1), QTime(0, 0)));
                const int y0 = int(dayStart.secsTo(pieceStart) * m_rowHeight / (m_timeScale * 60));
                const int y1 =
                    int(dayStart.secsTo(std::max(pieceStart, pieceEnd)) * m_rowHeight / (m_timeScale * 60));
                TItem item{o.row,
                           o.index,
                           QRect(0, y0, 0, std::max(y1 - y0, minHeight)),
                           true,
                           pieceStart > o.start,
                           pieceEnd < o.finish,
                           o.start,
                           o.finish,
                           r};
                timed[c].push_back(item);
            }
        }
    }
    const QList<OvSchedulerLayout::TLane> rows = OvSchedulerLayout::assignLanes(allDayIntervals);
    int rowCount = 0;
    for (size_t i = 0; i < allDay.size(); ++i) {
        allDay[i].rect.setTop(m_headerHeight + 2 + rows[qsizetype(i)].lane * (bar + 2));
        allDay[i].rect.setHeight(bar);
        allDay[i].rect.adjust(2, 0, -3, 0);
        rowCount = std::max(rowCount, rows[qsizetype(i)].lane + 1);
        m_items.push_back(allDay[i]);
    }
    m_allDayHeight = std::max(1, std::min(rowCount, 6)) * (bar + 2) + 6;
    for (size_t c = 0; c < timed.size(); ++c) {
        QList<OvSchedulerLayout::TInterval> intervals;
        for (const TItem &item : timed[c])
            intervals.append({item.rect.top(), item.rect.bottom() + 1});
        const QList<OvSchedulerLayout::TLane> lanes = OvSchedulerLayout::assignLanes(intervals);
        const TColumn &col = m_columns[c];
        const int usable = std::max(4, col.width - 8);
        for (size_t i = 0; i < timed[c].size(); ++i) {
            TItem item = timed[c][i];
            const auto &lane = lanes[qsizetype(i)];
            const int x0 = col.x + 1 + usable * lane.lane / lane.laneCount;
            const int x1 = col.x + 1 + usable * (lane.lane + 1) / lane.laneCount;
            item.rect.setLeft(x0);
            item.rect.setRight(x1 - 2);
            m_items.push_back(item);
        }
    }
    updateScrollBars();
}

void TOvSchedulerView::layoutMonthView()
{
    const QFontMetrics fm = fontMetrics();
    m_rulerWidth = 0;
    m_allDayHeight = 0;
    m_headerHeight = headerRowHeight() * (grouped() ? 2 : 1);
    QDate first;
    int weeks = m_weekCount;
    if (weeks <= 0) {
        const QDate monthStart(m_date.year(), m_date.month(), 1);
        first = weekStartOf(monthStart);
        const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
        weeks = int(first.daysTo(monthEnd)) / 7 + 1;
    } else {
        first = weekStartOf(m_date);
    }
    for (int w = 0; w < weeks; ++w)
        m_weekStarts << first.addDays(7 * w);
    const int width = std::max(1, viewport()->width());
    QList<QPair<QDate, int>> cols;
    for (int i = 0; i < 7; ++i) {
        const QDate d = first.addDays(i);
        if (!grouped()) {
            cols.append({d, -1});
        } else if (m_grouping == TOvSchedulerGrouping::Date) {
            for (int r = 0; r < m_shown.size(); ++r)
                cols.append({d, r});
        }
    }
    if (grouped() && m_grouping == TOvSchedulerGrouping::Resource) {
        for (int r = 0; r < m_shown.size(); ++r)
            for (int i = 0; i < 7; ++i)
                cols.append({first.addDays(i), r});
    }
    const int n = int(cols.size());
    for (int i = 0; i < n; ++i) {
        const int x0 = int(qint64(width) * i / n);
        const int x1 = int(qint64(width) * (i + 1) / n);
        m_columns.push_back({cols[i].first, cols[i].second, x0, x1 - x0});
    }
    const int available = std::max(1, viewport()->height() - m_headerHeight);
    const int labelHeight = fm.height() + 4;
    const int bar = barHeight();
    m_weekRowHeight = std::max(available / weeks, labelHeight + bar + 4);
    collectOccurrences(first, first.addDays(7 * weeks - 1));

    const bool spanDays = !(grouped() && m_grouping == TOvSchedulerGrouping::Date);
    for (int w = 0; w < weeks; ++w) {
        const QDate ws = m_weekStarts[w];
        const QDate we = ws.addDays(6);
        std::vector<TItem> bars;
        QList<OvSchedulerLayout::TInterval> intervals;
        for (const TOvSchedulerOccurrence &o : std::as_const(m_occurrences)) {
            const TOvSchedulerEvent &e = m_model->event(o.row);
            const QDate a = std::max(o.start.date(), ws);
            const QDate b = std::min(lastDayOf(o.start, o.finish), we);
            if (a > b)
                continue;
            for (int r = grouped() ? 0 : -1; r <= (grouped() ? int(m_shown.size()) - 1 : -1); ++r) {
                if (!eventInResource(e, r))
                    continue;
                const auto addBar = [&](QDate d0, QDate d1) {
                    const int c0 = columnIndex(d0, r);
                    const int c1 = columnIndex(d1, r);
                    if (c0 < 0 || c1 < 0)
                        return;
                    TItem item{o.row,
                               o.index,
                               QRect(),
                               false,
                               o.start.date() < d0,
                               lastDayOf(o.start, o.finish) > d1,
                               o.start,
                               o.finish,
                               r};
                    item.rect = QRect(m_columns[c0].x + 2, 0,
                                      m_columns[c1].x + m_columns[c1].width - m_columns[c0].x - 5, bar);
                    bars.push_back(item);
                    intervals.append({c0, c1 + 1});
                };
                if (spanDays) {
                    addBar(a, b);
                } else {
                    for (QDate d = a; d <= b; d = d.addDays(1))
                        addBar(d, d);
                }
            }
        }
        // All-day and longer bars first, then by start, so that a day reads in time order.
        {
            std::vector<size_t> order(bars.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                const TOvSchedulerEvent &ea = m_model->event(bars[a].row);
                const TOvSchedulerEvent &eb = m_model->event(bars[b].row);
                const bool wa = ea.allDay || bars[a].start.secsTo(bars[a].finish) >= DaySecs;
                const bool wb = eb.allDay || bars[b].start.secsTo(bars[b].finish) >= DaySecs;
                if (wa != wb)
                    return wa;
                return bars[a].start.time() < bars[b].start.time();
            });
            std::vector<TItem> sortedBars;
            QList<OvSchedulerLayout::TInterval> sortedIntervals;
            for (const size_t i : order) {
                sortedBars.push_back(bars[i]);
                sortedIntervals.append(intervals[qsizetype(i)]);
            }
            bars = std::move(sortedBars);
            intervals = std::move(sortedIntervals);
        }
        const QList<OvSchedulerLayout::TLane> lanes = OvSchedulerLayout::assignLanes(intervals);
        const int top = m_headerHeight + w * m_weekRowHeight + labelHeight;
        const int capacity = std::max(1, (m_weekRowHeight - labelHeight - 2) / (bar + 1));
        std::vector<int> hidden(m_columns.size(), 0);
        for (size_t i = 0; i < bars.size(); ++i) {
            const int lane = lanes[qsizetype(i)].lane;
            const bool fits = lane < capacity - 1 || (lane == capacity - 1);
            if (!fits) {
                const auto &iv = intervals[qsizetype(i)];
                for (qint64 c = iv.begin; c < iv.end; ++c)
                    ++hidden[size_t(c)];
                continue;
            }
            TItem item = bars[i];
            item.rect.moveTop(top + lane * (bar + 1));
            m_items.push_back(item);
        }
        for (size_t c = 0; c < hidden.size(); ++c) {
            if (hidden[c] > 0) {
                const TColumn &col = m_columns[c];
                // Beside the day's number, which keeps its place on the left.
                const QDate d = ws.addDays(m_columns.front().date.daysTo(col.date));
                QFont boldFont = font();
                boldFont.setBold(true);
                const int label = QFontMetrics(boldFont).horizontalAdvance(monthDayLabel(d)) + 10;
                m_moreMarks.append({QRect(col.x + label, m_headerHeight + w * m_weekRowHeight,
                                          std::max(0, col.width - label), labelHeight),
                                    hidden[c], d});
            }
        }
    }
    updateScrollBars();
}

void TOvSchedulerView::layoutYearView()
{
    const QFontMetrics fm = fontMetrics();
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    const QLocale locale;
    m_rulerWidth = 0;
    for (int m = 1; m <= 12; ++m)
        m_rulerWidth = std::max(m_rulerWidth, bold.horizontalAdvance(locale.standaloneMonthName(m)));
    m_rulerWidth += 16;
    m_yearMonthWidth = m_rulerWidth;
    if (grouped()) {
        int names = 0;
        for (int r = 0; r < m_shown.size(); ++r)
            names = std::max(names, fm.horizontalAdvance(m_model->resources().at(m_shown[r]).name));
        m_rulerWidth += names + 16;
    }
    m_headerHeight = headerRowHeight();
    m_allDayHeight = 0;
    const int year = m_date.year();
    collectOccurrences(QDate(year, 1, 1), QDate(year, 12, 31));
    const int width = std::max(1, viewport()->width() - m_rulerWidth);
    for (int d = 0; d < 31; ++d) {
        const int x0 = m_rulerWidth + width * d / 31;
        const int x1 = m_rulerWidth + width * (d + 1) / 31;
        m_columns.push_back({QDate(), d + 1, x0, x1 - x0});
    }
    const int bandsPerMonth = grouped() ? int(m_shown.size()) : 1;
    const int bar = barHeight();
    const int available = std::max(1, viewport()->height() - m_headerHeight);
    const int baseHeight = std::max(available / (12 * bandsPerMonth), bar + 4);
    // A busy month grows to show up to four readable bars a day; more lanes share that room.
    constexpr int ReadableLanes = 4;
    int y = m_headerHeight;
    for (int m = 1; m <= 12; ++m) {
        for (int b = 0; b < bandsPerMonth; ++b) {
            const int r = grouped() ? b : -1;
            const QDate ms(year, m, 1);
            const QDate me = ms.addMonths(1).addDays(-1);
            std::vector<TItem> bars;
            QList<OvSchedulerLayout::TInterval> intervals;
            for (const TOvSchedulerOccurrence &o : std::as_const(m_occurrences)) {
                const TOvSchedulerEvent &e = m_model->event(o.row);
                if (!eventInResource(e, r))
                    continue;
                const QDate a = std::max(o.start.date(), ms);
                const QDate bb = std::min(lastDayOf(o.start, o.finish), me);
                if (a > bb)
                    continue;
                const TColumn &c0 = m_columns[size_t(a.day() - 1)];
                const TColumn &c1 = m_columns[size_t(bb.day() - 1)];
                bars.push_back({o.row, o.index, QRect(c0.x + 1, 0, c1.x + c1.width - c0.x - 2, 0), false,
                                o.start.date() < a, lastDayOf(o.start, o.finish) > bb, o.start, o.finish, r});
                intervals.append({a.day(), bb.day() + 1});
            }
            const QList<OvSchedulerLayout::TLane> lanes = OvSchedulerLayout::assignLanes(intervals);
            int laneCount = 1;
            for (const auto &l : lanes)
                laneCount = std::max(laneCount, l.lane + 1);
            const int bandHeight = std::max(baseHeight, std::min(laneCount, ReadableLanes) * (bar + 1) + 3);
            m_bands.push_back({m, r, y, bandHeight});
            const int laneHeight = std::max(3, std::min(bar + 1, (bandHeight - 2) / laneCount));
            for (size_t i = 0; i < bars.size(); ++i) {
                TItem item = bars[i];
                item.rect.setTop(y + 1 + lanes[qsizetype(i)].lane * laneHeight);
                item.rect.setHeight(laneHeight - 1);
                m_items.push_back(item);
            }
            y += bandHeight;
        }
    }
    updateScrollBars();
}

QDateTime TOvSchedulerView::unitStart(const QDateTime &time, TOvTimeGridUnit unit) const
{
    const QDate d = time.date();
    switch (unit) {
    case TOvTimeGridUnit::Hour:
        return QDateTime(d, QTime(time.time().hour(), 0));
    case TOvTimeGridUnit::Day:
        return QDateTime(d, QTime(0, 0));
    case TOvTimeGridUnit::Week:
        return QDateTime(weekStartOf(d), QTime(0, 0));
    case TOvTimeGridUnit::Month:
        return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0));
    case TOvTimeGridUnit::Quarter:
        return QDateTime(QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1), QTime(0, 0));
    case TOvTimeGridUnit::Year:
        return QDateTime(QDate(d.year(), 1, 1), QTime(0, 0));
    }
    return time;
}

QDateTime TOvSchedulerView::addUnits(const QDateTime &time, TOvTimeGridUnit unit, qint64 count) const
{
    switch (unit) {
    case TOvTimeGridUnit::Hour:
        return time.addSecs(count * 3600);
    case TOvTimeGridUnit::Day:
        return time.addDays(count);
    case TOvTimeGridUnit::Week:
        return time.addDays(count * 7);
    case TOvTimeGridUnit::Month:
        return time.addMonths(int(count));
    case TOvTimeGridUnit::Quarter:
        return time.addMonths(int(count * 3));
    case TOvTimeGridUnit::Year:
        return time.addYears(int(count));
    }
    return time;
}

QDateTime TOvSchedulerView::gridOrigin() const
{
    const QDateTime anchor = unitStart(unitStart(QDateTime(m_date, QTime(0, 0)), m_majorUnit), m_minorUnit);
    return addUnits(anchor, m_minorUnit, horizontalScrollBar()->value());
}

int TOvSchedulerView::gridCellWidth() const
{
    const QFontMetrics fm = fontMetrics();
    switch (m_minorUnit) {
    case TOvTimeGridUnit::Hour:
        return fm.horizontalAdvance(QStringLiteral("00:00")) + 12;
    case TOvTimeGridUnit::Day:
        return fm.horizontalAdvance(QStringLiteral("Wed 00")) + 12;
    case TOvTimeGridUnit::Week:
        return fm.horizontalAdvance(QStringLiteral("00.00")) + 14;
    case TOvTimeGridUnit::Month:
        return fm.horizontalAdvance(QStringLiteral("September")) + 12;
    case TOvTimeGridUnit::Quarter:
        return fm.horizontalAdvance(QStringLiteral("Q4")) + 40;
    case TOvTimeGridUnit::Year:
        return fm.horizontalAdvance(QStringLiteral("0000")) + 30;
    }
    return 40;
}

QString TOvSchedulerView::unitLabel(const QDateTime &time, TOvTimeGridUnit unit, bool major) const
{
    const QLocale locale;
    const QDate d = time.date();
    switch (unit) {
    case TOvTimeGridUnit::Hour:
        return locale.toString(time.time(), QStringLiteral("HH:mm"));
    case TOvTimeGridUnit::Day:
        return major ? locale.toString(d, QLocale::LongFormat) : locale.toString(d, QStringLiteral("ddd d"));
    case TOvTimeGridUnit::Week:
        return major ? tr("Week %1, %2").arg(d.weekNumber()).arg(d.year())
                     : locale.toString(d, QStringLiteral("dd.MM"));
    case TOvTimeGridUnit::Month:
        return major ? locale.standaloneMonthName(d.month()) + QLatin1Char(' ') + QString::number(d.year())
                     : locale.standaloneMonthName(d.month());
    case TOvTimeGridUnit::Quarter:
        return major ? tr("Q%1 %2").arg((d.month() - 1) / 3 + 1).arg(d.year())
                     : tr("Q%1").arg((d.month() - 1) / 3 + 1);
    case TOvTimeGridUnit::Year:
        return QString::number(d.year());
    }
    return {};
}

void TOvSchedulerView::layoutTimeGrid()
{
    const QFontMetrics fm = fontMetrics();
    m_rulerWidth = 0;
    if (grouped())
        for (const int i : std::as_const(m_shown))
            m_rulerWidth = std::max(m_rulerWidth, fm.horizontalAdvance(m_model->resources().at(i).name));
    m_rulerWidth = grouped() ? m_rulerWidth + 20 : 0;
    m_headerHeight = headerRowHeight() * 2;
    m_allDayHeight = 0;
    const int cell = gridCellWidth();
    const int count = std::max(1, (viewport()->width() - m_rulerWidth) / cell + 1);
    const QDateTime origin = gridOrigin();
    for (int i = 0; i < count; ++i)
        m_columns.push_back({addUnits(origin, m_minorUnit, i).date(), i, m_rulerWidth + i * cell, cell});
    const QDateTime end = addUnits(origin, m_minorUnit, count);
    collectOccurrences(origin.date(), end.addSecs(-1).date());
    const auto xOf = [&](const QDateTime &t) {
        // Position inside the unit by the share of its length.
        qint64 lo = 0, hi = count;
        if (t <= origin)
            return double(m_rulerWidth);
        if (t >= end)
            return double(m_rulerWidth + count * cell);
        while (hi - lo > 1) {
            const qint64 mid = (lo + hi) / 2;
            if (addUnits(origin, m_minorUnit, mid) <= t)
                lo = mid;
            else
                hi = mid;
        }
        const QDateTime a = addUnits(origin, m_minorUnit, lo);
        const QDateTime b = addUnits(origin, m_minorUnit, lo + 1);
        const double share = double(a.secsTo(t)) / double(std::max<qint64>(1, a.secsTo(b)));
        return m_rulerWidth + (lo + share) * cell;
    };
    const int bar = barHeight();
    const int bandsCount = grouped() ? int(m_shown.size()) : 1;
    std::vector<std::vector<TItem>> perBand{size_t(bandsCount)};
    std::vector<int> laneCounts(size_t(bandsCount), 1);
    for (int b = 0; b < bandsCount; ++b) {
        const int r = grouped() ? b : -1;
        QList<OvSchedulerLayout::TInterval> intervals;
        for (const TOvSchedulerOccurrence &o : std::as_const(m_occurrences)) {
            const TOvSchedulerEvent &e = m_model->event(o.row);
            if (!eventInResource(e, r))
                continue;
            QDateTime s = o.start, f = o.finish;
            if (e.allDay || m_minorUnit != TOvTimeGridUnit::Hour) {
                s = QDateTime(s.date(), QTime(0, 0));
                f = QDateTime(lastDayOf(o.start, o.finish).addDays(1), QTime(0, 0));
            }
            const int x0 = int(xOf(s));
            const int x1 = std::max(x0 + 4, int(xOf(f)));
            perBand[size_t(b)].push_back({o.row, o.index, QRect(x0 + 1, 0, x1 - x0 - 2, bar), false,
                                          s<origin, f> end, o.start, o.finish, r});
            intervals.append({x0, x1});
        }
        const QList<OvSchedulerLayout::TLane> lanes = OvSchedulerLayout::assignLanes(intervals);
        for (size_t i = 0; i < perBand[size_t(b)].size(); ++i) {
            perBand[size_t(b)][i].rect.moveTop(lanes[qsizetype(i)].lane * (bar + 2));
            laneCounts[size_t(b)] = std::max(laneCounts[size_t(b)], lanes[qsizetype(i)].lane + 1);
        }
    }
    const int available = viewport()->height() - m_headerHeight;
    int natural = 0;
    for (const int l : laneCounts)
        natural += std::max(l * (bar + 2) + 8, 3 * bar);
    const int extra = natural < available ? (available - natural) / bandsCount : 0;
    int y = m_headerHeight;
    for (int b = 0; b < bandsCount; ++b) {
        const int h = std::max(laneCounts[size_t(b)] * (bar + 2) + 8, 3 * bar) + extra;
        m_bands.push_back({0, grouped() ? b : -1, y, h});
        for (TItem item : perBand[size_t(b)]) {
            item.rect.translate(0, y + 4);
            m_items.push_back(item);
        }
        y += h;
    }
    updateScrollBars();
}

void TOvSchedulerView::updateScrollBars()
{
    // The scroll area must see the ranges change to show or hide its bars; value changes that
    // follow from them come back through scrollContentsBy while m_inLayout is set.
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    if (isTimeView()) {
        const int content = slotCount() * m_rowHeight;
        const int page = std::max(1, viewport()->height() - bodyTop());
        v->setRange(0, std::max(0, content - page));
        v->setPageStep(page);
        v->setSingleStep(m_rowHeight);
    } else if (m_kind == TOvSchedulerViewKind::Year || m_kind == TOvSchedulerViewKind::TimeGrid) {
        const int content = m_bands.empty() ? 0 : m_bands.back().y + m_bands.back().height - m_headerHeight;
        const int page = std::max(1, viewport()->height() - m_headerHeight);
        v->setRange(0, std::max(0, content - page));
        v->setPageStep(page);
        v->setSingleStep(barHeight());
    } else {
        v->setRange(0, 0);
    }
    if (m_kind == TOvSchedulerViewKind::TimeGrid) {
        // Scrolling walks through time, some years either way.
        int back = 0, ahead = 0;
        switch (m_minorUnit) {
        case TOvTimeGridUnit::Hour:
            back = 24 * 31, ahead = 24 * 366;
            break;
        case TOvTimeGridUnit::Day:
            back = 366, ahead = 3 * 366;
            break;
        case TOvTimeGridUnit::Week:
            back = 53, ahead = 3 * 53;
            break;
        case TOvTimeGridUnit::Month:
            back = 12, ahead = 60;
            break;
        case TOvTimeGridUnit::Quarter:
            back = 8, ahead = 40;
            break;
        case TOvTimeGridUnit::Year:
            back = 10, ahead = 30;
            break;
        }
        h->setRange(-back, ahead);
        h->setPageStep(std::max(1, int(m_columns.size()) - 1));
        h->setSingleStep(1);
    } else if (m_pageSize > 0) {
        h->setRange(0, std::max(0, m_resourceTotal - m_pageSize));
        h->setPageStep(m_pageSize);
        h->setSingleStep(1);
        h->setValue(m_pageFirst);
    } else {
        h->setRange(0, 0);
    }
}

void TOvSchedulerView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_dirty = true;
    ensureLayout();
}

void TOvSchedulerView::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dy)
    if (m_inLayout) {
        if (dx != 0)
            m_relayout = true;
        return;
    }
    if (dx != 0) {
        if (m_kind == TOvSchedulerViewKind::TimeGrid) {
            invalidate();
            return;
        }
        if (m_pageSize > 0) {
            m_firstResource = horizontalScrollBar()->value();
            invalidate();
            return;
        }
    }
    viewport()->update();
}

void TOvSchedulerView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    if (m_firstHoursPending || m_gridDatePending || m_yearMonthPending) {
        m_dirty = true;
        ensureLayout();
    }
}

void TOvSchedulerView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::StyleChange)
        invalidate();
}

void TOvSchedulerView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TOvSchedulerView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- cells and hit tests ----------------------------------------------------------------------

std::optional<TOvSchedulerView::TCell> TOvSchedulerView::cellAt(const QPoint &pos, bool clamp) const
{
    if (m_columns.empty())
        return std::nullopt;
    if (m_kind == TOvSchedulerViewKind::Year) {
        if (m_bands.empty())
            return std::nullopt;
        if (!clamp && (pos.x() < m_rulerWidth || pos.y() < m_headerHeight))
            return std::nullopt;
        const int y = pos.y() + verticalScrollBar()->value();
        const TBand *band = &m_bands.front();
        for (const TBand &b : m_bands) {
            if (y >= b.y)
                band = &b;
        }
        int day = 1;
        for (const TColumn &c : m_columns) {
            if (pos.x() >= c.x)
                day = c.resource;
        }
        const QDate monthStart(m_date.year(), band->month, 1);
        if (day > monthStart.daysInMonth()) {
            if (!clamp)
                return std::nullopt;
            day = monthStart.daysInMonth();
        }
        return TCell{QDateTime(QDate(m_date.year(), band->month, day), QTime(0, 0)), band->resource, false};
    }
    // Column by x.
    size_t ci = 0;
    if (pos.x() < m_columns.front().x && !clamp)
        return std::nullopt;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (pos.x() >= m_columns[i].x)
            ci = i;
    }
    if (!clamp && pos.x() >= m_columns.back().x + m_columns.back().width)
        return std::nullopt;
    const TColumn &col = m_columns[ci];
    if (!clamp && pos.y() < m_headerHeight)
        return std::nullopt;
    switch (m_kind) {
    case TOvSchedulerViewKind::Day:
    case TOvSchedulerViewKind::Week: {
        if (pos.y() < bodyTop())
            return TCell{QDateTime(col.date, QTime(0, 0)), col.resource, true};
        const int y = pos.y() - bodyTop() + verticalScrollBar()->value();
        const int slot = std::clamp(y / std::max(1, m_rowHeight), 0, slotCount() - 1);
        return TCell{QDateTime(col.date, QTime(0, 0).addSecs(slot * m_timeScale * 60)), col.resource, false};
    }
    case TOvSchedulerViewKind::Month: {
        if (m_weekStarts.isEmpty())
            return std::nullopt;
        const int w = std::clamp((pos.y() - m_headerHeight) / std::max(1, m_weekRowHeight), 0,
                                 int(m_weekStarts.size()) - 1);
        if (!clamp && pos.y() >= m_headerHeight + int(m_weekStarts.size()) * m_weekRowHeight)
            return std::nullopt;
        const QDate d = m_weekStarts[w].addDays(m_columns.front().date.daysTo(col.date));
        return TCell{QDateTime(d, QTime(0, 0)), col.resource, false};
    }
    case TOvSchedulerViewKind::TimeGrid: {
        const int y = pos.y() + verticalScrollBar()->value();
        int resource = -1;
        for (const TBand &b : m_bands) {
            if (y >= b.y)
                resource = b.resource;
        }
        if (!clamp && !m_bands.empty() && y >= m_bands.back().y + m_bands.back().height)
            return std::nullopt;
        return TCell{addUnits(gridOrigin(), m_minorUnit, qint64(ci)), resource, false};
    }
    case TOvSchedulerViewKind::Year:
        break;
    }
    return std::nullopt;
}

QDateTime TOvSchedulerView::cellEnd(const TCell &cell) const
{
    if (isTimeView())
        return cell.allDay ? cell.start.addDays(1) : cell.start.addSecs(m_timeScale * 60);
    if (m_kind == TOvSchedulerViewKind::TimeGrid)
        return addUnits(cell.start, m_minorUnit, 1);
    return cell.start.addDays(1);
}

QList<QRect> TOvSchedulerView::rangeRects(const QDateTime &start, const QDateTime &finish, int resource,
                                          bool allDay) const
{
    QList<QRect> rects;
    const QDate lastDay = lastDayOf(start, finish);
    const auto resourceMatches = [&](int r) { return !grouped() || r == resource; };
    switch (m_kind) {
    case TOvSchedulerViewKind::Day:
    case TOvSchedulerViewKind::Week:
        for (const TColumn &col : m_columns) {
            if (!resourceMatches(col.resource) || col.date < start.date() || col.date > lastDay)
                continue;
            if (allDay) {
                rects << QRect(col.x, m_headerHeight, col.width, m_allDayHeight);
                continue;
            }
            const QDateTime dayStart(col.date, QTime(0, 0));
            const qint64 a = std::max<qint64>(0, dayStart.secsTo(start));
            const qint64 b = std::min<qint64>(DaySecs, dayStart.secsTo(finish));
            const int y0 = int(a * m_rowHeight / (m_timeScale * 60));
            const int y1 = int(b * m_rowHeight / (m_timeScale * 60));
            rects << QRect(col.x, bodyTop() + y0 - verticalScrollBar()->value(), col.width,
                           std::max(2, y1 - y0));
        }
        break;
    case TOvSchedulerViewKind::Month:
        for (QDate d = std::max(start.date(), m_rangeFirst); d <= lastDay && d <= m_rangeLast;
             d = d.addDays(1)) {
            const int c = columnIndex(d, grouped() ? resource : -1);
            const int w = int(m_rangeFirst.daysTo(d) / 7);
            if (c >= 0)
                rects << QRect(m_columns[size_t(c)].x, m_headerHeight + w * m_weekRowHeight,
                               m_columns[size_t(c)].width, m_weekRowHeight);
        }
        break;
    case TOvSchedulerViewKind::Year:
        for (QDate d = std::max(start.date(), m_rangeFirst); d <= lastDay && d <= m_rangeLast;
             d = d.addDays(1)) {
            for (const TBand &b : m_bands) {
                if (b.month == d.month() && resourceMatches(b.resource)) {
                    const TColumn &col = m_columns[size_t(d.day() - 1)];
                    rects << QRect(col.x, b.y - verticalScrollBar()->value(), col.width, b.height);
                }
            }
        }
        break;
    case TOvSchedulerViewKind::TimeGrid: {
        const QDateTime origin = gridOrigin();
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const QDateTime a = addUnits(origin, m_minorUnit, qint64(i));
            const QDateTime b = addUnits(origin, m_minorUnit, qint64(i) + 1);
            if (a >= finish || b <= start)
                continue;
            for (const TBand &band : m_bands) {
                if (resourceMatches(band.resource))
                    rects << QRect(m_columns[i].x, band.y - verticalScrollBar()->value(), m_columns[i].width,
                                   band.height);
            }
        }
        break;
    }
    }
    return rects;
}

QRect TOvSchedulerView::itemViewportRect(const TItem &item) const
{
    if (item.inBody)
        return item.rect.translated(0, bodyTop() - verticalScrollBar()->value());
    if (m_kind == TOvSchedulerViewKind::Year || m_kind == TOvSchedulerViewKind::TimeGrid)
        return item.rect.translated(0, -verticalScrollBar()->value());
    return item.rect;
}

const TOvSchedulerView::TItem *TOvSchedulerView::itemAt(const QPoint &pos, TOvSchedulerHit::TEdge *edge) const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (it->inBody && pos.y() < bodyTop())
            continue;
        if (!it->inBody &&
            (m_kind == TOvSchedulerViewKind::Year || m_kind == TOvSchedulerViewKind::TimeGrid) &&
            pos.y() < m_headerHeight)
            continue;
        const QRect r = itemViewportRect(*it);
        if (!r.contains(pos))
            continue;
        if (edge) {
            *edge = TOvSchedulerHit::NoEdge;
            constexpr int grip = 4;
            if (it->inBody) {
                if (pos.y() - r.top() < grip && !it->openStart && r.height() > 2 * grip)
                    *edge = TOvSchedulerHit::StartEdge;
                else if (r.bottom() - pos.y() < grip && !it->openFinish)
                    *edge = TOvSchedulerHit::FinishEdge;
            } else if (m_kind != TOvSchedulerViewKind::Year) {
                if (pos.x() - r.left() < grip && !it->openStart)
                    *edge = TOvSchedulerHit::StartEdge;
                else if (r.right() - pos.x() < grip && !it->openFinish)
                    *edge = TOvSchedulerHit::FinishEdge;
            }
        }
        return &*it;
    }
    return nullptr;
}

TOvSchedulerHit TOvSchedulerView::hitTest(const QPoint &pos)
{
    ensureLayout();
    TOvSchedulerHit hit;
    if (!viewport()->rect().contains(pos))
        return hit;
    const std::optional<TCell> cell = cellAt(pos, true);
    if (cell) {
        hit.time = cell->start;
        hit.cellFinish = cellEnd(*cell);
        hit.resourceId = grouped() ? resourceIdAt(cell->resource) : -1;
    }
    TOvSchedulerHit::TEdge edge = TOvSchedulerHit::NoEdge;
    if (const TItem *item = itemAt(pos, &edge)) {
        hit.kind = TOvSchedulerHit::Event;
        hit.row = item->row;
        hit.occurrenceIndex = item->occurrenceIndex;
        hit.edge = edge;
        hit.resourceId = grouped() ? resourceIdAt(item->resource) : -1;
        return hit;
    }
    if (pos.y() < m_headerHeight) {
        hit.kind = TOvSchedulerHit::Header;
        return hit;
    }
    if (pos.x() < m_rulerWidth) {
        hit.kind =
            isTimeView() && pos.y() >= bodyTop() ? TOvSchedulerHit::TimeRuler : TOvSchedulerHit::Header;
        return hit;
    }
    const std::optional<TCell> exact = cellAt(pos, false);
    if (!exact)
        return TOvSchedulerHit{};
    if (isTimeView())
        hit.kind = exact->allDay ? TOvSchedulerHit::AllDayCell : TOvSchedulerHit::Cell;
    else if (m_kind == TOvSchedulerViewKind::TimeGrid && m_minorUnit == TOvTimeGridUnit::Hour)
        hit.kind = TOvSchedulerHit::Cell;
    else
        hit.kind = TOvSchedulerHit::AllDayCell;
    return hit;
}

QList<QRect> TOvSchedulerView::eventRects(int row, int occurrenceIndex)
{
    ensureLayout();
    QList<QRect> rects;
    for (const TItem &item : m_items) {
        if (item.row == row && item.occurrenceIndex == occurrenceIndex) {
            QRect r = itemViewportRect(item);
            if (item.inBody)
                r = r.intersected(QRect(0, bodyTop(), viewport()->width(), viewport()->height() - bodyTop()));
            if (!r.isEmpty())
                rects << r;
        }
    }
    return rects;
}

TOvSchedulerTable TOvSchedulerView::visibleEventsTable()
{
    ensureLayout();
    TOvSchedulerTable table;
    if (!m_model)
        return table;
    for (int c = 0; c < TOvSchedulerModel::ColumnCount; ++c)
        table.header << m_model->headerData(c, Qt::Horizontal).toString();
    QList<TEventKey> seen;
    QList<const TItem *> items;
    for (const TItem &item : m_items) {
        const TEventKey key{item.row, item.occurrenceIndex};
        if (!seen.contains(key)) {
            seen << key;
            items << &item;
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const TItem *a, const TItem *b) { return a->start < b->start; });
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    for (const TItem *item : std::as_const(items)) {
        const TOvSchedulerEvent &e = m_model->event(item->row);
        QStringList names;
        for (const qint64 id : e.resourceIds)
            names << m_model->resourceName(id);
        table.rows.append({e.caption, item->start.toString(format), item->finish.toString(format),
                           e.allDay ? tr("Yes") : tr("No"), names.join(QStringLiteral(", ")),
                           e.isRecurring() ? tr("Yes") : tr("No")});
    }
    return table;
}

void TOvSchedulerView::setDateNavigator(TOvDateNavigator *navigator)
{
    if (m_navigator)
        disconnect(m_navigator, nullptr, this, nullptr);
    m_navigator = navigator;
    if (!navigator)
        return;
    connect(navigator, &TOvDateNavigator::selectionChanged, this, [this](const QList<QDate> &dates) {
        if (m_syncingNavigator)
            return;
        m_syncingNavigator = true;
        showDates(dates);
        m_syncingNavigator = false;
    });
    ensureLayout();
    m_syncingNavigator = true;
    navigator->setSelection(m_rangeFirst, m_rangeLast);
    m_syncingNavigator = false;
}

// ---- keyboard and selection moves -------------------------------------------------------------

void TOvSchedulerView::setCursorCell(const TCell &cell, bool extend)
{
    m_cursor = cell;
    if (!extend) {
        m_anchor = cell;
    } else {
        m_cursor.resource = m_anchor.resource;
        m_cursor.allDay = m_anchor.allDay;
    }
    m_selectedEvents.clear();
    ensureCellVisible(m_cursor);
    viewport()->update();
    emit selectionChanged();
}

void TOvSchedulerView::ensureCellVisible(const TCell &cell)
{
    ensureLayout();
    const QDate d = cell.start.date();
    switch (m_kind) {
    case TOvSchedulerViewKind::Day:
        if (d < m_rangeFirst)
            setDate(d);
        else if (d > m_rangeLast)
            setDate(d.addDays(-(m_dayCount - 1)));
        break;
    case TOvSchedulerViewKind::Week:
    case TOvSchedulerViewKind::Month:
        if (d < m_rangeFirst || d > m_rangeLast)
            setDate(d);
        break;
    case TOvSchedulerViewKind::Year:
        if (d.year() != m_date.year())
            setDate(d);
        break;
    case TOvSchedulerViewKind::TimeGrid: {
        QScrollBar *h = horizontalScrollBar();
        for (int guard = 0; guard < 100000 && cell.start < gridOrigin() && h->value() > h->minimum(); ++guard)
            h->setValue(h->value() - 1);
        for (int guard = 0; guard < 100000 && h->value() < h->maximum() &&
                            cell.start >= addUnits(gridOrigin(), m_minorUnit,
                                                   std::max<qint64>(1, qint64(m_columns.size()) - 1));
             ++guard)
            h->setValue(h->value() + 1);
        break;
    }
    }
    ensureLayout();
    if (isTimeView() && !cell.allDay) {
        QScrollBar *v = verticalScrollBar();
        const int y = timeToY(cell.start.time());
        const int page = viewport()->height() - bodyTop();
        if (y < v->value())
            v->setValue(y);
        else if (y + m_rowHeight > v->value() + page)
            v->setValue(y + m_rowHeight - page);
    }
}

void TOvSchedulerView::moveCursor(int dx, int dy, bool extend)
{
    ensureLayout();
    TCell cell = m_cursor;
    if (!cell.start.isValid())
        cell.start = QDateTime(m_date, QTime(0, 0));
    switch (m_kind) {
    case TOvSchedulerViewKind::Day:
    case TOvSchedulerViewKind::Week: {
        if (dy != 0) {
            if (cell.allDay) {
                if (dy > 0 && !extend) {
                    const int slot = verticalScrollBar()->value() / std::max(1, m_rowHeight);
                    cell.allDay = false;
                    cell.start = QDateTime(cell.start.date(), QTime(0, 0).addSecs(slot * m_timeScale * 60));
                }
            } else {
                const int minutes = cell.start.time().msecsSinceStartOfDay() / 60000 + dy * m_timeScale;
                if (minutes < 0) {
                    if (!extend) {
                        cell.allDay = true;
                        cell.start.setTime(QTime(0, 0));
                    }
                } else if (minutes <= 24 * 60 - m_timeScale) {
                    cell.start.setTime(QTime(0, 0).addSecs(minutes * 60));
                }
            }
        }
        if (dx != 0) {
            int ci = columnIndex(cell.start.date(), grouped() ? cell.resource : -1);
            const int wanted = extend ? m_anchor.resource : -2;
            int next = ci;
            do {
                next += dx;
            } while (next >= 0 && next < int(m_columns.size()) && wanted != -2 && grouped() &&
                     m_columns[size_t(next)].resource != wanted);
            if (ci >= 0 && next >= 0 && next < int(m_columns.size())) {
                cell.start = QDateTime(m_columns[size_t(next)].date, cell.start.time());
                cell.resource = m_columns[size_t(next)].resource;
            } else {
                // Past the edge: the neighbouring day, same resource.
                cell.start = cell.start.addDays(dx);
            }
        }
        break;
    }
    case TOvSchedulerViewKind::Month:
        cell.start = cell.start.addDays(dx + 7 * dy);
        break;
    case TOvSchedulerViewKind::Year:
        cell.start = cell.start.addDays(dx).addMonths(dy);
        break;
    case TOvSchedulerViewKind::TimeGrid:
        cell.start = addUnits(cell.start, m_minorUnit, dx);
        if (dy != 0 && grouped() && !extend)
            cell.resource = std::clamp(cell.resource + dy, 0, int(m_shown.size()) - 1);
        break;
    }
    if (cell.start.date() < QDate(1900, 1, 1) || cell.start.date() > QDate(9999, 12, 31))
        return;
    setCursorCell(cell, extend);
}

void TOvSchedulerView::stepPeriod(int direction)
{
    int days = 0;
    switch (m_kind) {
    case TOvSchedulerViewKind::Day:
        days = m_dayCount;
        break;
    case TOvSchedulerViewKind::Week:
        days = 7;
        break;
    case TOvSchedulerViewKind::Month:
        if (m_weekCount == 0) {
            const QDate target = m_date.addMonths(direction);
            const qint64 shift = m_date.daysTo(target);
            m_anchor.start = m_anchor.start.addDays(shift);
            m_cursor.start = m_cursor.start.addDays(shift);
            setDate(target);
            emit selectionChanged();
            return;
        }
        days = 7 * m_weekCount;
        break;
    case TOvSchedulerViewKind::Year: {
        m_anchor.start = m_anchor.start.addYears(direction);
        m_cursor.start = m_cursor.start.addYears(direction);
        setDate(m_date.addYears(direction));
        emit selectionChanged();
        return;
    }
    case TOvSchedulerViewKind::TimeGrid:
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        direction * horizontalScrollBar()->pageStep());
        return;
    }
    m_anchor.start = m_anchor.start.addDays(direction * days);
    m_cursor.start = m_cursor.start.addDays(direction * days);
    setDate(m_date.addDays(direction * days));
    emit selectionChanged();
}

void TOvSchedulerView::selectNextEvent(int direction)
{
    ensureLayout();
    QList<const TItem *> order;
    QList<TEventKey> keys;
    for (const TItem &item : m_items) {
        const TEventKey key{item.row, item.occurrenceIndex};
        if (!keys.contains(key)) {
            keys << key;
            order << &item;
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const TItem *a, const TItem *b) {
        if (a->start != b->start)
            return a->start < b->start;
        return a->row < b->row;
    });
    if (order.isEmpty())
        return;
    int current = -1;
    if (!m_selectedEvents.isEmpty()) {
        for (int i = 0; i < order.size(); ++i) {
            if (order[i]->row == m_selectedEvents.first().row &&
                order[i]->occurrenceIndex == m_selectedEvents.first().occurrenceIndex)
                current = i;
        }
    }
    int next = current < 0 ? (direction > 0 ? 0 : int(order.size()) - 1) : current + direction;
    if (next < 0 || next >= order.size())
        return;
    selectEvent(order[next]->row, order[next]->occurrenceIndex);
}

bool TOvSchedulerView::focusNextPrevChild(bool next)
{
    // Tab walks through the events in view, then leaves the scheduler.
    const QList<TEventKey> before = m_selectedEvents;
    selectNextEvent(next ? 1 : -1);
    if (m_selectedEvents != before && !m_selectedEvents.isEmpty())
        return true;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TOvSchedulerView::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        ctrl ? stepPeriod(-1) : moveCursor(-1, 0, shift);
        return;
    case Qt::Key_Right:
        ctrl ? stepPeriod(1) : moveCursor(1, 0, shift);
        return;
    case Qt::Key_Up:
        moveCursor(0, -1, shift);
        return;
    case Qt::Key_Down:
        moveCursor(0, 1, shift);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int direction = event->key() == Qt::Key_PageUp ? -1 : 1;
        if (isTimeView() && !ctrl)
            verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                          direction * verticalScrollBar()->pageStep());
        else
            stepPeriod(direction);
        return;
    }
    case Qt::Key_Home:
        if (isTimeView()) {
            TCell cell = m_cursor;
            cell.allDay = false;
            cell.start = QDateTime(cell.start.date(), QTime(m_workStart.hour(), 0));
            setCursorCell(cell, shift);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_selectedEvents.isEmpty())
            emit eventDoubleClicked(m_selectedEvents.first().row, m_selectedEvents.first().occurrenceIndex);
        else
            emit emptyAreaDoubleClicked(selectionStart(), selectionFinish(), selectedResourceId());
        return;
    case Qt::Key_Escape:
        if (m_drag.mode != TDrag::None) {
            m_drag = {};
            viewport()->update();
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// ---- mouse ------------------------------------------------------------------------------------

void TOvSchedulerView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const TOvSchedulerHit hit = hitTest(pos);
    if (event->button() == Qt::RightButton) {
        // The context menu acts on what is under the pointer: select it first.
        if (hit.isEvent()) {
            const TEventKey key{hit.row, hit.occurrenceIndex};
            if (!m_selectedEvents.contains(key)) {
                m_selectedEvents = {key};
                emit selectionChanged();
            }
        } else if (hit.isEmptyArea()) {
            const std::optional<TCell> cell = cellAt(pos, true);
            if (cell && !(cell->start >= selectionStart() && cell->start < selectionFinish() &&
                          cell->resource == m_anchor.resource))
                setCursorCell(*cell, false);
        }
        viewport()->update();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (const TMoreMark *mark = !hit.isEvent() ? moreMarkAt(pos) : nullptr) {
        // The hidden events of a busy day: that day in the day view.
        const QDate day = mark->date;
        const int resource = m_cursor.resource;
        beginUpdate();
        setViewKind(TOvSchedulerViewKind::Day);
        setDayCount(1);
        setDate(day);
        endUpdate();
        setCursorCell(TCell{QDateTime(day, m_workStart), resource, false}, false);
        return;
    }
    m_drag = {};
    m_drag.pressPos = pos;
    m_drag.pressHit = hit;
    if (hit.isEvent()) {
        const TEventKey key{hit.row, hit.occurrenceIndex};
        if (event->modifiers() & Qt::ControlModifier) {
            if (m_selectedEvents.contains(key))
                m_selectedEvents.removeAll(key);
            else
                m_selectedEvents << key;
        } else if (!m_selectedEvents.contains(key)) {
            m_selectedEvents = {key};
        }
        const TItem *item = itemAt(pos, nullptr);
        m_drag.mode = TDrag::Pending;
        m_drag.edge = hit.edge;
        m_drag.row = hit.row;
        m_drag.occurrenceIndex = hit.occurrenceIndex;
        m_drag.occStart = item->start;
        m_drag.occFinish = item->finish;
        m_drag.sourceResource = item->resource;
        m_drag.newStart = item->start;
        m_drag.newFinish = item->finish;
        m_drag.targetResource = item->resource;
        viewport()->update();
        emit selectionChanged();
        return;
    }
    if (hit.isEmptyArea()) {
        const std::optional<TCell> cell = cellAt(pos, true);
        if (cell) {
            m_drag.mode = TDrag::Select;
            setCursorCell(*cell, event->modifiers() & Qt::ShiftModifier);
        }
    }
}

QString TOvSchedulerView::moreText(const TMoreMark &mark) const
{
    const int width = mark.rect.width() - 4;
    QString text = tr("+%1 more").arg(mark.count);
    if (fontMetrics().horizontalAdvance(text) > width)
        text = QStringLiteral("+%1").arg(mark.count);
    return fontMetrics().horizontalAdvance(text) > width ? QString() : text;
}

const TOvSchedulerView::TMoreMark *TOvSchedulerView::moreMarkAt(const QPoint &pos) const
{
    if (m_kind != TOvSchedulerViewKind::Month)
        return nullptr;
    for (const TMoreMark &mark : m_moreMarks) {
        const QString text = moreText(mark);
        if (text.isEmpty())
            continue;
        // The drawn text, right-aligned in the mark.
        const int width = fontMetrics().horizontalAdvance(text);
        const QRect drawn(mark.rect.right() - 4 - width, mark.rect.top(), width + 4, mark.rect.height());
        if (drawn.contains(pos))
            return &mark;
    }
    return nullptr;
}

void TOvSchedulerView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        TOvSchedulerHit::TEdge edge = TOvSchedulerHit::NoEdge;
        const TItem *item = itemAt(pos, &edge);
        if (item && edge != TOvSchedulerHit::NoEdge)
            viewport()->setCursor(item->inBody ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        else if (!item && moreMarkAt(pos))
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
        return;
    }
    switch (m_drag.mode) {
    case TDrag::Select: {
        std::optional<TCell> cell = cellAt(pos, true);
        if (!cell)
            return;
        if (isTimeView() && cell->allDay != m_anchor.allDay) {
            cell->allDay = m_anchor.allDay;
            if (m_anchor.allDay)
                cell->start.setTime(QTime(0, 0));
            else
                cell->start.setTime(m_cursor.start.time());
        }
        if (grouped() && cell->resource != m_anchor.resource)
            return;
        if (cell->start != m_cursor.start) {
            m_cursor = *cell;
            viewport()->update();
            emit selectionChanged();
        }
        return;
    }
    case TDrag::Pending:
        if ((pos - m_drag.pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        m_drag.mode = m_drag.edge == TOvSchedulerHit::NoEdge ? TDrag::Move : TDrag::Resize;
        [[fallthrough]];
    case TDrag::Move:
    case TDrag::Resize:
        updateDragTarget(pos);
        return;
    case TDrag::None:
        return;
    }
}

void TOvSchedulerView::updateDragTarget(const QPoint &pos)
{
    const std::optional<TCell> cell = cellAt(pos, true);
    const std::optional<TCell> pressCell = cellAt(m_drag.pressPos, true);
    if (!cell || !pressCell || !m_model)
        return;
    const TOvSchedulerEvent &e = m_model->event(m_drag.row);
    const QDateTime s = m_drag.occStart;
    const QDateTime f = m_drag.occFinish;
    const qint64 length = s.secsTo(f);
    const bool timed = isTimeView() && !inAllDayArea(e, s, f);
    const qint64 scaleSecs = qint64(m_timeScale) * 60;
    const auto snap = [&](const QDateTime &t) {
        const qint64 secs = t.time().msecsSinceStartOfDay() / 1000;
        return QDateTime(t.date(), QTime(0, 0).addSecs(int(secs / scaleSecs * scaleSecs)));
    };
    if (m_drag.mode == TDrag::Move) {
        if (timed && !cell->allDay && !pressCell->allDay) {
            m_drag.newStart = snap(s.addSecs(pressCell->start.secsTo(cell->start)));
        } else if (m_kind == TOvSchedulerViewKind::TimeGrid) {
            const QDateTime origin = gridOrigin();
            qint64 a = 0, b = 0;
            for (qint64 i = 0; i < qint64(m_columns.size()); ++i) {
                const QDateTime u = addUnits(origin, m_minorUnit, i);
                if (u == pressCell->start)
                    a = i;
                if (u == cell->start)
                    b = i;
            }
            m_drag.newStart = addUnits(s, m_minorUnit, b - a);
        } else {
            m_drag.newStart = s.addDays(pressCell->start.date().daysTo(cell->start.date()));
        }
        if (e.isRecurring()) // a series keeps its days; its time and resources may change
            m_drag.newStart = QDateTime(s.date(), m_drag.newStart.time());
        m_drag.newFinish = m_drag.newStart.addSecs(length);
        m_drag.targetResource = grouped() ? cell->resource : -1;
    } else {
        m_drag.newStart = s;
        m_drag.newFinish = f;
        if (timed) {
            if (m_drag.edge == TOvSchedulerHit::FinishEdge) {
                const QDateTime end = cellEnd(*cell);
                m_drag.newFinish = end > s ? end : s.addSecs(scaleSecs);
            } else {
                m_drag.newStart = cell->start < f ? cell->start : f.addSecs(-scaleSecs);
            }
        } else if (m_kind == TOvSchedulerViewKind::TimeGrid) {
            if (m_drag.edge == TOvSchedulerHit::FinishEdge) {
                const QDateTime end = addUnits(cell->start, m_minorUnit, 1);
                m_drag.newFinish = end > s ? end : addUnits(s, m_minorUnit, 1);
            } else {
                m_drag.newStart = cell->start < f ? cell->start : addUnits(f, m_minorUnit, -1);
            }
        } else {
            const QDate day = cell->start.date();
            if (m_drag.edge == TOvSchedulerHit::FinishEdge) {
                QDateTime end = f.addDays(lastDayOf(s, f).daysTo(std::max(day, s.date())));
                if (end <= s)
                    end = s.addSecs(std::max<qint64>(length, 3600));
                m_drag.newFinish = end;
            } else {
                const QDateTime start = s.addDays(s.date().daysTo(std::min(day, lastDayOf(s, f))));
                m_drag.newStart = start < f ? start : QDateTime(lastDayOf(s, f), QTime(0, 0));
            }
        }
        if (e.isRecurring()) {
            // Only the length of a series' occurrences changes, never its days.
            m_drag.newStart = QDateTime(s.date(), m_drag.newStart.time());
            if (m_drag.newFinish <= m_drag.newStart)
                m_drag.newFinish = m_drag.newStart.addSecs(scaleSecs);
        }
        m_drag.targetResource = m_drag.sourceResource;
    }
    viewport()->update();
}

void TOvSchedulerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_drag.mode == TDrag::Move || m_drag.mode == TDrag::Resize) {
        updateDragTarget(event->position().toPoint());
        applyDrag();
    }
    m_drag = {};
    viewport()->update();
}

void TOvSchedulerView::applyDrag()
{
    if (!m_model || m_drag.row < 0 || m_drag.row >= m_model->rowCount())
        return;
    const TDrag drag = m_drag;
    const TOvSchedulerEvent &old = m_model->event(drag.row);
    const bool resourceChanged =
        grouped() && drag.targetResource != drag.sourceResource && drag.targetResource >= 0;
    if (drag.newStart == drag.occStart && drag.newFinish == drag.occFinish && !resourceChanged)
        return;
    TOvSchedulerEventChange change;
    change.row = drag.row;
    change.id = old.id;
    change.occurrenceIndex = drag.occurrenceIndex;
    change.resized = drag.mode == TDrag::Resize;
    change.oldStart = old.start;
    change.oldFinish = old.finish;
    change.oldResourceIds = old.resourceIds;
    TOvSchedulerEvent moved = old;
    moved.start = old.start.addSecs(drag.occStart.secsTo(drag.newStart));
    moved.finish = old.finish.addSecs(drag.occFinish.secsTo(drag.newFinish));
    if (resourceChanged) {
        const qint64 from = resourceIdAt(drag.sourceResource);
        const qint64 to = resourceIdAt(drag.targetResource);
        const qsizetype at = moved.resourceIds.indexOf(from);
        if (moved.resourceIds.contains(to))
            moved.resourceIds.removeAll(from);
        else if (at >= 0)
            moved.resourceIds[at] = to;
        else
            moved.resourceIds << to;
    }
    change.newStart = moved.start;
    change.newFinish = moved.finish;
    change.newResourceIds = moved.resourceIds;
    m_model->setEvent(drag.row, moved);
    const int index = old.isRecurring() ? drag.occurrenceIndex : -1;
    m_selectedEvents = {TEventKey{drag.row, index}};
    if (change.resized)
        emit eventResized(change);
    else
        emit eventMoved(change);
}

void TOvSchedulerView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const TOvSchedulerHit hit = hitTest(event->position().toPoint());
    m_drag = {};
    if (hit.isEvent())
        emit eventDoubleClicked(hit.row, hit.occurrenceIndex);
    else if (hit.isEmptyArea())
        emit emptyAreaDoubleClicked(selectionStart(), selectionFinish(), selectedResourceId());
}

void TOvSchedulerView::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint pos = viewport()->mapFrom(this, event->pos());
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // From the keyboard: the selected event or the cursor cell.
        QList<QRect> rects;
        if (!m_selectedEvents.isEmpty())
            rects = eventRects(m_selectedEvents.first().row, m_selectedEvents.first().occurrenceIndex);
        if (rects.isEmpty())
            rects = rangeRects(m_cursor.start, cellEnd(m_cursor), m_cursor.resource, m_cursor.allDay);
        if (!rects.isEmpty())
            pos = rects.first().center();
    }
    const TOvSchedulerHit hit = hitTest(pos);
    const QPoint global = viewport()->mapToGlobal(pos);
    if (hit.isEvent())
        emit eventContextMenuRequested(hit, global);
    else if (hit.kind == TOvSchedulerHit::TimeRuler)
        emit timeRulerContextMenuRequested(hit, global);
    else if (hit.isEmptyArea() || hit.kind == TOvSchedulerHit::Header)
        emit emptyAreaContextMenuRequested(hit, global);
}

void TOvSchedulerView::wheelEvent(QWheelEvent *event)
{
    if (m_kind == TOvSchedulerViewKind::Month && event->angleDelta().y() != 0) {
        // The month view has nothing to scroll: the wheel walks through the weeks.
        const int steps = event->angleDelta().y() > 0 ? -1 : 1;
        if (m_weekCount == 0)
            m_weekCount = int(m_weekStarts.size());
        setDate(m_date.addDays(7 * steps));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

bool TOvSchedulerView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_model) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const TItem *item = itemAt(help->pos(), nullptr)) {
            const TOvSchedulerEvent &e = m_model->event(item->row);
            const QLocale locale;
            const QString when =
                e.allDay
                    ? QString(locale.toString(item->start.date(), QLocale::ShortFormat) +
                              QStringLiteral(" – ") +
                              locale.toString(lastDayOf(item->start, item->finish), QLocale::ShortFormat))
                    : QString(locale.toString(item->start.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                              timeText(item->start.time()) + QStringLiteral(" – ") +
                              locale.toString(item->finish.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                              timeText(item->finish.time()));
            QToolTip::showText(help->globalPos(), e.caption + QLatin1Char('\n') + when, viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// ---- painting ---------------------------------------------------------------------------------

QColor TOvSchedulerView::resourceColor(int modelPosition) const
{
    if (m_model && modelPosition >= 0 && modelPosition < m_model->resources().size()) {
        const QColor own = m_model->resources().at(modelPosition).color;
        if (own.isValid())
            return own;
        return hues().at(modelPosition % hues().size());
    }
    return palette().color(QPalette::Highlight);
}

QColor TOvSchedulerView::eventColor(const TOvSchedulerEvent &event) const
{
    if (!m_model || event.resourceIds.isEmpty())
        return palette().color(QPalette::Highlight);
    return resourceColor(m_model->resourceIndex(event.resourceIds.first()));
}

QColor TOvSchedulerView::nonWorkColor() const
{
    const QPalette &pal = palette();
    return mix(pal.color(QPalette::Base), pal.color(QPalette::Window), 0.75);
}

void TOvSchedulerView::paintHeaderCell(QPainter &p, const QRect &rect, const QString &text, bool today,
                                       bool bold)
{
    const QPalette &pal = palette();
    p.fillRect(rect, today ? mix(pal.color(QPalette::Button), pal.color(QPalette::Highlight), 0.25)
                           : pal.color(QPalette::Button));
    p.setPen(mix(pal.color(QPalette::Button), pal.color(QPalette::ButtonText), 0.25));
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    QFont f = font();
    f.setBold(bold || today);
    p.setFont(f);
    p.setPen(pal.color(QPalette::ButtonText));
    const int pad = rect.width() > 40 ? 4 : 1;
    p.drawText(rect.adjusted(pad, 0, -pad, 0), Qt::AlignCenter,
               fitText(QFontMetrics(f), text, std::max(0, rect.width() - 2 * pad)));
    p.setFont(font());
}

void TOvSchedulerView::paintEvent(QPaintEvent *event)
{
    ensureLayout();
    QPainter p(viewport());
    p.fillRect(event->rect(), palette().color(QPalette::Base));
    switch (m_kind) {
    case TOvSchedulerViewKind::Day:
    case TOvSchedulerViewKind::Week:
        paintTimeView(p, event->rect());
        break;
    case TOvSchedulerViewKind::Month:
        paintMonthView(p, event->rect());
        break;
    case TOvSchedulerViewKind::Year:
        paintYearView(p, event->rect());
        break;
    case TOvSchedulerViewKind::TimeGrid:
        paintTimeGrid(p, event->rect());
        break;
    }
}

void TOvSchedulerView::paintItem(QPainter &p, const TItem &item, const QRect &itemRect)
{
    // A line of the background between an event and the one that starts when it ends.
    const QRect r = item.inBody && itemRect.height() > 4 ? itemRect.adjusted(0, 0, 0, -1) : itemRect;
    const TOvSchedulerEvent &e = m_model->event(item.row);
    const QPalette &pal = palette();
    // In a resource's column an event shared with others takes that resource's colour, so that
    // each column reads as one person's calendar.
    const QColor hue = grouped() && item.resource >= 0 && item.resource < m_shown.size()
                           ? resourceColor(m_shown.at(item.resource))
                           : eventColor(e);
    const bool selected = m_selectedEvents.contains(TEventKey{item.row, item.occurrenceIndex});
    const bool dragged = m_drag.mode >= TDrag::Move && m_drag.row == item.row &&
                         m_drag.occurrenceIndex == item.occurrenceIndex;
    QColor fill = mix(pal.color(QPalette::Base), hue, selected ? 0.45 : 0.28);
    if (dragged)
        fill.setAlphaF(0.45f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 3, 3);
    // The resource's colour as a stripe at the start.
    if (item.inBody)
        p.fillRect(QRect(r.left(), r.top(), 3, r.height()), hue);
    else if (r.width() > 6)
        p.fillRect(QRect(r.left(), r.top(), 3, r.height()), hue);
    if (selected) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 3, 3);
    }
    // Bars squeezed below a line of text (a busy month of the year view) show their colour only.
    const QFontMetrics fm = fontMetrics();
    if (r.height() < fm.height() - 2 || r.width() < 8)
        return;
    QRect text = r.adjusted(6, 1, -3, -1);
    const int lineHeight = fm.height();
    // Pictures, then a mark of a series, then the caption.
    const int iconSize = std::min(16, lineHeight);
    const auto drawIcon = [&](const QIcon &icon) {
        if (icon.isNull() || text.width() < iconSize + 4)
            return;
        icon.paint(&p,
                   QRect(text.left(), text.top() + (std::min(text.height(), lineHeight + 2) - iconSize) / 2,
                         iconSize, iconSize));
        text.setLeft(text.left() + iconSize + 2);
    };
    for (const int picture : e.pictures) {
        if (picture >= 0 && picture < m_pictures.size())
            drawIcon(m_pictures.at(picture));
    }
    if (e.isRecurring()) {
        if (m_seriesIcon.isNull())
            m_seriesIcon = QIcon::fromTheme(QStringLiteral("view-refresh"));
        drawIcon(m_seriesIcon);
    }
    p.setPen(pal.color(QPalette::Text));
    // Breaking and eliding the text is most of the work of a repaint: it is kept per piece and
    // size until the next layout, so that scrolling only draws.
    const TTextKey key{item.row, item.occurrenceIndex, text.width(), text.height(), item.inBody};
    auto cached = m_textCache.constFind(key);
    if (cached == m_textCache.constEnd()) {
        TText t;
        QString caption = e.caption;
        if (!e.allDay && !item.inBody && item.start.secsTo(item.finish) < DaySecs && !item.openStart &&
            r.width() > 90)
            caption = timeText(item.start.time()) + QLatin1Char(' ') + caption;
        if (!item.inBody || text.height() < 2 * lineHeight) {
            t.lines = QStringList{fitText(fm, caption, text.width())};
            t.oneLine = true;
        } else {
            // Whole words line by line, then the times when a line is left for them.
            const bool narrow = text.width() < 6 * fm.averageCharWidth();
            const int maxLines = std::max(1, text.height() / lineHeight);
            t.lines = wrapLines(fm, caption, text.width(), maxLines, !narrow);
            if ((int(t.lines.size()) + 1) * lineHeight <= text.height() &&
                text.width() > 8 * fm.averageCharWidth())
                t.when = fm.elidedText(timeText(item.start.time()) + QStringLiteral(" – ") +
                                           timeText(item.finish.time()),
                                       Qt::ElideRight, text.width());
        }
        cached = m_textCache.insert(key, t);
    }
    if (cached->oneLine) {
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, cached->lines.value(0));
        return;
    }
    int y = text.top();
    for (const QString &line : cached->lines) {
        p.drawText(QRect(text.left(), y, text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    if (!cached->when.isEmpty()) {
        p.setPen(mix(pal.color(QPalette::Text), fill, 0.35));
        p.drawText(QRect(text.left(), y, text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   cached->when);
    }
}

void TOvSchedulerView::paintItems(QPainter &p, const QRect &exposed, bool body)
{
    if (!m_model)
        return;
    for (const TItem &item : m_items) {
        if (item.inBody != body)
            continue;
        const QRect r = itemViewportRect(item);
        if (r.intersects(exposed))
            paintItem(p, item, r);
    }
}

void TOvSchedulerView::paintSelection(QPainter &p, bool body)
{
    if (!m_selectedEvents.isEmpty() || !m_anchor.start.isValid())
        return;
    if (isTimeView() && m_anchor.allDay == body)
        return;
    QColor c = palette().color(QPalette::Highlight);
    c.setAlphaF(hasFocus() ? 0.35f : 0.18f);
    for (const QRect &r : rangeRects(selectionStart(), selectionFinish(), m_anchor.resource, m_anchor.allDay))
        p.fillRect(r.adjusted(1, 1, 0, 0), c);
}

void TOvSchedulerView::paintDragPreview(QPainter &p, bool body)
{
    if (m_drag.mode != TDrag::Move && m_drag.mode != TDrag::Resize)
        return;
    const TOvSchedulerEvent &e = m_model->event(m_drag.row);
    const bool allDay = isTimeView() && inAllDayArea(e, m_drag.occStart, m_drag.occFinish);
    if (isTimeView() && allDay == body)
        return;
    const QColor hue = eventColor(e);
    QColor fill = hue;
    fill.setAlphaF(0.35f);
    p.setPen(QPen(hue, 1, Qt::DashLine));
    p.setBrush(fill);
    const QList<QRect> rects = rangeRects(m_drag.newStart, m_drag.newFinish, m_drag.targetResource, allDay);
    for (const QRect &r : rects) {
        QRect shown = r.adjusted(2, 1, -3, -1);
        if (!isTimeView() || allDay)
            shown = QRect(r.left() + 2,
                          r.top() + (m_kind == TOvSchedulerViewKind::Month ? fontMetrics().height() + 4 : 2),
                          r.width() - 5, barHeight());
        p.drawRoundedRect(shown, 3, 3);
    }
    if (!rects.isEmpty()) {
        const QLocale locale;
        const QString label = allDay || !isTimeView()
                                  ? locale.toString(m_drag.newStart.date(), QLocale::ShortFormat)
                                  : timeText(m_drag.newStart.time()) + QStringLiteral(" – ") +
                                        timeText(m_drag.newFinish.time());
        p.setPen(palette().color(QPalette::Text));
        p.drawText(rects.first().adjusted(6, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop, label);
    }
}

void TOvSchedulerView::paintTimeView(QPainter &p, const QRect &exposed)
{
    const QPalette &pal = palette();
    const QLocale locale;
    const QDate today = QDate::currentDate();
    const int top = bodyTop();
    const int scroll = verticalScrollBar()->value();
    const int w = viewport()->width();
    const int h = viewport()->height();
    const QColor line = mix(pal.color(QPalette::Base), pal.color(QPalette::Text), 0.18);
    const QColor minorLine = mix(pal.color(QPalette::Base), pal.color(QPalette::Text), 0.08);
    const QColor nonWork = nonWorkColor();
    const QColor todayTint = mix(pal.color(QPalette::Base), pal.color(QPalette::Highlight), 0.07);

    // Body: working hours, today, lines.
    p.save();
    p.setClipRect(QRect(m_rulerWidth, top, w - m_rulerWidth, h - top));
    const int firstSlot = std::max(0, scroll / m_rowHeight);
    const int lastSlot = std::min(slotCount() - 1, (scroll + h - top) / m_rowHeight);
    const int workFrom = m_workStart.msecsSinceStartOfDay() / 60000;
    const int workTo = m_workFinish.msecsSinceStartOfDay() / 60000;
    for (const TColumn &col : m_columns) {
        if (col.x > exposed.right() || col.x + col.width < exposed.left())
            continue;
        const bool workDay = col.date.dayOfWeek() <= 5;
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int minutes = slot * m_timeScale;
            const bool work = workDay && minutes >= workFrom && minutes < workTo;
            QColor bg = work ? pal.color(QPalette::Base) : nonWork;
            if (col.date == today)
                bg = mix(bg, pal.color(QPalette::Highlight), 0.07);
            p.fillRect(QRect(col.x, top + slot * m_rowHeight - scroll, col.width, m_rowHeight), bg);
        }
    }
    for (int slot = firstSlot; slot <= lastSlot + 1; ++slot) {
        const int y = top + slot * m_rowHeight - scroll;
        const bool hour = (slot * m_timeScale) % 60 == 0;
        p.setPen(hour ? line : minorLine);
        p.drawLine(m_rulerWidth, y, w, y);
    }
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const TColumn &col = m_columns[i];
        const bool groupEdge =
            grouped() && i > 0 &&
            (m_grouping == TOvSchedulerGrouping::Resource ? m_columns[i - 1].resource != col.resource
                                                          : m_columns[i - 1].date != col.date);
        p.setPen(groupEdge ? QPen(mix(pal.color(QPalette::Base), pal.color(QPalette::Text), 0.45), 1)
                           : QPen(line, 1));
        p.drawLine(col.x, top, col.x, h);
    }
    paintSelection(p, true);
    paintItems(p, exposed, true);
    paintDragPreview(p, true);
    // The current time.
    const QDateTime now = QDateTime::currentDateTime();
    for (const TColumn &col : m_columns) {
        if (col.date == now.date()) {
            const int y = top + timeToY(now.time()) - scroll;
            p.setPen(QPen(QColor(0xda, 0x44, 0x53), 2));
            p.drawLine(col.x, y, col.x + col.width, y);
        }
    }
    p.restore();

    // All-day area.
    p.fillRect(QRect(m_rulerWidth, m_headerHeight, w - m_rulerWidth, m_allDayHeight), nonWork);
    for (const TColumn &col : m_columns) {
        if (col.date == today)
            p.fillRect(QRect(col.x, m_headerHeight, col.width, m_allDayHeight), todayTint);
        p.setPen(line);
        p.drawLine(col.x, m_headerHeight, col.x, top);
    }
    p.setPen(mix(pal.color(QPalette::Base), pal.color(QPalette::Text), 0.35));
    p.drawLine(0, top - 1, w, top - 1);
    p.save();
    p.setClipRect(QRect(m_rulerWidth, m_headerHeight, w - m_rulerWidth, m_allDayHeight - 1));
    paintSelection(p, false);
    paintItems(p, exposed, false);
    paintDragPreview(p, false);
    p.restore();

    // Time ruler.
    const QRect ruler(0, top, m_rulerWidth, h - top);
    p.fillRect(QRect(0, m_headerHeight, m_rulerWidth, h - m_headerHeight), pal.color(QPalette::Window));
    p.save();
    p.setClipRect(ruler);
    p.setPen(pal.color(QPalette::WindowText));
    const int slotsPerHour = std::max(1, 60 / m_timeScale);
    for (int slot = firstSlot - slotsPerHour; slot <= lastSlot; ++slot) {
        if (slot < 0 || (slot * m_timeScale) % 60 != 0)
            continue;
        const int y = top + slot * m_rowHeight - scroll;
        p.setPen(line);
        p.drawLine(4, y, m_rulerWidth, y);
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(QRect(0, y + 1, m_rulerWidth - 6, fontMetrics().height() + 2),
                   Qt::AlignRight | Qt::AlignTop,
                   locale.toString(QTime(slot * m_timeScale / 60, 0), QStringLiteral("HH:mm")));
    }
    p.restore();
    p.setPen(line);
    p.drawLine(m_rulerWidth - 1, m_headerHeight, m_rulerWidth - 1, h);
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(QRect(0, m_headerHeight, m_rulerWidth - 6, m_allDayHeight), Qt::AlignRight | Qt::AlignVCenter,
               fontMetrics().elidedText(tr("All day"), Qt::ElideRight, m_rulerWidth - 8));

    // Headers: the day (and the resource) of each column.
    const int hr = headerRowHeight();
    p.fillRect(QRect(0, 0, m_rulerWidth, m_headerHeight), pal.color(QPalette::Button));
    const auto dayText = [&](QDate d, int width) {
        const QString longText = locale.toString(d, QStringLiteral("dddd, d MMMM"));
        if (fontMetrics().horizontalAdvance(longText) + 12 < width)
            return longText;
        const QString mid = locale.toString(d, QStringLiteral("ddd d"));
        if (fontMetrics().horizontalAdvance(mid) + 12 < width)
            return mid;
        return QString::number(d.day());
    };
    if (!grouped()) {
        for (const TColumn &col : m_columns)
            paintHeaderCell(p, QRect(col.x, 0, col.width, hr), dayText(col.date, col.width),
                            col.date == today);
        return;
    }
    // Outer row: resources (or days), inner row: days (or resources), spans merged.
    size_t i = 0;
    while (i < m_columns.size()) {
        size_t j = i;
        const bool byResource = m_grouping == TOvSchedulerGrouping::Resource;
        while (j + 1 < m_columns.size() && (byResource ? m_columns[j + 1].resource == m_columns[i].resource
                                                       : m_columns[j + 1].date == m_columns[i].date))
            ++j;
        const QRect span(m_columns[i].x, 0, m_columns[j].x + m_columns[j].width - m_columns[i].x, hr);
        if (byResource)
            paintHeaderCell(p, span, m_model->resources().at(m_shown[m_columns[i].resource]).name, false,
                            true);
        else
            paintHeaderCell(p, span, dayText(m_columns[i].date, span.width()), m_columns[i].date == today);
        for (size_t k = i; k <= j; ++k) {
            const TColumn &col = m_columns[k];
            const QRect cell(col.x, hr, col.width, hr);
            if (byResource)
                paintHeaderCell(p, cell, dayText(col.date, col.width), col.date == today);
            else
                paintHeaderCell(p, cell, m_model->resources().at(m_shown[col.resource]).name, false);
        }
        i = j + 1;
    }
}

void TOvSchedulerView::paintMonthView(QPainter &p, const QRect &exposed)
{
    const QPalette &pal = palette();
    const QLocale locale;
    const QDate today = QDate::currentDate();
    const QColor line = mix(pal.color(QPalette::Base), pal.color(QPalette::Text), 0.18);
    const int hr = headerRowHeight();
    const int labelHeight = fontMetrics().height() + 4;
    const int month = m_date.month();
    for (int w = 0; w < m_weekStarts.size(); ++w) {
        const int y = m_headerHeight + w * m_weekRowHeight;
        for (const TColumn &col : m_columns) {
            const QDate d = m_weekStarts[w].addDays(m_columns.front().date.daysTo(col.date));
            const QRect cell(col.x, y, col.width, m_weekRowHeight);
            if (!cell.intersects(exposed))
                continue;
            QColor bg = (d.dayOfWeek() > 5 || (m_weekCount == 0 && d.month() != month))
                            ? nonWorkColor()
                            : pal.color(QPalette::Base);
            if (d == today)
                bg = mix(bg, pal.color(QPalette::Highlight), 0.12);
            p.fillRect(cell, bg);
            p.setPen(line);
            p.drawRect(cell.adjusted(0, 0, 0, -1));
            QFont f = font();
            f.setBold(d == today);
            p.setFont(f);
            p.setPen(d.month() == month || m_weekCount > 0
                         ? pal.color(QPalette::Text)
                         : mix(pal.color(QPalette::Text), pal.color(QPalette::Base), 0.45));
            const QString label = monthDayLabel(d);
            p.drawText(QRect(col.x + 4, y + 1, col.width - 8, labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       label);
            p.setFont(font());
        }
    }
    paintSelection(p, false);
    paintItems(p, exposed, false);
    for (const TMoreMark &mark : std::as_const(m_moreMarks)) {
        const QRect r = mark.rect.adjusted(0, 1, -4, 0);
        const QString text = moreText(mark);
        if (text.isEmpty())
            continue;
        p.setPen(pal.color(QPalette::Link));
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    paintDragPreview(p, false);
    // Headers: day names (and resources).
    const int inner = grouped() ? hr : 0;
    size_t i = 0;
    while (i < m_columns.size()) {
        size_t j = i;
        if (grouped()) {
            const bool byResource = m_grouping == TOvSchedulerGrouping::Resource;
            while (j + 1 < m_columns.size() &&
                   (byResource ? m_columns[j + 1].resource == m_columns[i].resource
                               : m_columns[j + 1].date == m_columns[i].date))
                ++j;
            const QRect span(m_columns[i].x, 0, m_columns[j].x + m_columns[j].width - m_columns[i].x, hr);
            if (byResource)
                paintHeaderCell(p, span, m_model->resources().at(m_shown[m_columns[i].resource]).name, false,
                                true);
            else
                paintHeaderCell(
                    p, span,
                    locale.standaloneDayName(m_columns[i].date.dayOfWeek(),
                                             span.width() > 100 ? QLocale::LongFormat : QLocale::ShortFormat),
                    false);
        }
        for (size_t k = i; k <= j; ++k) {
            const TColumn &col = m_columns[k];
            const QRect cell(col.x, inner, col.width, hr);
            if (grouped() && m_grouping == TOvSchedulerGrouping::Date)
                paintHeaderCell(p, cell, m_model->resources().at(m_shown[col.resource]).name, false);
            else
                paintHeaderCell(p, cell,
                                locale.standaloneDayName(col.date.dayOfWeek(), col.width > 100
                                                                                   ? QLocale::LongFormat
                                                                                   : QLocale::ShortFormat),
                                false);
        }
        i = j + 1;
    }
}

void TOvSchedulerView::paintYearView(QPainter &p, const QRect &exposed)
{
    const QPalette &pal = palette();
    const QLocale locale;
    const QDate today = QDate::currentDate();
    const QColor line = mix(pal.color(QPalette::Base), pal.color(QPalette::Text), 0.15);
    const int scroll = verticalScrollBar()->value();
    const int year = m_date.year();
    p.save();
    p.setClipRect(QRect(0, m_headerHeight, viewport()->width(), viewport()->height() - m_headerHeight));
    for (const TBand &band : m_bands) {
        const int y = band.y - scroll;
        if (y > exposed.bottom() || y + band.height < exposed.top())
            continue;
        const QDate first(year, band.month, 1);
        for (const TColumn &col : m_columns) {
            const int day = col.resource;
            const QRect cell(col.x, y, col.width, band.height);
            QColor bg = pal.color(QPalette::Base);
            if (day > first.daysInMonth()) {
                bg = pal.color(QPalette::Window).darker(104);
            } else {
                const QDate d(year, band.month, day);
                if (d.dayOfWeek() > 5)
                    bg = nonWorkColor();
                if (d == today)
                    bg = mix(bg, pal.color(QPalette::Highlight), 0.2);
            }
            p.fillRect(cell, bg);
            p.setPen(line);
            p.drawRect(cell.adjusted(0, 0, 0, -1));
        }
        // The resource's name beside the days, the month's name over all its resources.
        if (grouped())
            paintHeaderCell(p, QRect(m_yearMonthWidth, y, m_rulerWidth - m_yearMonthWidth, band.height),
                            m_model->resources().at(m_shown[band.resource]).name, false);
    }
    const int bandsPerMonth = grouped() ? int(m_shown.size()) : 1;
    for (size_t b = 0; b < m_bands.size(); b += size_t(bandsPerMonth)) {
        const TBand &band = m_bands[b];
        const TBand &lastOfMonth = m_bands[std::min(m_bands.size(), b + size_t(bandsPerMonth)) - 1];
        const QRect group(0, band.y - scroll, m_yearMonthWidth, lastOfMonth.y + lastOfMonth.height - band.y);
        if (group.intersects(exposed))
            paintHeaderCell(p, group, locale.standaloneMonthName(band.month), false, true);
    }
    paintSelection(p, false);
    paintItems(p, exposed, false);
    paintDragPreview(p, false);
    p.restore();
    const int hr = m_headerHeight;
    paintHeaderCell(p, QRect(0, 0, m_rulerWidth, hr), QString::number(year), false, true);
    for (const TColumn &col : m_columns)
        paintHeaderCell(p, QRect(col.x, 0, col.width, hr), QString::number(col.resource), false);
}

void TOvSchedulerView::paintTimeGrid(QPainter &p, const QRect &exposed)
{
    const QPalette &pal = palette();
    const QDate today = QDate::currentDate();
    const QColor line = mix(pal.color(QPalette::Base), pal.color(QPalette::Text), 0.15);
    const int scroll = verticalScrollBar()->value();
    const int hr = headerRowHeight();
    const QDateTime origin = gridOrigin();
    p.save();
    p.setClipRect(QRect(m_rulerWidth, m_headerHeight, viewport()->width(), viewport()->height()));
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const TColumn &col = m_columns[i];
        const QDateTime a = addUnits(origin, m_minorUnit, qint64(i));
        QColor bg = pal.color(QPalette::Base);
        if (m_minorUnit == TOvTimeGridUnit::Day && a.date().dayOfWeek() > 5)
            bg = nonWorkColor();
        if (m_minorUnit == TOvTimeGridUnit::Hour &&
            (a.date().dayOfWeek() > 5 || a.time() < m_workStart || a.time() >= m_workFinish))
            bg = nonWorkColor();
        if (a.date() <= today && addUnits(a, m_minorUnit, 1).date() > today)
            bg = mix(bg, pal.color(QPalette::Highlight), 0.12);
        p.fillRect(QRect(col.x, m_headerHeight, col.width, viewport()->height()), bg);
        p.setPen(line);
        p.drawLine(col.x, m_headerHeight, col.x, viewport()->height());
    }
    for (const TBand &band : m_bands) {
        p.setPen(line);
        p.drawLine(0, band.y + band.height - 1 - scroll, viewport()->width(),
                   band.y + band.height - 1 - scroll);
    }
    paintSelection(p, false);
    paintItems(p, exposed, false);
    paintDragPreview(p, false);
    p.restore();
    // Resource names.
    if (m_rulerWidth > 0) {
        p.save();
        p.setClipRect(QRect(0, m_headerHeight, m_rulerWidth, viewport()->height()));
        for (const TBand &band : m_bands)
            paintHeaderCell(p, QRect(0, band.y - scroll, m_rulerWidth, band.height),
                            m_model->resources().at(m_shown[band.resource]).name, false, true);
        p.restore();
    }
    paintHeaderCell(p, QRect(0, 0, m_rulerWidth, m_headerHeight), QString(), false);
    // Major units over their minor units.
    size_t i = 0;
    while (i < m_columns.size()) {
        const QDateTime a = addUnits(origin, m_minorUnit, qint64(i));
        const QDateTime major = unitStart(a, m_majorUnit);
        size_t j = i;
        while (j + 1 < m_columns.size() &&
               unitStart(addUnits(origin, m_minorUnit, qint64(j) + 1), m_majorUnit) == major)
            ++j;
        const QRect span(m_columns[i].x, 0, m_columns[j].x + m_columns[j].width - m_columns[i].x, hr);
        paintHeaderCell(p, span, unitLabel(major, m_majorUnit, true), false, true);
        i = j + 1;
    }
    for (size_t k = 0; k < m_columns.size(); ++k) {
        const QDateTime a = addUnits(origin, m_minorUnit, qint64(k));
        const bool isToday = m_minorUnit != TOvTimeGridUnit::Hour && a.date() <= today &&
                             addUnits(a, m_minorUnit, 1).date() > today;
        paintHeaderCell(p, QRect(m_columns[k].x, hr, m_columns[k].width, hr),
                        unitLabel(a, m_minorUnit, false), isToday);
    }
}
