#include "widgets/grid/OvViewCore.h"

#include "data/rtf/OvRtf.h"
#include "widgets/export/OvExportTable.h"
#include "widgets/export/OvHtmlExport.h"
#include "widgets/export/OvTablePrinter.h"
#include "widgets/export/OvXlsxExport.h"
#include "widgets/grid/OvCellDelegate.h"
#include "widgets/grid/OvColumnChooser.h"
#include "widgets/grid/OvFooterBar.h"
#include "widgets/grid/OvHeaderView.h"
#include "widgets/grid/OvItemView.h"
#include "widgets/grid/OvValueFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace {
struct TPreviewDoc
{
    std::shared_ptr<QTextDocument> doc;
    int height = 0;
};

QString previewKey(const QModelIndex &index, int width)
{
    return index.data(OvRoles::Key).toString() + QLatin1Char('|') + QString::number(width) +
           QLatin1Char('|') + QString::number(qHash(index.data(OvRoles::Preview).toString()));
}
} // namespace

struct TOvViewCore::TPreviewCache
{
    QHash<QString, TPreviewDoc> docs;
};

TOvViewCore::TOvViewCore(QWidget *owner)
    : QObject(owner), m_owner(owner), m_view(new TOvItemView(this, owner)),
      m_header(new TOvHeaderView(this, m_view)), m_footer(new TOvFooterBar(this, owner)),
      m_delegate(new TOvCellDelegate(this, m_view)), m_previews(std::make_unique<TPreviewCache>())
{
    m_view->setHeader(m_header);
    m_view->setItemDelegate(m_delegate);
    m_footer->hide();
    connectHeader();
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer,
            qOverload<>(&QWidget::update));
}

TOvViewCore::~TOvViewCore() = default;

void TOvViewCore::connectHeader()
{
    connect(m_header, &QHeaderView::sectionResized, this, &TOvViewCore::sectionResized);
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        m_view->updateTreeColumn();
        applyWidths();
        m_footer->update();
        Q_EMIT columnsChanged();
    });
    connect(m_header, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (logical < 0 || logical >= columns.size() || !columns[logical].allowSorting)
            return;
        Q_EMIT sortClicked(columns[logical].name, QGuiApplication::keyboardModifiers());
    });
}

void TOvViewCore::setModel(TOvViewModel *model)
{
    m_model = model;
    m_view->setModel(model);
    // The view turns header clicks off without sorting of its own; sorting here is ours.
    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(true);
    applyVisibility();
    applyWidths();
}

int TOvViewCore::logicalOf(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name == name)
            return i;
    }
    return -1;
}

void TOvViewCore::columnsReset(const QList<TOvGridColumn> &newColumns)
{
    // Keep the places and widths the user gave the columns that stay.
    const QStringList order = columnNames();
    QHash<QString, int> widths;
    for (int i = 0; i < columns.size(); ++i)
        widths.insert(columns[i].name, columnWidth(columns[i].name));
    const bool countChanged = newColumns.size() != columns.size();
    columns = newColumns;
    m_fitting = true;
    if (m_model)
        m_model->columnsChanged();
    if (countChanged) {
        int target = 0;
        for (const QString &name : order) {
            const int logical = logicalOf(name);
            if (logical < 0)
                continue;
            const int from = m_header->visualIndex(logical);
            if (from != target)
                m_header->moveSection(from, target);
            ++target;
        }
    }
    m_fitting = false;
    applyVisibility();
    applyWidths();
    Q_EMIT columnsChanged();
}

void TOvViewCore::addColumn(const TOvGridColumn &column)
{
    QList<TOvGridColumn> list = columns;
    const int existing = logicalOf(column.name);
    if (existing >= 0)
        list[existing] = column;
    else
        list.append(column);
    columnsReset(list);
}

void TOvViewCore::updateColumn(const TOvGridColumn &column)
{
    const int logical = logicalOf(column.name);
    if (logical < 0) {
        addColumn(column);
        return;
    }
    columns[logical] = column;
    if (m_model)
        m_model->columnsChanged();
    applyVisibility();
    applyWidths();
    m_view->viewport()->update();
    Q_EMIT columnsChanged();
}

void TOvViewCore::removeColumn(const QString &name)
{
    const int logical = logicalOf(name);
    if (logical < 0)
        return;
    QList<TOvGridColumn> list = columns;
    list.removeAt(logical);
    columnsReset(list);
}

