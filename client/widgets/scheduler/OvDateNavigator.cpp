#include "widgets/scheduler/OvDateNavigator.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int Margin = 6;

QDate monthOf(QDate date)
{
    return QDate(date.year(), date.month(), 1);
}
} // namespace

TOvDateNavigator::TOvDateNavigator(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    const QDate today = QDate::currentDate();
    m_firstMonth = monthOf(today);
    m_selection = {today};
    m_anchor = m_focus = today;
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TOvDateNavigator::setFirstMonth(QDate date)
{
    if (!date.isValid())
        return;
    m_firstMonth = std::clamp(monthOf(date), QDate(1900, 1, 1), QDate(9999, 9, 1));
    update();
}

void TOvDateNavigator::setSelection(QDate first, QDate last)
{
    if (!first.isValid() || !last.isValid())
        return;
    if (last < first)
        std::swap(first, last);
    m_selection.clear();
    for (QDate d = first; d <= last && m_selection.size() < 400; d = d.addDays(1))
        m_selection << d;
    m_anchor = first;
    m_focus = first;
    // The middle of the range decides which months to show, so that a month view's leading
    // days of the month before do not scroll the month itself away. A range of many months (a
    // year) keeps the months shown when they lie in it, rather than jumping to its middle.
    const QDate middle = first.addDays(first.daysTo(last) / 2);
    const QDate lastShown = m_firstMonth.addMonths(monthCount()).addDays(-1);
    if (first.daysTo(last) > 62) {
        if (m_firstMonth < monthOf(first) || m_firstMonth > last)
            setFirstMonth(first);
    } else if (middle < m_firstMonth || middle > lastShown) {
        setFirstMonth(middle);
    }
    update();
}

QSize TOvDateNavigator::cellSize() const
{
    const QFontMetrics fm = fontMetrics();
    return {std::max(fm.horizontalAdvance(QStringLiteral("00")) + 12,
                     fm.horizontalAdvance(QStringLiteral("Wed")) + 4),
            fm.height() + 6};
}

int TOvDateNavigator::titleHeight() const
{
    return fontMetrics().height() + 10;
}

QSize TOvDateNavigator::monthSize() const
{
    const QSize cell = cellSize();
    return {7 * cell.width() + 2 * Margin, titleHeight() + 7 * cell.height() + Margin};
}

int TOvDateNavigator::columns() const
{
    return std::clamp(width() / std::max(1, monthSize().width()), 1, 2);
}

int TOvDateNavigator::rows() const
{
    return std::clamp(height() / std::max(1, monthSize().height()), 1, 2);
}

int TOvDateNavigator::monthCount() const
{
    return columns() * rows();
}

QRect TOvDateNavigator::monthRect(int index) const
{
    const QSize size = monthSize();
    const int cols = columns();
    return QRect(QPoint((index % cols) * size.width(), (index / cols) * size.height()), size);
}

QSize TOvDateNavigator::sizeHint() const
{
    const QSize size = monthSize();
    return {2 * size.width(), 2 * size.height()};
}

QSize TOvDateNavigator::minimumSizeHint() const
{
    // A squeezed dock shows fewer months rather than cut ones.
    return monthSize();
}

QDate TOvDateNavigator::gridStart(int index) const
{
    const QDate first = m_firstMonth.addMonths(index);
    const int firstDay = int(QLocale().firstDayOfWeek());
    return first.addDays(-((first.dayOfWeek() - firstDay + 7) % 7));
}

QRect TOvDateNavigator::dayRect(QDate date) const
{
    for (int m = 0; m < monthCount(); ++m) {
        const QDate month = m_firstMonth.addMonths(m);
        if (date.year() != month.year() || date.month() != month.month())
            continue;
        const qint64 offset = gridStart(m).daysTo(date);
        const QSize cell = cellSize();
        const QRect r = monthRect(m);
        return QRect(r.left() + Margin + int(offset % 7) * cell.width(),
                     r.top() + titleHeight() + cell.height() * (1 + int(offset / 7)), cell.width(),
                     cell.height());
    }
    return {};
}

QDate TOvDateNavigator::dateAt(const QPoint &pos) const
{
    const QSize cell = cellSize();
    for (int m = 0; m < monthCount(); ++m) {
        const QRect r = monthRect(m);
        if (!r.contains(pos))
            continue;
        const int x = pos.x() - r.left() - Margin;
        const int y = pos.y() - r.top() - titleHeight() - cell.height();
        if (x < 0 || y < 0 || x >= 7 * cell.width() || y >= 6 * cell.height())
            return {};
        const QDate d = gridStart(m).addDays(y / cell.height() * 7 + x / cell.width());
        const QDate month = m_firstMonth.addMonths(m);
        return d.month() == month.month() ? d : QDate();
    }
    return {};
}

QRect TOvDateNavigator::previousArrow() const
{
    const QRect r = monthRect(0);
    return QRect(r.left() + 2, r.top() + 2, titleHeight() - 4, titleHeight() - 4);
}

QRect TOvDateNavigator::nextArrow() const
{
    const QRect r = monthRect(columns() - 1);
    return QRect(r.right() - titleHeight() + 2, r.top() + 2, titleHeight() - 4, titleHeight() - 4);
}

void TOvDateNavigator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const QLocale locale;
    const QDate today = QDate::currentDate();
    const QSize cell = cellSize();
    p.fillRect(rect(), pal.color(QPalette::Base));
    for (int m = 0; m < monthCount(); ++m) {
        const QRect r = monthRect(m);
        const QDate month = m_firstMonth.addMonths(m);
        const QRect title(r.left(), r.top(), r.width(), titleHeight());
        p.fillRect(title.adjusted(1, 1, -1, -1), pal.color(QPalette::Button));
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(title, Qt::AlignCenter,
                   locale.standaloneMonthName(month.month()) + QLatin1Char(' ') +
                       QString::number(month.year()));
        p.setFont(font());
        const QDate start = gridStart(m);
        for (int i = 0; i < 7; ++i) {
            const QRect c(r.left() + Margin + i * cell.width(), title.bottom() + 1, cell.width(),
                          cell.height());
            p.setPen(pal.color(QPalette::PlaceholderText));
            p.drawText(c, Qt::AlignCenter,
                       locale.standaloneDayName(start.addDays(i).dayOfWeek(), QLocale::ShortFormat));
        }
        for (int i = 0; i < 42; ++i) {
            const QDate d = start.addDays(i);
            if (d.month() != month.month())
                continue;
            const QRect c = dayRect(d);
            const bool selected = m_selection.contains(d);
            if (selected)
                p.fillRect(c.adjusted(1, 1, -1, -1), pal.color(QPalette::Highlight));
            if (d == today) {
                p.setPen(QPen(
                    selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Highlight), 1));
                p.drawRect(c.adjusted(1, 1, -2, -2));
            }
            if (d == m_focus && hasFocus()) {
                QStyleOptionFocusRect option;
                option.initFrom(this);
                option.rect = c.adjusted(2, 2, -2, -2);
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
            }
            QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
            if (!selected && d.dayOfWeek() > 5)
                text = pal.color(QPalette::PlaceholderText);
            p.setPen(text);
            QFont f = font();
            f.setBold(d == today);
            p.setFont(f);
            p.drawText(c, Qt::AlignCenter, QString::number(d.day()));
            p.setFont(font());
        }
    }
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = previousArrow();
    style()->drawPrimitive(QStyle::PE_IndicatorArrowLeft, &arrow, &p, this);
    arrow.rect = nextArrow();
    style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &arrow, &p, this);
}

