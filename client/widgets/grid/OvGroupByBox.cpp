#include "widgets/grid/OvGroupByBox.h"

#include "widgets/grid/OvHeaderView.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int Margin = 6;
constexpr int Step = 14; // each level is drawn a little lower and further right
constexpr int CloseSize = 12;
} // namespace

TOvGroupByBox::TOvGroupByBox(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    setObjectName(QStringLiteral("GroupByBox"));
}

void TOvGroupByBox::setChips(const QList<TChip> &chips)
{
    m_chips = chips;
    updateGeometry();
    update();
}

QSize TOvGroupByBox::sizeHint() const
{
    const int line = fontMetrics().height() + 8;
    const int levels = std::max<int>(1, int(m_chips.size()));
    return QSize(200, Margin * 2 + line + (levels - 1) * (line / 2));
}

QSize TOvGroupByBox::minimumSizeHint() const
{
    return sizeHint();
}

QRect TOvGroupByBox::chipRect(int i) const
{
    const int line = fontMetrics().height() + 8;
    int x = Margin;
    for (int k = 0; k < i; ++k)
        x = chipRect(k).right() + Step;
    const int width = fontMetrics().horizontalAdvance(m_chips[i].caption) + 16 + 12 + CloseSize + 6;
    return QRect(x, Margin + i * (line / 2), width, line);
}

QRect TOvGroupByBox::closeRect(int i) const
{
    const QRect chip = chipRect(i);
    return QRect(chip.right() - CloseSize - 4, chip.center().y() - CloseSize / 2, CloseSize, CloseSize);
}

int TOvGroupByBox::chipAt(const QPoint &pos) const
{
    for (int i = 0; i < m_chips.size(); ++i) {
        if (chipRect(i).contains(pos))
            return i;
    }
    return -1;
}

int TOvGroupByBox::levelAt(const QPoint &pos) const
{
    for (int i = 0; i < m_chips.size(); ++i) {
        if (pos.x() < chipRect(i).center().x())
            return i;
    }
    return int(m_chips.size());
}

void TOvGroupByBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(108));
    if (m_chips.isEmpty()) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(rect().adjusted(Margin + 2, 0, -Margin, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         tr("Drag a column header here to group by that column"));
        return;
    }
    for (int i = 0; i < m_chips.size(); ++i) {
        const QRect chip = chipRect(i);
        if (i > 0) {
            // A connector from the outer group to this one.
            const QRect prev = chipRect(i - 1);
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(prev.left() + 8, prev.bottom(), prev.left() + 8, chip.center().y());
            painter.drawLine(prev.left() + 8, chip.center().y(), chip.left(), chip.center().y());
        }
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = chip;
        opt.state |= QStyle::State_Raised;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, &painter, this);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(chip.adjusted(6, 0, -(CloseSize + 22), 0), Qt::AlignVCenter | Qt::AlignLeft,
                         m_chips[i].caption);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = QRect(chip.right() - CloseSize - 20, chip.center().y() - 4, 9, 8);
        style()->drawPrimitive(m_chips[i].order == Qt::AscendingOrder ? QStyle::PE_IndicatorArrowUp
                                                                      : QStyle::PE_IndicatorArrowDown,
                               &arrow, &painter, this);
        const QRect close = closeRect(i);
        const QIcon icon = QIcon::fromTheme(QStringLiteral("window-close"));
        if (!icon.isNull()) {
            icon.paint(&painter, close);
        } else {
            painter.drawLine(close.topLeft() + QPoint(2, 2), close.bottomRight() - QPoint(2, 2));
            painter.drawLine(close.topRight() + QPoint(-2, 2), close.bottomLeft() + QPoint(2, -2));
        }
    }
}

void TOvGroupByBox::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? chipAt(event->position().toPoint()) : -1;
    m_pressPos = event->position().toPoint();
}

void TOvGroupByBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < 8)
        return;
    const QString name = m_chips[m_pressed].name;
    m_pressed = -1;
    auto *mime = new QMimeData;
    mime->setData(TOvHeaderView::columnMimeType(), name.toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void TOvGroupByBox::mouseReleaseEvent(QMouseEvent *event)
{
    const int chip = chipAt(event->position().toPoint());
    if (chip >= 0 && chip == m_pressed) {
        const QString name = m_chips[chip].name;
        if (closeRect(chip).contains(event->position().toPoint()))
            Q_EMIT ungroupRequested(name);
        else
            Q_EMIT orderToggled(name);
    }
    m_pressed = -1;
}

void TOvGroupByBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(TOvHeaderView::columnMimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TOvGroupByBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(TOvHeaderView::columnMimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TOvGroupByBox::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(TOvHeaderView::columnMimeType())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT columnDropped(QString::fromUtf8(event->mimeData()->data(TOvHeaderView::columnMimeType())),
                         levelAt(event->position().toPoint()));
}
