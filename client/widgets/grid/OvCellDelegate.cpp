#include "widgets/grid/OvCellDelegate.h"

#include "widgets/grid/OvValueFormat.h"
#include "widgets/grid/OvViewCore.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QtMath>

namespace {
// Styles that draw an item view cell by the common item layout: the panel primitive, the text
// in the cell less the focus frame margin, the focus frame. Others (style sheets, proxies,
// platform styles) may lay out or colour cells their own way and keep the style's path.
bool drawsCommonItems(const QStyle *style)
{
    const char *name = style->metaObject()->className();
    return qstrcmp(name, "QFusionStyle") == 0 || qstrcmp(name, "QWindowsStyle") == 0;
}

// Text that one drawText call puts where the style's text layout would: one line, nothing the
// layout treats apart (tabs, breaks, control characters), no trailing white space (the
// layout leaves it out when it aligns the line).
bool isPlainLine(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == QChar::LineSeparator ||
            u == QChar::ParagraphSeparator)
            return false;
    }
    return text.isEmpty() || !text.back().isSpace();
}
} // namespace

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
        paintPanel(painter, opt, style);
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
        paintPanel(painter, opt, style);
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
    if (m_directText && paintPlainText(painter, opt, style))
        return;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

// A cell without content is only its panel, unless the style draws it or a focus frame its own way.
void TOvCellDelegate::paintPanel(QPainter *painter, const QStyleOptionViewItem &opt,
                                 const QStyle *style) const
{
    if (m_directText && !(opt.state & QStyle::State_HasFocus) && drawsCommonItems(style))
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    else
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

// The style's item layout measures, lays out, elides and draws a cell's text with a text
// layout each time, shaping the text again for every step; a page of the task list spent most
// of its paint there. A plain text cell, or one with an icon on the left, gets the same
// background, icon, margins, alignment and colours here with one measure and one drawText.
// Cells with a focus frame, check boxes or several lines keep the style's path.
bool TOvCellDelegate::paintPlainText(QPainter *painter, const QStyleOptionViewItem &opt,
                                     const QStyle *style) const
{
    constexpr auto Other = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText;
    // The style leaves no room for an icon of no size.
    const bool hasIcon = (opt.features & QStyleOptionViewItem::HasDecoration) &&
                         opt.decorationSize.width() > 0 && opt.decorationSize.height() > 0;
    if ((opt.features & Other) || (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) ||
        opt.direction != Qt::LeftToRight || !drawsCommonItems(style) || !isPlainLine(opt.text) ||
        (hasIcon && opt.decorationPosition != QStyleOptionViewItem::Left))
        return false;
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    // Without the whole cell selected the style centres a rectangle as wide as the text, which
    // rounds differently.
    if ((align & Qt::AlignHCenter) && !opt.showDecorationSelected)
        return false;

    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    QRect display = opt.rect;
    QRect iconRect;
    if (hasIcon) {
        // The icon's column is the icon and a margin either side; the text takes the rest.
        const int iconColumn = opt.decorationSize.width() + 2 * margin;
        iconRect = QStyle::alignedRect(opt.direction, opt.decorationAlignment, opt.decorationSize,
                                       QRect(display.left(), display.top(), iconColumn, display.height()));
        display.setLeft(display.left() + iconColumn);
        // An icon wider than its column is clipped by the style.
        if (!opt.rect.contains(iconRect))
            return false;
    }
    if (display.width() <= 2 * margin && !opt.text.isEmpty())
        return false;

    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    if (hasIcon) {
        QIcon::Mode mode = QIcon::Normal;
        if (!(opt.state & QStyle::State_Enabled))
            mode = QIcon::Disabled;
        else if (opt.state & QStyle::State_Selected)
            mode = QIcon::Selected;
        const QIcon::State state = (opt.state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
        opt.icon.paint(painter, iconRect, opt.decorationAlignment, mode, state);
    }
    if (opt.text.isEmpty())
        return true;

    const QRect textRect = display.adjusted(margin, 0, -margin, 0);
    const QFontMetricsF metrics(opt.font);
    QString text = opt.text;
    qreal advance = metrics.horizontalAdvance(text);
    const bool fits = advance <= textRect.width();
    if (!fits && opt.textElideMode != Qt::ElideNone) {
        text = metrics.elidedText(text, opt.textElideMode, textRect.width());
        if (align & (Qt::AlignRight | Qt::AlignHCenter))
            advance = metrics.horizontalAdvance(text);
    }
    // The text layout aligns in 1/64 pixel steps and truncates when it halves.
    const int free64 = textRect.width() * 64 - qRound(advance * 64);
    int x64 = 0;
    if (align & Qt::AlignRight)
        x64 = free64;
    else if (align & Qt::AlignHCenter)
        x64 = free64 / 2;
    const int height = qCeil(metrics.ascent() + metrics.descent());
    int top = textRect.top();
    if ((align & Qt::AlignVCenter) == Qt::AlignVCenter)
        top += textRect.height() / 2 - height / 2;
    else if ((align & Qt::AlignBottom) == Qt::AlignBottom)
        top += textRect.height() - height;

    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    if (!fits)
        painter->setClipRect(opt.rect, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                  : QPalette::Text));
    painter->setFont(opt.font);
    painter->drawText(QPointF(textRect.left() + x64 / 64.0, top + metrics.ascent()), text);
    painter->restore();
    return true;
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
