#include "widgets/grid/OvFooterBar.h"

#include "widgets/grid/OvHeaderView.h"
#include "widgets/grid/OvItemView.h"
#include "widgets/grid/OvViewCore.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

TOvFooterBar::TOvFooterBar(TOvViewCore *core, QWidget *parent) : QWidget(parent), m_core(core)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

QSize TOvFooterBar::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 10);
}

QRect TOvFooterBar::cellRect(int logical) const
{
    const QHeaderView *header = m_core->header();
    // The header and the footer both start where the view's viewport starts.
    const int offset = m_core->view()->viewport()->mapTo(parentWidget(), QPoint()).x() - x();
    return QRect(offset + header->sectionViewportPosition(logical), 1, header->sectionSize(logical),
                 height() - 3);
}

QString TOvFooterBar::columnAt(const QPoint &pos) const
{
    const QHeaderView *header = m_core->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical) && cellRect(logical).contains(pos))
            return m_core->columns.value(logical).name;
    }
    return {};
}

void TOvFooterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QHeaderView *header = m_core->header();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    const QRect clip(m_core->view()->viewport()->mapTo(parentWidget(), QPoint()).x() - x(), 0,
                     m_core->view()->viewport()->width(), height());
    painter.setClipRect(clip);
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical) || logical >= m_core->columns.size())
            continue;
        const QString text = m_core->footerText(m_core->columns[logical].name);
        if (text.isEmpty())
            continue;
        const QRect cell = cellRect(logical).adjusted(1, 1, -1, 0);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = cell;
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        painter.fillRect(cell, palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Text));
        const Qt::Alignment align = m_core->columns[logical].alignment & Qt::AlignHorizontal_Mask;
        painter.drawText(cell.adjusted(4, 0, -4, 0), int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                         fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 8));
    }
}

void TOvFooterBar::contextMenuEvent(QContextMenuEvent *event)
{
    TOvHitInfo hit;
    hit.area = TOvHitInfo::Footer;
    hit.columnName = columnAt(event->pos());
    Q_EMIT m_core->contextMenuRequested(event->globalPos(), hit);
}