void TOvDateNavigator::pickRange(QDate from, QDate to)
{
    if (to < from)
        std::swap(from, to);
    m_selection.clear();
    for (QDate d = from; d <= to && m_selection.size() < 400; d = d.addDays(1))
        m_selection << d;
    update();
}

void TOvDateNavigator::report()
{
    emit selectionChanged(m_selection);
}

void TOvDateNavigator::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (previousArrow().contains(pos)) {
        setFirstMonth(m_firstMonth.addMonths(-1));
        return;
    }
    if (nextArrow().contains(pos)) {
        setFirstMonth(m_firstMonth.addMonths(1));
        return;
    }
    const QDate d = dateAt(pos);
    if (!d.isValid())
        return;
    m_pressSelection = m_selection;
    m_focus = d;
    if (event->modifiers() & Qt::ControlModifier) {
        if (m_selection.contains(d) && m_selection.size() > 1)
            m_selection.removeAll(d);
        else if (!m_selection.contains(d))
            m_selection << d;
        std::sort(m_selection.begin(), m_selection.end());
        update();
        report();
        return;
    }
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = d;
    pickRange(m_anchor, d);
    m_dragging = true;
}

void TOvDateNavigator::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QDate d = dateAt(event->position().toPoint());
    if (d.isValid() && d != m_focus) {
        m_focus = d;
        pickRange(m_anchor, d);
    }
}

void TOvDateNavigator::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    report();
}

void TOvDateNavigator::keyPressEvent(QKeyEvent *event)
{
    int days = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        days = -1;
        break;
    case Qt::Key_Right:
        days = 1;
        break;
    case Qt::Key_Up:
        days = -7;
        break;
    case Qt::Key_Down:
        days = 7;
        break;
    case Qt::Key_PageUp:
        setFirstMonth(m_firstMonth.addMonths(-1));
        return;
    case Qt::Key_PageDown:
        setFirstMonth(m_firstMonth.addMonths(1));
        return;
    case Qt::Key_Home: {
        const QDate today = QDate::currentDate();
        m_anchor = m_focus = today;
        pickRange(today, today);
        setFirstMonth(today);
        report();
        return;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    const QDate d = m_focus.addDays(days);
    if (!d.isValid() || d.year() < 1900 || d.year() > 9999)
        return;
    m_focus = d;
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = d;
    pickRange(m_anchor, d);
    if (d < m_firstMonth)
        setFirstMonth(d);
    else if (d >= m_firstMonth.addMonths(monthCount()))
        setFirstMonth(monthOf(d).addMonths(-(monthCount() - 1)));
    report();
}

void TOvDateNavigator::wheelEvent(QWheelEvent *event)
{
    if (event->angleDelta().y() != 0)
        setFirstMonth(m_firstMonth.addMonths(event->angleDelta().y() > 0 ? -1 : 1));
    event->accept();
}
