#include "widgets/grid/OvCellDelegate.h"

#include "widgets/grid/OvValueFormat.h"
#include "widgets/grid/OvViewCore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCache>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QtMath>

#include <cmath>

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
// The pixels of cells drawn before, shared by every grid (a list made again shows its cells in
// the same places); their cost is their size in bytes.
QCache<QString, QImage> &cellCache()
{
    static QCache<QString, QImage> cache(8 * 1024 * 1024);
    return cache;
}
} // namespace

void TOvCellDelegate::clearCachedCells()
{
    cellCache().clear();
}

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
        const TLook look{kind, opt.checkState == Qt::Checked ? int(Qt::Checked) : int(Qt::Unchecked), {}};
        opt.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration |
                          QStyleOptionViewItem::HasCheckIndicator);
        opt.text.clear();
        if (!paintCached(painter, opt, style, look))
            paintLook(painter, opt, style, look);
        return;
    }
    case TOvCellKind::Progress: {
        TLook look{kind, 0, opt.text};
        opt.text.clear();
        opt.features &= ~QStyleOptionViewItem::HasDisplay;
        const QVariant value = index.data(OvRoles::Value);
        if (OvValues::isNull(value)) {
            paintPanel(painter, opt, style);
            return;
        }
        look.value = std::clamp(int(value.toDouble() + 0.5), 0, 100);
        if (!paintCached(painter, opt, style, look))
            paintLook(painter, opt, style, look);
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

void TOvCellDelegate::paintLook(QPainter *painter, const QStyleOptionViewItem &opt, const QStyle *style,
                                const TLook &look) const
{
    const QWidget *widget = opt.widget;
    paintPanel(painter, opt, style);
    if (look.kind == TOvCellKind::Check) {
        QStyleOptionViewItem box = opt;
        const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget),
                              style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, widget));
        box.rect = QRect(QPoint(), indicator);
        box.rect.moveCenter(opt.rect.center());
        box.state = (opt.state & ~(QStyle::State_On | QStyle::State_Off)) |
                    (look.value == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
        return;
    }
    QStyleOptionProgressBar bar;
    bar.initFrom(widget);
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    bar.rect = opt.rect.adjusted(2, 2, -2, -2);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = look.value;
    bar.textVisible = false;
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
    // The label in two colours, so that digits over the filled part stay readable in every style.
    const QRect filled(bar.rect.left(), bar.rect.top(), bar.rect.width() * bar.progress / 100,
                       bar.rect.height());
    painter->save();
    painter->setFont(opt.font);
    painter->setClipRegion(QRegion(bar.rect).subtracted(filled), Qt::IntersectClip);
    painter->setPen(opt.palette.color(QPalette::Text));
    painter->drawText(bar.rect, Qt::AlignCenter, look.text);
    painter->restore();
    painter->save();
    painter->setFont(opt.font);
    painter->setClipRect(filled, Qt::IntersectClip);
    painter->setPen(opt.palette.color(QPalette::HighlightedText));
    painter->drawText(bar.rect, Qt::AlignCenter, look.text);
    painter->restore();
}

// The colours of every group and role; 0 when a brush is more than a colour (a gradient or a
// texture draws relative to where it is painted, which a copied picture would not follow).
quint64 TOvCellDelegate::paletteHash(const QPalette &palette) const
{
    const qint64 key = palette.cacheKey();
    for (const TPaletteHash &known : m_paletteHashes) {
        if (known.key == key && known.hash != 0)
            return known.hash;
    }
    constexpr int Roles = QPalette::NColorRoles;
    std::array<quint64, 3 * Roles> colors{};
    int n = 0;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < Roles; ++role) {
            const QBrush &brush = palette.brush(group, QPalette::ColorRole(role));
            if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush)
                return 0;
            colors[n++] = brush.style() == Qt::NoBrush ? 0 : quint64(brush.color().rgba64());
        }
    }
    const quint64 hash = quint64(qHashBits(colors.data(), sizeof(colors), 0x6f76)) | 1;
    m_paletteHashes[m_nextPaletteHash] = {key, hash};
    m_nextPaletteHash = (m_nextPaletteHash + 1) % int(m_paletteHashes.size());
    return hash;
}

