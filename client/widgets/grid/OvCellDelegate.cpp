#include "widgets/grid/OvCellDelegate.h"

#include "widgets/grid/OvValueFormat.h"
#include "widgets/grid/OvViewCore.h"

#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionProgressBar>

TOvCellDelegate::TOvCellDelegate(TOvViewCore *core, QObject *parent)
    : QStyledItemDelegate(parent), m_core(core)
{
}

int TOvCellDelegate::lineHeight(const QWidget *widget) const
{
    const QFontMetrics fm(widget ? widget->font() : QApplication::font());
    return std::max(fm.height() + 6, 20);
}

void TOvCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant styleValue = index.data(OvRoles::CellStyle);
    if (!styleValue.isValid())
        return;
    const auto style = styleValue.value<TOvCellStyle>();
    if (style.bold)
        option->font.setBold(true);
    if (style.italic)
        option->font.setItalic(true);
    const bool selected = option->state & QStyle::State_Selected;
    if (style.foreground.isValid() && !selected)
        option->palette.setColor(QPalette::Text, style.foreground);
    if (style.background.isValid() && !selected)
        option->backgroundBrush = style.background;
}

void TOvCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const auto kind = TOvCellKind(index.data(OvRoles::CellKind).toInt());
    switch (kind) {
    case TOvCellKind::Check: {
        // Centred box; the click is reported by the view, the cell never edits itself.
        const Qt::CheckState state = Qt::CheckState(opt.checkState);
        opt.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration |
                          QStyleOptionViewItem::HasCheckIndicator);
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QStyleOptionViewItem box = opt;
        const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget),
                              style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, widget));
        box.rect = QRect(QPoint(), indicator);
        box.rect.moveCenter(opt.rect.center());
        box.state = (opt.state & ~(QStyle::State_On | QStyle::State_Off)) |
                    (state == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
        return;
    }
    case TOvCellKind::Progress: {
        const QString text = opt.text;
        opt.text.clear();
        opt.features &= ~QStyleOptionViewItem::HasDisplay;
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (OvValues::isNull(index.data(OvRoles::Value)))
            return;
        QStyleOptionProgressBar bar;
        bar.initFrom(widget);
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.rect = opt.rect.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = std::clamp(int(index.data(OvRoles::Value).toDouble() + 0.5), 0, 100);
        bar.textVisible = false;
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
        // The label in two colours, so that digits over the filled part stay readable in every style.
        const QRect filled(bar.rect.left(), bar.rect.top(), bar.rect.width() * bar.progress / 100,
                           bar.rect.height());
        painter->save();
        painter->setFont(opt.font);
        painter->setClipRegion(QRegion(bar.rect).subtracted(filled));
        painter->setPen(opt.palette.color(QPalette::Text));
        painter->drawText(bar.rect, Qt::AlignCenter, text);
        painter->setClipRect(filled);
        painter->setPen(opt.palette.color(QPalette::HighlightedText));
        painter->drawText(bar.rect, Qt::AlignCenter, text);
        painter->restore();
        return;
    }
    case TOvCellKind::Picture:
        opt.text.clear();
        opt.features &= ~QStyleOptionViewItem::HasDisplay;
        opt.decorationAlignment = Qt::AlignCenter;
        opt.displayAlignment = Qt::AlignCenter;
        opt.decorationPosition = QStyleOptionViewItem::Top;
        opt.decorationSize = QSize(16, 16);
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    case TOvCellKind::Hyperlink:
        opt.font.setUnderline(true);
        if (!(opt.state & QStyle::State_Selected))
            opt.palette.setColor(QPalette::Text, opt.palette.color(QPalette::Link));
        break;
    default:
        break;
    }
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

QSize TOvCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    int height = lineHeight(option.widget);
    if (TOvRowKind(index.data(OvRoles::RowKind).toInt()) == TOvRowKind::Data)
        height += m_core->previewHeight(index);
    return QSize(option.rect.width() > 0 ? option.rect.width() : 100, height);
}

int TOvCellDelegate::contentWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const auto kind = TOvCellKind(index.data(OvRoles::CellKind).toInt());
    if (kind == TOvCellKind::Check || kind == TOvCellKind::Picture)
        return 28;
    if (kind == TOvCellKind::Progress)
        return std::max(60, opt.fontMetrics.horizontalAdvance(opt.text) + 16);
    const QFontMetrics fm(opt.font);
    int width = fm.horizontalAdvance(opt.text) + 12;
    if (opt.features & QStyleOptionViewItem::HasDecoration)
        width += 20;
    return width;
}
