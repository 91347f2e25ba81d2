#include "widgets/grid/OvHeaderView.h"

#include "widgets/grid/OvViewCore.h"

#include <QApplication>
#include <QDrag>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {
constexpr int FilterButtonWidth = 16;
}

TOvHeaderView::TOvHeaderView(TOvViewCore *core, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_core(core)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMouseTracking(true);
    setAcceptDrops(true);
    setMinimumSectionSize(20);
}

QString TOvHeaderView::columnMimeType()
{
    return QStringLiteral("application/x-orvan-column");
}

QSize TOvHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(std::max(size.height(), fontMetrics().height() + 10));
    return size;
}

QString TOvHeaderView::nameOf(int logical) const
{
    if (logical < 0 || logical >= m_core->columns.size())
        return {};
    return m_core->columns[logical].name;
}

bool TOvHeaderView::hasFilterButton(int logical) const
{
    if (!m_core->filterButtons || logical < 0 || logical >= m_core->columns.size())
        return false;
    return m_core->columns[logical].allowFiltering;
}

QRect TOvHeaderView::filterButtonRect(int logical) const
{
    if (!hasFilterButton(logical) || isSectionHidden(logical))
        return {};
    const int x = sectionViewportPosition(logical);
    const int w = sectionSize(logical);
    if (w < FilterButtonWidth * 2)
        return {};
    return QRect(x + w - FilterButtonWidth - 2, 2, FilterButtonWidth, height() - 4);
}

void TOvHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    opt.textAlignment = Qt::Alignment(
        model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole).toInt() : 0);
    if (!(opt.textAlignment & Qt::AlignHorizontal_Mask))
        opt.textAlignment |= Qt::AlignLeft;
    opt.textAlignment |= Qt::AlignVCenter;
    if (m_hover == logicalIndex)
        opt.state |= QStyle::State_MouseOver;
    if (isEnabled())
        opt.state |= QStyle::State_Enabled;
    const int visual = visualIndex(logicalIndex);
    int first = -1;
    int last = -1;
    for (int v = 0; v < count(); ++v) {
        if (isSectionHidden(QHeaderView::logicalIndex(v)))
            continue;
        if (first < 0)
            first = v;
        last = v;
    }
    if (first == last)
        opt.position = QStyleOptionHeader::OnlyOneSection;
    else if (visual == first)
        opt.position = QStyleOptionHeader::Beginning;
    else if (visual == last)
        opt.position = QStyleOptionHeader::End;
    else
        opt.position = QStyleOptionHeader::Middle;
    opt.orientation = Qt::Horizontal;
    const QString name = nameOf(logicalIndex);
    int sortIndex = -1;
    const Qt::SortOrder order = m_core->sortOrderOf(name, &sortIndex);
    // Qt's arrows point the other way round from what they name.
    opt.sortIndicator = sortIndex < 0                 ? QStyleOptionHeader::None
                        : order == Qt::AscendingOrder ? QStyleOptionHeader::SortUp
                                                      : QStyleOptionHeader::SortDown;

    QStyle *s = style();
    s->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    QStyleOptionHeader label = opt;
    const bool filtered = m_core->filteredColumns.contains(name);
    const QRect button = hasFilterButton(logicalIndex) && rect.width() >= FilterButtonWidth * 2
                             ? QRect(rect.right() - FilterButtonWidth - 1, rect.top() + 2, FilterButtonWidth,
                                     rect.height() - 4)
                             : QRect();
    if (button.isValid())
        label.rect.setRight(button.left() - 1);
    label.rect = s->subElementRect(QStyle::SE_HeaderLabel, &label, this);
    if (filtered) {
        QFont bold = painter->font();
        bold.setBold(true);
        painter->save();
        painter->setFont(bold);
        label.fontMetrics = QFontMetrics(bold);
        s->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
        painter->restore();
    } else {
        s->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    }
    if (opt.sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeader arrow = opt;
        if (button.isValid())
            arrow.rect.setRight(button.left() - 1);
        arrow.rect = s->subElementRect(QStyle::SE_HeaderArrow, &arrow, this);
        s->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
    }
    if (button.isValid() && (filtered || m_hover == logicalIndex)) {
        const QIcon icon = QIcon::fromTheme(QStringLiteral("view-filter"));
        if (filtered && !icon.isNull()) {
            icon.paint(painter,
                       button.adjusted(0, (button.height() - 16) / 2, 0, -(button.height() - 16) / 2));
        } else {
            QStyleOption arrow;
            arrow.initFrom(this);
            arrow.rect = button.adjusted(3, button.height() / 2 - 4, -3, -(button.height() / 2 - 4));
            if (filtered)
                arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::Highlight));
            s->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
        }
    }
}

void TOvHeaderView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(pos);
    m_filterPress = false;
    if (event->button() == Qt::LeftButton && logical >= 0 && filterButtonRect(logical).contains(pos)) {
        m_filterPress = true;
        const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
        Q_EMIT m_core->filterButtonClicked(nameOf(logical),
                                           QRect(mapToGlobal(section.topLeft()), section.size()));
        event->accept();
        return;
    }
    m_pressed = event->button() == Qt::LeftButton ? logical : -1;
    m_pressPos = pos;
    QHeaderView::mousePressEvent(event);
}

void TOvHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int hover = logicalIndexAt(pos);
    if (hover != m_hover) {
        m_hover = hover;
        viewport()->update();
    }
    if (m_dragOut && m_pressed >= 0 && (event->buttons() & Qt::LeftButton) && pos.y() < -8 &&
        m_core->columns[m_pressed].allowGrouping) {
        // Leave the header's own move where it started, then carry the column to the group box.
        const int column = m_pressed;
        m_pressed = -1;
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(m_pressPos), event->globalPosition(),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QHeaderView::mouseReleaseEvent(&release);
        auto *mime = new QMimeData;
        mime->setData(columnMimeType(), nameOf(column).toUtf8());
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        const QRect section(0, 0, sectionSize(column), height());
        QPixmap picture(section.size() * devicePixelRatioF());
        picture.setDevicePixelRatio(devicePixelRatioF());
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            paintSection(&p, section, column);
        }
        drag->setPixmap(picture);
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void TOvHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = -1;
    if (m_filterPress) {
        m_filterPress = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void TOvHeaderView::leaveEvent(QEvent *event)
{
    m_hover = -1;
    viewport()->update();
    QHeaderView::leaveEvent(event);
}

void TOvHeaderView::contextMenuEvent(QContextMenuEvent *event)
{
    const QString name = nameOf(logicalIndexAt(event->pos()));
    Q_EMIT m_core->headerContextMenuRequested(event->globalPos(), name);
    if (!m_core->headerMenuEnabled)
        return;
    QMenu menu(this);
    m_core->fillHeaderMenu(menu, name);
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

void TOvHeaderView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(columnMimeType()) && event->source() != this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TOvHeaderView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(columnMimeType()) && event->source() != this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TOvHeaderView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(columnMimeType()) || event->source() == this) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT columnDroppedBack(QString::fromUtf8(event->mimeData()->data(columnMimeType())));
}
