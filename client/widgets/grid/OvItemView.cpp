#include "widgets/grid/OvItemView.h"

#include "widgets/grid/OvFooterBar.h"
#include "widgets/grid/OvViewCore.h"
#include "widgets/grid/OvViewModel.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>

TOvItemView::TOvItemView(TOvViewCore *core, QWidget *parent) : QTreeView(parent), m_core(core)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setMouseTracking(true);
    setExpandsOnDoubleClick(true);
    setItemsExpandable(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setFrameShape(QFrame::NoFrame);
}

int TOvItemView::treeColumn() const
{
    const QHeaderView *h = header();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (!h->isSectionHidden(logical))
            return logical;
    }
    return 0;
}

void TOvItemView::updateTreeColumn()
{
    const int column = treeColumn();
    if (treePosition() != column)
        setTreePosition(column);
}

void TOvItemView::relayoutRows()
{
    m_core->clearPreviewCache();
    setUniformRowHeights(!m_core->previewShown());
    // Changing the uniform flag lays out again; so does this for a changed width.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

int TOvItemView::indentFor(const QModelIndex &index) const
{
    int depth = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    return indentation() * (depth + (rootIsDecorated() ? 1 : 0));
}

QRect TOvItemView::groupArrowRect(const QModelIndex &index, const QRect &rowRect) const
{
    int depth = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    const int x = header()->sectionViewportPosition(treeColumn()) + depth * indentation();
    return QRect(x, rowRect.top(), std::max(indentation(), 16), rowRect.height());
}

int TOvItemView::columnsRight() const
{
    const QHeaderView *h = header();
    int right = 0;
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (!h->isSectionHidden(logical))
            right = std::max(right, h->sectionViewportPosition(logical) + h->sectionSize(logical));
    }
    return right;
}

// Where the vertical grid lines go: the right edge of each shown column.
QList<int> TOvItemView::gridLinePositions() const
{
    QList<int> positions;
    const QHeaderView *h = header();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (!h->isSectionHidden(logical))
            positions.append(h->sectionViewportPosition(logical) + h->sectionSize(logical) - 1);
    }
    return positions;
}

// Grid lines are filled as one pixel wide rectangles, not drawn as lines: the raster engine
// hands the spans of a long cosmetic line to worker threads, which on a busy machine made every
// paint of a page wait on thread switches.
void TOvItemView::drawGridLines(QPainter *painter, const QRect &rowRect) const
{
    QColor line = palette().color(QPalette::Mid);
    line.setAlpha(90);
    // A paint of the page finds the columns once (most of them are hidden in a wide list).
    const QList<int> positions = m_gridLines ? *m_gridLines : gridLinePositions();
    for (const int x : positions)
        painter->fillRect(QRect(x, rowRect.top(), 1, rowRect.height()), line);
    painter->fillRect(QRect(rowRect.left(), rowRect.bottom(), rowRect.width(), 1), line);
}

void TOvItemView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    const auto kind = TOvRowKind(index.data(OvRoles::RowKind).toInt());
    if (kind == TOvRowKind::Group) {
        drawGroupRow(painter, option, index);
        return;
    }
    if (kind == TOvRowKind::GroupFooter) {
        drawGroupFooter(painter, option, index);
        return;
    }
    const int extra = m_core->previewHeight(index);
    QStyleOptionViewItem cells = option;
    cells.rect.setHeight(option.rect.height() - extra);
    QTreeView::drawRow(painter, cells, index);
    drawGridLines(painter, cells.rect);
    if (extra <= 0)
        return;
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const int left = header()->sectionViewportPosition(treeColumn()) + indentFor(index);
    const QRect area(left, cells.rect.bottom() + 1, std::max(0, columnsRight() - left), extra);
    m_core->paintPreview(*painter, area, index, selected);
    QColor line = palette().color(QPalette::Mid);
    line.setAlpha(90);
    painter->fillRect(QRect(area.left(), option.rect.bottom(), area.width(), 1), line);
}

void TOvItemView::drawGroupRow(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const bool current =
        currentIndex().isValid() && currentIndex().siblingAtColumn(0) == index.siblingAtColumn(0);
    painter->save();
    QColor background = palette().color(QPalette::Button);
    if (selected)
        background = palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    painter->fillRect(rect, background);
    const QRect arrowRect = groupArrowRect(index, rect);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = arrowRect;
    arrow.state = QStyle::State_Children | QStyle::State_Item | QStyle::State_Enabled;
    if (isExpanded(index))
        arrow.state |= QStyle::State_Open;
    if (selected)
        arrow.palette.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &arrow, painter, this);
    QRect text = rect;
    text.setLeft(arrowRect.right() + 3);
    painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
    QFont font = painter->font();
    font.setBold(true);
    painter->setFont(font);
    const QString caption = index.siblingAtColumn(0).data(Qt::DisplayRole).toString();
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, caption);
    if (current && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
    QColor line = palette().color(QPalette::Mid);
    painter->setPen(line);
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter->restore();
}