// Check boxes and progress bars are drawn by the style with anti-aliased rounded shapes and
// gradients, the most expensive cells of a page, and they look the same on every paint. The
// raster engine's gradients round by where they land on the device (a colour level apart a few
// rows away), so no picture drawn elsewhere matches a cell exactly: the cell is drawn in place
// once, its pixels are kept by look and device position, and later paints of that cell (the
// page's repaints, a list shown again in the same place) copy them back. Only where what lies
// under the cell is the view's own plain background, painted by the view into a raster image at
// a whole-number scale, in a style of the common item layout, with plain colours.
bool TOvCellDelegate::paintCached(QPainter *painter, const QStyleOptionViewItem &opt, const QStyle *style,
                                  const TLook &look) const
{
    if (!m_cachedCells || !drawsCommonItems(style) || opt.direction != Qt::LeftToRight || opt.rect.isEmpty())
        return false;
    const auto *view = qobject_cast<const QAbstractItemView *>(opt.widget);
    const QWidget *viewport = view ? view->viewport() : nullptr;
    if (!viewport || painter->device() != viewport || !viewport->autoFillBackground())
        return false;
    QPaintEngine *engine = painter->paintEngine();
    QPaintDevice *target = engine ? engine->paintDevice() : nullptr;
    if (!target || engine->type() != QPaintEngine::Raster ||
        (target->devType() != QInternal::Image && target->devType() != QInternal::Pixmap) ||
        painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform device = painter->deviceTransform();
    const qreal dpr = device.m11();
    if (device.type() > QTransform::TxScale || dpr < 1 || dpr != std::floor(dpr) || dpr != device.m22() ||
        device.dx() != std::floor(device.dx()) || device.dy() != std::floor(device.dy()))
        return false;
    const QRect deviceRect = device.mapRect(opt.rect);
    const QBrush under = viewport->palette().brush(viewport->backgroundRole());
    if (under.style() != Qt::SolidPattern || !under.isOpaque())
        return false;
    const Qt::BrushStyle cellBrush = opt.backgroundBrush.style();
    if (cellBrush != Qt::NoBrush && cellBrush != Qt::SolidPattern)
        return false;
    const quint64 colors = paletteHash(opt.palette);
    const quint64 widgetColors = paletteHash(opt.widget->palette());
    const quint64 viewportColors = paletteHash(viewport->palette());
    if (colors == 0 || widgetColors == 0 || viewportColors == 0)
        return false;

    QString key;
    key.reserve(200 + look.text.size());
    const auto add = [&key](quint64 value) {
        key += QString::number(value, 16);
        key += QLatin1Char(':');
    };
    add(quint64(look.kind));
    add(quint64(qint64(look.value)));
    add(quint64(qint64(deviceRect.x())));
    add(quint64(qint64(deviceRect.y())));
    add(quint64(deviceRect.width()));
    add(quint64(deviceRect.height()));
    add(quint64(dpr));
    add(quint64(opt.state));
    add(quint64(opt.features));
    add(quint64(opt.showDecorationSelected));
    add(quint64(opt.palette.currentColorGroup()));
    add(colors);
    add(quint64(opt.widget->palette().currentColorGroup()));
    add(widgetColors);
    add(quint64(viewport->palette().currentColorGroup()));
    add(viewportColors);
    add(quint64(viewport->backgroundRole()));
    add(quint64(opt.widget->isEnabled()) | quint64(opt.widget->isActiveWindow()) << 1);
    add(cellBrush == Qt::NoBrush ? 0 : quint64(opt.backgroundBrush.color().rgba64()) ^ 1);
    add(quint64(painter->renderHints()));
    add(quintptr(style));
    add(quint64(target->devType()));
    add(target->devType() == QInternal::Image
            ? quint64(static_cast<const QImage *>(target)->format())
            : quint64(static_cast<const QPixmap *>(target)->hasAlphaChannel()));
    if (look.kind == TOvCellKind::Progress) {
        key += opt.font.key();
        key += QLatin1Char(':');
        key += look.text;
    }

    QCache<QString, QImage> &tiles = cellCache();
    if (const QImage *tile = tiles.object(key)) {
        painter->save();
        // The pixels as they were, whatever their alpha.
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(opt.rect.topLeft(), *tile);
        painter->restore();
        ++m_cachedCellCount;
        return true;
    }
    paintLook(painter, opt, style, look);
    // Kept only when the whole cell was painted just now: a paint of part of the view leaves
    // the rest of the device as it was.
    const QRegion updated = engine->systemClip();
    if ((!updated.isEmpty() && !(QRegion(deviceRect) - updated).isEmpty()) ||
        (painter->hasClipping() && !(QRegion(opt.rect) - painter->clipRegion()).isEmpty()))
        return true;
    QImage tile;
    if (target->devType() == QInternal::Image) {
        const auto *image = static_cast<const QImage *>(target);
        if (image->rect().contains(deviceRect))
            tile = image->copy(deviceRect);
    } else {
        const auto *pixmap = static_cast<const QPixmap *>(target);
        if (QRect(QPoint(), pixmap->size()).contains(deviceRect))
            tile = pixmap->copy(deviceRect).toImage();
    }
    if (tile.isNull())
        return true;
    tile.setDevicePixelRatio(dpr);
    const qsizetype bytes = tile.sizeInBytes();
    tiles.insert(key, new QImage(std::move(tile)), bytes);
    ++m_cachedLookCount;
    return true;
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
    // Scaled, the text layout rounds its positions in device pixels, which this does not follow.
    if ((opt.features & Other) || (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) ||
        opt.direction != Qt::LeftToRight || !drawsCommonItems(style) || !isPlainLine(opt.text) ||
        (hasIcon && opt.decorationPosition != QStyleOptionViewItem::Left) ||
        painter->deviceTransform().type() > QTransform::TxTranslate)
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