QStringList TOvViewCore::columnNames() const
{
    QStringList names;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (logical >= 0 && logical < columns.size())
            names.append(columns[logical].name);
    }
    // Before a model is set the header has no sections.
    if (names.size() != columns.size()) {
        names.clear();
        for (const TOvGridColumn &c : columns)
            names.append(c.name);
    }
    return names;
}

QStringList TOvViewCore::shownColumns() const
{
    QStringList names;
    for (const QString &name : columnNames()) {
        const int logical = logicalOf(name);
        if (!m_header->isSectionHidden(logical))
            names.append(name);
    }
    return names;
}

QString TOvViewCore::columnOfField(const QString &fieldName) const
{
    for (const TOvGridColumn &c : columns) {
        if (c.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.name;
    }
    return {};
}

void TOvViewCore::setColumnVisible(const QString &name, bool visible)
{
    const int logical = logicalOf(name);
    if (logical < 0 || columns[logical].visible == visible)
        return;
    columns[logical].visible = visible;
    applyVisibility();
    Q_EMIT columnsChanged();
}

bool TOvViewCore::isColumnVisible(const QString &name) const
{
    const int logical = logicalOf(name);
    return logical >= 0 && columns[logical].visible;
}

void TOvViewCore::setTakenOut(const QSet<QString> &names)
{
    m_takenOut = names;
    applyVisibility();
}

void TOvViewCore::applyVisibility()
{
    if (m_header->count() != columns.size())
        return;
    m_fitting = true;
    for (int i = 0; i < columns.size(); ++i) {
        const bool hide = !columns[i].visible || m_takenOut.contains(columns[i].name);
        if (m_header->isSectionHidden(i) != hide)
            m_header->setSectionHidden(i, hide);
    }
    m_fitting = false;
    m_view->updateTreeColumn();
    applyWidths();
    m_footer->update();
}

void TOvViewCore::setTreeExtra(int pixels)
{
    m_treeExtra = std::max(0, pixels);
    applyWidths();
}

int TOvViewCore::extraFor(int logical) const
{
    return logical == m_view->treeColumn() ? m_treeExtra : 0;
}

int TOvViewCore::sectionWidthFor(int logical) const
{
    return std::max(1, columns[logical].width) + extraFor(logical);
}

void TOvViewCore::applyWidths()
{
    if (m_header->count() != columns.size() || m_fitting)
        return;
    if (m_autoWidth) {
        fitAutoWidth();
        return;
    }
    m_fitting = true;
    for (int i = 0; i < columns.size(); ++i) {
        if (!m_header->isSectionHidden(i) && m_header->sectionSize(i) != sectionWidthFor(i))
            m_header->resizeSection(i, sectionWidthFor(i));
    }
    m_fitting = false;
    m_footer->update();
}

void TOvViewCore::setColumnWidth(const QString &name, int width)
{
    const int logical = logicalOf(name);
    if (logical < 0 || width <= 0)
        return;
    columns[logical].width = width;
    if (m_autoWidth) {
        m_fitting = true;
        m_header->resizeSection(logical, sectionWidthFor(logical));
        m_fitting = false;
        fitAutoWidth(logical);
    } else {
        applyWidths();
    }
    Q_EMIT columnsChanged();
}

int TOvViewCore::columnWidth(const QString &name) const
{
    const int logical = logicalOf(name);
    if (logical < 0)
        return 0;
    if (logical >= m_header->count() || m_header->isSectionHidden(logical))
        return columns[logical].width;
    return std::max(1, m_header->sectionSize(logical) - extraFor(logical));
}

void TOvViewCore::setColumnCaption(const QString &name, const QString &caption)
{
    const int logical = logicalOf(name);
    if (logical < 0)
        return;
    columns[logical].caption = caption;
    if (m_model)
        m_model->columnsChanged();
    Q_EMIT columnsChanged();
}

int TOvViewCore::columnIndex(const QString &name) const
{
    return int(columnNames().indexOf(name));
}

void TOvViewCore::moveColumn(const QString &name, int visualIndex)
{
    const int logical = logicalOf(name);
    if (logical < 0 || logical >= m_header->count())
        return;
    visualIndex = std::clamp(visualIndex, 0, int(m_header->count()) - 1);
    m_header->moveSection(m_header->visualIndex(logical), visualIndex);
}

void TOvViewCore::sectionResized(int logical, int oldSize, int newSize)
{
    Q_UNUSED(oldSize);
    m_footer->update();
    if (m_fitting || logical < 0 || logical >= columns.size() || newSize <= 0)
        return;
    columns[logical].width = std::max(1, newSize - extraFor(logical));
    if (m_autoWidth)
        fitAutoWidth(logical);
    Q_EMIT columnsChanged();
}

void TOvViewCore::setAutoWidth(bool on)
{
    m_autoWidth = on;
    // Fitted columns fill the view exactly; only minimum widths wider than the view scroll.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (on)
        fitAutoWidth();
}

void TOvViewCore::fitAutoWidth(int fixedLogical)
{
    if (!m_autoWidth || m_fitting || m_header->count() != columns.size())
        return;
    QList<int> shown;
    for (int i = 0; i < columns.size(); ++i) {
        if (!m_header->isSectionHidden(i))
            shown.append(i);
    }
    if (shown.isEmpty())
        return;
    int available = m_view->viewport()->width() - m_treeExtra;
    if (available <= 0)
        return;
    QList<int> scaled;
    for (int i : std::as_const(shown)) {
        if (i == fixedLogical)
            available -= m_header->sectionSize(i) - extraFor(i);
        else
            scaled.append(i);
    }
    if (scaled.isEmpty())
        return;
    const int minimum = m_header->minimumSectionSize();
    const auto floorOf = [&](int i) { return std::max(minimum, columns[i].minWidth); };
    // Columns share the width in proportion to their widths; one that would fall below its
    // floor keeps the floor, and the others share what is left.
    QHash<int, int> fixedWidth;
    for (;;) {
        int left = available;
        double total = 0;
        for (int i : std::as_const(scaled)) {
            if (fixedWidth.contains(i))
                left -= fixedWidth.value(i);
            else
                total += std::max(1, columns[i].width);
        }
        bool changed = false;
        for (int i : std::as_const(scaled)) {
            if (fixedWidth.contains(i))
                continue;
            const double share = total > 0 ? std::max(1, columns[i].width) * std::max(0, left) / total : 0;
            if (share < floorOf(i)) {
                fixedWidth.insert(i, floorOf(i));
                changed = true;
            }
        }
        if (!changed || fixedWidth.size() == scaled.size())
            break;
    }
    int left = available;
    double total = 0;
    int lastFree = -1;
    for (int i : std::as_const(scaled)) {
        if (fixedWidth.contains(i)) {
            left -= fixedWidth.value(i);
        } else {
            total += std::max(1, columns[i].width);
            lastFree = i;
        }
    }
    m_fitting = true;
    int used = 0;
    for (int i : std::as_const(scaled)) {
        int width = 0;
        if (fixedWidth.contains(i))
            width = fixedWidth.value(i);
        else if (i == lastFree)
            width = std::max(floorOf(i), left - used);
        else
            width =
                std::max(floorOf(i), int(std::max(1, columns[i].width) * std::max(0, left) / total + 0.5));
        if (!fixedWidth.contains(i))
            used += width;
        m_header->resizeSection(i, width + extraFor(i));
    }
    m_fitting = false;
    m_footer->update();
}

void TOvViewCore::bestFitColumn(int logical)
{
    if (logical < 0 || logical >= columns.size() || !m_model)
        return;
    const QFontMetrics fm(m_header->font());
    int width = fm.horizontalAdvance(columns[logical].caption) + 24;
    if (columns[logical].allowSorting)
        width += 14;
    if (filterButtons && columns[logical].allowFiltering)
        width += 18;
    // The rows read so far and shown (collapsed groups and unread rows are not measured).
    QStyleOptionViewItem option;
    option.initFrom(m_view);
    option.font = m_view->font();
    option.fontMetrics = m_view->fontMetrics();
    option.widget = m_view;
    int measured = 0;
    for (QModelIndex index = m_model->index(0, 0); index.isValid() && measured < 2000;
         index = m_view->indexBelow(index)) {
        if (TOvRowKind(index.data(OvRoles::RowKind).toInt()) != TOvRowKind::Data)
            continue;
        if (!index.data(OvRoles::Fetched).toBool())
            break;
        const QModelIndex cell = index.siblingAtColumn(logical);
        int w = m_delegate->contentWidth(option, cell);
        if (logical == m_view->treeColumn()) {
            int depth = 0;
            for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
                ++depth;
            w += m_view->indentation() * (depth + (m_view->rootIsDecorated() ? 1 : 0));
        }
        width = std::max(width, w);
        ++measured;
    }
    width = std::min(width, 800);
    columns[logical].width = std::max(20, width - extraFor(logical));
    m_fitting = true;
    m_header->resizeSection(logical, sectionWidthFor(logical));
    m_fitting = false;
}

void TOvViewCore::bestFit()
{
    const bool autoWidth = m_autoWidth;
    for (const QString &name : shownColumns())
        bestFitColumn(logicalOf(name));
    if (autoWidth)
        fitAutoWidth();
    m_footer->update();
    Q_EMIT columnsChanged();
}

void TOvViewCore::setMultiSelect(bool on)
{
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TOvViewCore::multiSelect() const
{
    return m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TOvViewCore::showColumnChooser()
{
    auto *chooser = m_owner->findChild<TOvColumnChooser *>(QString(), Qt::FindDirectChildrenOnly);
    if (!chooser)
        chooser = new TOvColumnChooser(this, m_owner);
    chooser->reload();
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

Qt::SortOrder TOvViewCore::sortOrderOf(const QString &name, int *index) const
{
    for (int i = 0; i < sort.size(); ++i) {
        if (sort[i].columnName == name) {
            if (index)
                *index = i;
            return sort[i].order;
        }
    }
    if (index)
        *index = -1;
    return Qt::AscendingOrder;
}

void TOvViewCore::fillHeaderMenu(QMenu &menu, const QString &columnName)
{
    const int logical = logicalOf(columnName);
    if (logical >= 0 && columns[logical].allowSorting) {
        int sortIndex = -1;
        const Qt::SortOrder order = sortOrderOf(columnName, &sortIndex);
        QAction *up = menu.addAction(
            QIcon::fromTheme(QStringLiteral("view-sort-ascending")), tr("Sort Ascending"), this,
            [this, columnName] { Q_EMIT sortRequested(columnName, Qt::AscendingOrder); });
        up->setCheckable(true);
        up->setChecked(sortIndex >= 0 && order == Qt::AscendingOrder);
        QAction *down = menu.addAction(
            QIcon::fromTheme(QStringLiteral("view-sort-descending")), tr("Sort Descending"), this,
            [this, columnName] { Q_EMIT sortRequested(columnName, Qt::DescendingOrder); });
        down->setCheckable(true);
        down->setChecked(sortIndex >= 0 && order == Qt::DescendingOrder);
        QAction *clear = menu.addAction(tr("Clear Sorting"), this,
                                        [this, columnName] { Q_EMIT sortRequested(columnName, -1); });
        clear->setEnabled(sortIndex >= 0);
        menu.addSeparator();
    }
    if (extendHeaderMenu)
        extendHeaderMenu(menu, columnName);
    QAction *footerAction = menu.addAction(tr("Footer"), this, [this](bool on) { setFooterVisible(on); });
    footerAction->setCheckable(true);
    footerAction->setChecked(footerVisible());
    menu.addSeparator();
    if (logical >= 0 && !columns[logical].hiddenFromCustomization) {
        menu.addAction(QIcon::fromTheme(QStringLiteral("hide_table_column")), tr("Remove This Column"), this,
                       [this, columnName] { setColumnVisible(columnName, false); });
    }
    menu.addAction(QIcon::fromTheme(QStringLiteral("object-columns")), tr("Column Chooser"), this,
                   [this] { showColumnChooser(); });
    menu.addSeparator();
    if (logical >= 0) {
        menu.addAction(QIcon::fromTheme(QStringLiteral("zoom-fit-width")), tr("Best Fit"), this,
                       [this, logical] {
                           bestFitColumn(logical);
                           if (m_autoWidth)
                               fitAutoWidth(logical);
                           Q_EMIT columnsChanged();
                       });
    }
    menu.addAction(tr("Best Fit (all columns)"), this, [this] { bestFit(); });
    QAction *autoWidthAction = menu.addAction(tr("Auto Width"), this, [this](bool on) {
        setAutoWidth(on);
        Q_EMIT columnsChanged();
    });
    autoWidthAction->setCheckable(true);
    autoWidthAction->setChecked(m_autoWidth);
}

// ---- Preview

void TOvViewCore::setPreviewVisible(bool on)
{
    if (previewVisible == on)
        return;
    previewVisible = on;
    m_view->relayoutRows();
    Q_EMIT previewVisibleChanged(on);
}

void TOvViewCore::clearPreviewCache()
{
    m_previews->docs.clear();
}

int TOvViewCore::previewWidth(const QModelIndex &index) const
{
    int depth = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    const int indent = m_view->indentation() * (depth + (m_view->rootIsDecorated() ? 1 : 0));
    int width = 0;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        if (!m_header->isSectionHidden(m_header->logicalIndex(visual)))
            width += m_header->sectionSize(m_header->logicalIndex(visual));
    }
    return std::max(60, std::min(width, std::max(m_view->viewport()->width(), 60)) - indent - 24);
}

int TOvViewCore::previewHeight(const QModelIndex &index) const
{
    if (!previewShown() || !index.isValid())
        return 0;
    if (TOvRowKind(index.data(OvRoles::RowKind).toInt()) != TOvRowKind::Data)
        return 0;
    const QFontMetrics fm(m_view->font());
    // A row not read yet counts as one line; its real height is laid out when it is read.
    if (!index.data(OvRoles::Fetched).toBool())
        return fm.lineSpacing() + 4;
    const QVariant raw = index.data(OvRoles::Preview);
    const QString text = raw.toString();
    if (text.trimmed().isEmpty())
        return 0;
    const int width = previewWidth(index);
    QHash<QString, TPreviewDoc> &docs = m_previews->docs;
    const QString key = previewKey(index, width);
    auto it = docs.find(key);
    if (it == docs.end()) {
        if (docs.size() > 600)
            docs.clear();
        TPreviewDoc entry;
        entry.doc = std::make_shared<QTextDocument>();
        entry.doc->setDefaultFont(m_view->font());
        entry.doc->setDocumentMargin(1);
        const QByteArray bytes = raw.typeId() == QMetaType::QByteArray ? raw.toByteArray() : text.toUtf8();
        if (previewRich && TOvRtfReader::isRtf(bytes)) {
            TOvRtfReader::read(bytes, *entry.doc);
        } else if (TOvRtfReader::isRtf(bytes)) {
            entry.doc->setPlainText(TOvRtfReader::plainText(bytes));
        } else if (previewRich && Qt::mightBeRichText(text)) {
            entry.doc->setHtml(text);
        } else {
            entry.doc->setPlainText(text);
        }
        entry.doc->setTextWidth(width);
        // At most previewMaxLines lines.
        int lines = 0;
        int height = 0;
        for (QTextBlock block = entry.doc->begin(); block.isValid() && lines < previewMaxLines;
             block = block.next()) {
            const QTextLayout *layout = block.layout();
            if (!layout)
                continue;
            const QRectF blockRect = entry.doc->documentLayout()->blockBoundingRect(block);
            for (int l = 0; l < layout->lineCount() && lines < previewMaxLines; ++l, ++lines) {
                const QTextLine line = layout->lineAt(l);
                height = int(blockRect.top() + line.y() + line.height() + 0.5);
            }
        }
        entry.height = std::max(height, fm.lineSpacing()) + 4;
        it = docs.insert(key, entry);
    }
    return it->height;
}

void TOvViewCore::paintPreview(QPainter &painter, const QRect &rect, const QModelIndex &index,
                               bool selected) const
{
    const int height = previewHeight(index);
    if (height <= 0)
        return;
    const int width = previewWidth(index);
    const QPalette &pal = m_view->palette();
    const QPalette::ColorGroup group = m_view->hasFocus() ? QPalette::Active : QPalette::Inactive;
    QColor background = pal.color(group, QPalette::Base);
    if (const QVariant style = index.data(OvRoles::CellStyle); style.isValid()) {
        const auto s = style.value<TOvCellStyle>();
        if (s.background.isValid())
            background = s.background;
    }
    if (selected)
        background = pal.color(group, QPalette::Highlight);
    painter.save();
    painter.fillRect(rect, background);
    const auto it = m_previews->docs.constFind(previewKey(index, width));
    if (it != m_previews->docs.constEnd()) {
        painter.translate(rect.left() + 20, rect.top() + 1);
        const QRect clip(0, 0, width, height - 2);
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette = pal;
        context.palette.setColor(QPalette::Text, selected ? pal.color(group, QPalette::HighlightedText)
                                                          : pal.color(group, QPalette::Link));
        it->doc->documentLayout()->draw(&painter, context);
    }
    painter.restore();
}

// ---- Footer

void TOvViewCore::setFooterVisible(bool on)
{
    if (m_footer->isVisibleTo(m_owner) == on)
        return;
    m_footer->setVisible(on);
    Q_EMIT footerVisibilityChanged(on);
}

bool TOvViewCore::footerVisible() const
{
    return m_footer->isVisibleTo(m_owner);
}

QString TOvViewCore::summaryField(const TOvGridSummary &item) const
{
    if (!item.fieldName.isEmpty())
        return item.fieldName;
    const int logical = logicalOf(item.columnName);
    return logical >= 0 ? columns[logical].fieldName : QString();
}

QString TOvViewCore::summaryText(const TOvGridSummary &item, const QVariant &value) const
{
    QString text;
    if (!OvValues::isNull(value)) {
        const int logical = logicalOf(item.columnName);
        if (item.kind == TOvSummaryKind::Count) {
            text = QString::number(value.toLongLong());
        } else if (logical >= 0 && columns[logical].displayText) {
            text = columns[logical].displayText(value);
        } else {
            text = OvValues::defaultText(value);
        }
    }
    if (!item.format.isEmpty() && !text.isEmpty())
        text = item.format.contains(QLatin1String("%1")) ? item.format.arg(text) : item.format + text;
    if (summaryHook)
        text = summaryHook(item, value, text);
    return text;
}

QString TOvViewCore::footerText(const QString &columnName) const
{
    QStringList parts;
    for (int i = 0; i < footerItems.size(); ++i) {
        if (footerItems[i].columnName != columnName)
            continue;
        const QString text = summaryText(footerItems[i], footerValues.value(i));
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(QStringLiteral("; "));
}

// ---- Update bracket

void TOvViewCore::beginUpdate()
{
    if (updateDepth++ == 0)
        m_view->setUpdatesEnabled(false);
}

bool TOvViewCore::endUpdate()
{
    if (updateDepth == 0)
        return false;
    if (--updateDepth > 0)
        return false;
    m_view->setUpdatesEnabled(true);
    m_view->viewport()->update();
    m_footer->update();
    return true;
}

// ---- Hit tests

TOvHitInfo TOvViewCore::hitTestViewport(const QPoint &pos) const
{
    TOvHitInfo hit;
    if (!m_view->viewport()->rect().contains(pos))
        return hit;
    const int logical = m_header->logicalIndexAt(pos.x());
    if (logical >= 0 && logical < columns.size())
        hit.columnName = columns[logical].name;
    const QModelIndex index = m_view->indexAt(pos);
    if (!index.isValid()) {
        hit.area = TOvHitInfo::EmptyArea;
        return hit;
    }
    switch (TOvRowKind(index.data(OvRoles::RowKind).toInt())) {
    case TOvRowKind::Data: {
        hit.area = TOvHitInfo::Record;
        hit.key = index.data(OvRoles::Key);
        const int extra = previewHeight(index);
        const QRect rect = m_view->visualRect(index);
        hit.overPreview = extra > 0 && pos.y() > rect.bottom() - extra;
        break;
    }
    case TOvRowKind::Group:
        hit.area = TOvHitInfo::GroupRow;
        break;
    case TOvRowKind::GroupFooter:
        hit.area = TOvHitInfo::Footer;
        break;
    }
    return hit;
}

TOvHitInfo TOvViewCore::hitTest(const QPoint &ownerPos) const
{
    const QPoint inViewport = m_view->viewport()->mapFrom(m_owner, ownerPos);
    if (m_view->viewport()->rect().contains(inViewport))
        return hitTestViewport(inViewport);
    TOvHitInfo hit;
    const QPoint inHeader = m_header->mapFrom(m_owner, ownerPos);
    if (m_header->isVisible() && m_header->rect().contains(inHeader)) {
        hit.area = TOvHitInfo::Header;
        const int logical = m_header->logicalIndexAt(inHeader.x());
        if (logical >= 0 && logical < columns.size())
            hit.columnName = columns[logical].name;
        return hit;
    }
    const QPoint inFooter = m_footer->mapFrom(m_owner, ownerPos);
    if (m_footer->isVisible() && m_footer->rect().contains(inFooter)) {
        hit.area = TOvHitInfo::Footer;
        hit.columnName = m_footer->columnAt(inFooter);
    }
    return hit;
}

QModelIndexList TOvViewCore::selectedDataRows() const
{
    QModelIndexList rows;
    if (!m_view->selectionModel())
        return rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows(0)) {
        if (TOvRowKind(index.data(OvRoles::RowKind).toInt()) == TOvRowKind::Data)
            rows.append(index);
    }
    auto path = [](QModelIndex index) {
        QList<int> p;
        for (; index.isValid(); index = index.parent())
            p.prepend(index.row());
        return p;
    };
    std::sort(rows.begin(), rows.end(),
              [&](const QModelIndex &a, const QModelIndex &b) { return path(a) < path(b); });
    return rows;
}

// ---- Layout

void TOvViewCore::saveColumns(QSettings &settings, const QString &prefix) const
{
    const QStringList order = columnNames();
    for (const TOvGridColumn &column : columns) {
        settings.beginGroup(prefix + QLatin1Char('/') + column.name);
        settings.setValue(QStringLiteral("Width"), columnWidth(column.name));
        settings.setValue(QStringLiteral("Visible"), column.visible);
        int sortIndex = -1;
        const Qt::SortOrder order2 = sortOrderOf(column.name, &sortIndex);
        settings.setValue(QStringLiteral("SortIndex"), sortIndex);
        settings.setValue(QStringLiteral("SortOrder"),
                          sortIndex < 0 ? 0 : (order2 == Qt::AscendingOrder ? 1 : 2));
        settings.setValue(QStringLiteral("Index"), order.indexOf(column.name));
        settings.endGroup();
    }
}

void TOvViewCore::restoreColumns(QSettings &settings, const QString &prefix)
{
    const QStringList order = columnNames();
    QList<std::pair<int, QString>> places;
    QList<std::pair<int, TOvColumnSort>> sorted;
    m_fitting = true;
    for (TOvGridColumn &column : columns) {
        settings.beginGroup(prefix + QLatin1Char('/') + column.name);
        bool ok = false;
        const int width = settings.value(QStringLiteral("Width"), columnWidth(column.name)).toInt(&ok);
        if (ok && width > 0 && width < 10000)
            column.width = width;
        column.visible = settings.value(QStringLiteral("Visible"), column.visible).toBool();
        int sortIndex = -1;
        const Qt::SortOrder current = sortOrderOf(column.name, &sortIndex);
        const int storedIndex = settings.value(QStringLiteral("SortIndex"), sortIndex).toInt(&ok);
        const int storedOrder = settings
                                    .value(QStringLiteral("SortOrder"),
                                           sortIndex < 0 ? 0 : (current == Qt::AscendingOrder ? 1 : 2))
                                    .toInt();
        if (ok && storedIndex >= 0 && storedOrder > 0)
            sorted.append(
                {storedIndex, {column.name, storedOrder == 2 ? Qt::DescendingOrder : Qt::AscendingOrder}});
        const int index = settings.value(QStringLiteral("Index"), order.indexOf(column.name)).toInt(&ok);
        places.append({ok ? index : int(order.indexOf(column.name)), column.name});
        settings.endGroup();
    }
    m_fitting = false;
    std::stable_sort(places.begin(), places.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (int target = 0; target < places.size(); ++target)
        moveColumn(places[target].second, target);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    sort.clear();
    for (const auto &entry : std::as_const(sorted))
        sort.append(entry.second);
    applyVisibility();
    applyWidths();
    m_header->viewport()->update();
}

// ---- Export and print

TOvExportTable TOvViewCore::exportTable() const
{
    TOvExportTable table;
    if (!m_model)
        return table;
    table = TOvExportTable::fromModel(*m_model, *m_header, previewShown());
    table.title = m_owner->windowTitle();
    if (footerVisible()) {
        for (const QString &name : shownColumns())
            table.footer.append(footerText(name));
    }
    return table;
}

bool TOvViewCore::exportToXlsx(const QString &fileName, QString *error) const
{
    return TOvXlsxExport::write(exportTable(), fileName, error);
}

bool TOvViewCore::exportToHtml(const QString &fileName, QString *error) const
{
    return TOvHtmlExport::write(exportTable(), fileName, error);
}

void TOvViewCore::print(QPrinter &printer) const
{
    TOvTablePrinter::print(exportTable(), printer);
}

void TOvViewCore::printPreview(QWidget *parent) const
{
    TOvTablePrinter::preview(exportTable(), parent ? parent : m_owner);
}