void TOvItemView::drawGroupFooter(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const QRect rect = option.rect;
    painter->save();
    QColor background = palette().color(QPalette::Window);
    painter->fillRect(rect, background);
    QColor line = palette().color(QPalette::Mid);
    painter->setPen(line);
    painter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    painter->setPen(palette().color(QPalette::WindowText));
    const QHeaderView *h = header();
    const int indent = indentFor(index);
    const int x0 = h->sectionViewportPosition(treeColumn()) + indent;
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (h->isSectionHidden(logical))
            continue;
        const QString text = index.siblingAtColumn(logical).data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        QRect cell(h->sectionViewportPosition(logical), rect.top(), h->sectionSize(logical), rect.height());
        if (cell.left() < x0)
            cell.setLeft(x0);
        const auto align = Qt::Alignment(index.siblingAtColumn(logical).data(Qt::TextAlignmentRole).toInt());
        painter->drawText(cell.adjusted(4, 0, -4, 0),
                          int((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter) | Qt::TextSingleLine,
                          fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 8));
    }
    painter->restore();
}

void TOvItemView::keyPressEvent(QKeyEvent *event)
{
    event->setAccepted(false);
    Q_EMIT m_core->keyPressed(event);
    if (event->isAccepted())
        return;
    event->setAccepted(true);
    QTreeView::keyPressEvent(event);
}

void TOvItemView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_pressed = indexAt(pos);
    Q_EMIT m_core->mousePressed(event, m_core->hitTestViewport(pos));
    QTreeView::mousePressEvent(event);
    // Group rows draw their own arrow; a click on it opens or closes the group.
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && index.isValid() &&
        TOvRowKind(index.data(OvRoles::RowKind).toInt()) == TOvRowKind::Group && itemsExpandable() &&
        groupArrowRect(index, visualRect(index)).contains(pos))
        setExpanded(index.siblingAtColumn(0), !isExpanded(index.siblingAtColumn(0)));
}

void TOvItemView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const QPersistentModelIndex pressed = m_pressed;
    m_pressed = QPersistentModelIndex();
    QTreeView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !index.isValid() || index != pressed)
        return;
    if (TOvRowKind(index.data(OvRoles::RowKind).toInt()) != TOvRowKind::Data)
        return;
    const auto kind = TOvCellKind(index.data(OvRoles::CellKind).toInt());
    const QString column = index.data(OvRoles::ColumnName).toString();
    if (kind == TOvCellKind::Check) {
        Q_EMIT m_core->checkBoxClicked(column, index.data(OvRoles::Key));
    } else if (kind == TOvCellKind::Hyperlink) {
        const QVariant value = index.data(OvRoles::Value);
        if (!value.toString().isEmpty())
            Q_EMIT m_core->hyperlinkClicked(column, value);
    }
}

void TOvItemView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool link = index.isValid() &&
                      TOvRowKind(index.data(OvRoles::RowKind).toInt()) == TOvRowKind::Data &&
                      TOvCellKind(index.data(OvRoles::CellKind).toInt()) == TOvCellKind::Hyperlink &&
                      !index.data(OvRoles::Value).toString().isEmpty() &&
                      !m_core->hitTestViewport(event->position().toPoint()).overPreview;
    if (link)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void TOvItemView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const TOvHitInfo hit = m_core->hitTestViewport(event->position().toPoint());
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT m_core->doubleClicked(hit);
}

void TOvItemView::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT m_core->contextMenuRequested(event->globalPos(), m_core->hitTestViewport(event->pos()));
}

void TOvItemView::startDrag(Qt::DropActions supportedActions)
{
    QVariantList keys;
    for (const QModelIndex &row : m_core->selectedDataRows())
        keys.append(row.data(OvRoles::Key));
    const QModelIndex current = currentIndex();
    if (current.isValid() && TOvRowKind(current.data(OvRoles::RowKind).toInt()) == TOvRowKind::Data) {
        const QVariant key = current.data(OvRoles::Key);
        if (!keys.contains(key))
            keys.append(key);
    }
    if (keys.isEmpty())
        return;
    auto *mime = new QMimeData;
    TOvDragKeys::write(*mime, keys, m_core->owner()->objectName());
    Q_EMIT m_core->dragStarting(mime);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(supportedActions, Qt::MoveAction);
}

void TOvItemView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!m_dropsAllowed) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TOvItemView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_dropsAllowed) {
        event->ignore();
        return;
    }
    const TOvHitInfo hit = m_core->hitTestViewport(event->position().toPoint());
    event->ignore();
    Q_EMIT m_core->dragMoving(event, hit);
    // Scrolling near the edges lets a drop reach rows out of sight.
    const QRect area = viewport()->rect();
    const int y = int(event->position().y());
    if (y < 16)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    else if (y > area.height() - 16)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
}

void TOvItemView::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void TOvItemView::dropEvent(QDropEvent *event)
{
    if (!m_dropsAllowed) {
        event->ignore();
        return;
    }
    const TOvHitInfo hit = m_core->hitTestViewport(event->position().toPoint());
    event->ignore();
    Q_EMIT m_core->dropped(event, hit);
}

void TOvItemView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    if (m_core->autoWidth())
        m_core->fitAutoWidth();
    if (m_core->previewShown() && viewport()->width() != m_lastWidth)
        relayoutRows();
    m_lastWidth = viewport()->width();
}

void TOvItemView::paintEvent(QPaintEvent *event)
{
    const QList<int> gridLines = gridLinePositions();
    m_gridLines = &gridLines;
    QTreeView::paintEvent(event);
    m_gridLines = nullptr;
    Q_EMIT m_core->viewPainted();
}

void TOvItemView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    if (dx != 0)
        m_core->footer()->update();
}
