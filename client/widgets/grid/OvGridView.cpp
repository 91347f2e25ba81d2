#include "widgets/grid/OvGridView.h"

#include "widgets/grid/OvFilterPopup.h"
#include "widgets/grid/OvFooterBar.h"
#include "widgets/grid/OvGridModel.h"
#include "widgets/grid/OvGroupByBox.h"
#include "widgets/grid/OvHeaderView.h"
#include "widgets/grid/OvItemView.h"
#include "widgets/grid/OvValueFormat.h"
#include "widgets/grid/OvViewCore.h"

#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

struct TOvGridView::TPrivate
{
    TOvGridView *q = nullptr;
    TOvViewCore *core = nullptr;
    TOvGridModel *model = nullptr;
    QPointer<TOvRowSource> source;
    QFrame *frame = nullptr;
    TOvGroupByBox *groupBox = nullptr;
    QWidget *filterBox = nullptr;
    QLabel *filterLabel = nullptr;
    QString keyFieldName;
    QStringList groupColumns;
    QHash<QString, Qt::SortOrder> groupOrder;
    QList<TOvColumnFilter> filters;
    bool groupsAlwaysExpanded = false;
    bool filterBoxVisible = false;
    bool groupBoxVisible = false;
    bool inRequery = false;
    int previewMaxLines = 20;
    QVariant lastFocusedKey;
    TOvGridViewState requeryState;
    int requeryFocusRow = -1;
    int requeryTopRow = 0;
    bool footerPending = false;
    bool settleScheduled = false;
    TOvGridView::TFilterListProvider outerFilterList;
    TOvGridView::TFilterPickHandler outerFilterPick;
    // Field names whose rows another part narrows (their headers show it).
    QStringList outerFiltered;

    // Counts and sums that cost a query wait until the first rows are on screen. A grid that is
    // not shown gets no paint: it asks as soon as the event loop runs.
    void scheduleSettle()
    {
        if (model->countKnown() && !footerPending)
            return;
        QWidget *viewport = core->view()->viewport();
        if (viewport->isVisible()) {
            viewport->update();
        } else if (!settleScheduled) {
            settleScheduled = true;
            QTimer::singleShot(0, q, [this] {
                settleScheduled = false;
                // Shown meanwhile: its first paint comes first.
                if (core->view()->viewport()->isVisible())
                    scheduleSettle();
                else
                    settle();
            });
        }
    }
    void settle()
    {
        settleScheduled = false;
        // The sums first: a source may count the rows in the same pass.
        if (footerPending)
            refreshFooterNow();
        model->ensureCount();
    }

    // ---- Field names of columns
    int logical(const QString &name) const { return core->logicalOf(name); }
    const TOvGridColumn *columnPtr(const QString &name) const
    {
        const int l = logical(name);
        return l >= 0 ? &core->columns[l] : nullptr;
    }
    QString sortField(const TOvGridColumn &c) const
    {
        return c.sortFieldName.isEmpty() ? c.fieldName : c.sortFieldName;
    }

    QList<TOvSortField> sortFields() const
    {
        QList<TOvSortField> fields;
        for (const TOvColumnSort &s : core->sort) {
            if (const TOvGridColumn *c = columnPtr(s.columnName))
                fields.append({sortField(*c), s.order});
        }
        return fields;
    }

    QList<TOvGroupField> groupFields() const
    {
        QList<TOvGroupField> fields;
        for (const QString &name : groupColumns) {
            if (const TOvGridColumn *c = columnPtr(name))
                fields.append({c->fieldName, groupOrder.value(name, Qt::AscendingOrder), c->groupByDate,
                               c->sortFieldName});
        }
        return fields;
    }

    // ---- Rows
    QModelIndex dataIndexOf(int sourceRow) const { return model->indexOfSourceRow(sourceRow); }

    // The row of a key among the rows read so far; -1 when not there.
    int fetchedRowOf(const QVariant &key) const
    {
        if (!source || model->keyField() < 0 || !key.isValid())
            return -1;
        const int fetched = std::min(source->fetchedCount(), model->totalRows());
        for (int row = 0; row < fetched; ++row) {
            if (OvValues::compare(source->value(row, model->keyField()), key) == 0)
                return row;
        }
        return -1;
    }

    void updateDecoration()
    {
        const bool grouped = !groupColumns.isEmpty();
        core->view()->setRootIsDecorated(false);
        core->view()->setIndentation(grouped ? 18 : 0);
        core->setTakenOut(QSet<QString>(groupColumns.begin(), groupColumns.end()));
        // The rows of the innermost groups are indented; the first column grows by as much.
        core->setTreeExtra(grouped ? 18 * int(groupColumns.size()) : 0);
        QList<TOvGroupByBox::TChip> chips;
        for (const QString &name : groupColumns) {
            if (const TOvGridColumn *c = columnPtr(name))
                chips.append({name, c->caption, groupOrder.value(name, Qt::AscendingOrder)});
        }
        groupBox->setChips(chips);
        groupBox->setVisible(groupBoxVisible);
    }

    void updateFilterBox()
    {
        QStringList parts;
        core->filteredColumns.clear();
        for (const QString &field : std::as_const(outerFiltered)) {
            const QString name = core->columnOfField(field);
            if (columnPtr(name))
                core->filteredColumns.insert(name);
        }
        for (const TOvColumnFilter &f : filters) {
            const QString name = core->columnOfField(f.fieldName);
            const TOvGridColumn *c = columnPtr(name);
            if (c)
                core->filteredColumns.insert(name);
            QStringList values;
            for (const QVariant &v : f.values)
                values.append(QLatin1Char('\'') + (c ? c->textOf(v) : v.toString()) + QLatin1Char('\''));
            if (f.blanks)
                values.append(TOvGridView::tr("(Blanks)"));
            parts.append((c ? c->caption : f.fieldName) + TOvGridView::tr(" in (") +
                         values.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        const QString text = parts.join(TOvGridView::tr(" and "));
        filterLabel->setText(text);
        filterLabel->setToolTip(text);
        filterBox->setVisible(filterBoxVisible && !filters.isEmpty());
        core->header()->viewport()->update();
    }

    void refreshFooter()
    {
        if (source && !source->hasCheapCounts() && source->isOpen() && core->footerVisible() &&
            !core->footerItems.isEmpty()) {
            core->footerValues.clear();
            footerPending = true;
            core->footer()->update();
            scheduleSettle();
            return;
        }
        refreshFooterNow();
    }

    void refreshFooterNow()
    {
        footerPending = false;
        core->footerValues.clear();
        if (!source || !source->isOpen() || !core->footerVisible() || core->footerItems.isEmpty()) {
            core->footer()->update();
            return;
        }
        QList<TOvSummaryRequest> requests;
        for (const TOvGridSummary &item : std::as_const(core->footerItems))
            requests.append({core->summaryField(item), item.kind});
        q->setCursor(Qt::WaitCursor);
        core->footerValues = source->summaries(requests);
        q->unsetCursor();
        core->footer()->update();
    }

    void applyExpansion(const QStringList &expanded)
    {
        if (groupColumns.isEmpty())
            return;
        if (groupsAlwaysExpanded) {
            core->view()->expandAll();
            return;
        }
        for (const QString &text : expanded) {
            const QModelIndex index = model->groupIndex(OvValues::decode(text));
            if (index.isValid())
                core->view()->expand(index);
        }
    }

    void aboutToRequery()
    {
        requeryState = q->saveViewState();
        requeryFocusRow = q->focusedSourceRow();
        requeryTopRow = 0;
        const QModelIndex top = core->view()->indexAt(QPoint(1, 1));
        if (top.isValid())
            requeryTopRow = std::max(0, model->sourceRowOf(top));
        inRequery = true;
        model->sourceAboutToRequery();
    }

    void requeried()
    {
        model->groupColumns = groupColumns;
        model->sourceRequeried();
        finishRebuild();
    }

    // After the rows were built again: groups, footer, focus and selection as they were.
    void finishRebuild()
    {
        scheduleSettle();
        inRequery = true;
        updateDecoration();
        applyExpansion(requeryState.expandedGroups);
        refreshFooter();
        restoreRows(requeryState, std::max(requeryFocusRow, requeryTopRow));
        inRequery = false;
        const QVariant key = q->focusedKey();
        if (OvValues::compare(key, lastFocusedKey) != 0 || key.isValid() != lastFocusedKey.isValid()) {
            lastFocusedKey = key;
            Q_EMIT q->focusedRowChanged(key);
        }
        Q_EMIT q->selectionChanged();
    }

    // Focus and selection of keys among the rows up to a position read again.
    void restoreRows(const TOvGridViewState &state, int hintRow)
    {
        if (!source || !source->isOpen())
            return;
        if (hintRow >= model->totalRows())
            model->ensureCount();
        if (hintRow >= 0 && (state.focusedKey.isValid() || !state.selectedKeys.isEmpty()))
            model->ensureRow(std::min(model->totalRows() - 1, hintRow + 100));
        QHash<QString, bool> wanted;
        for (const QVariant &k : state.selectedKeys)
            wanted.insert(k.toString(), true);
        const int keyField = model->keyField();
        const int fetched = std::min(source->fetchedCount(), model->totalRows());
        QItemSelection selection;
        QModelIndex focus;
        if (keyField >= 0 && (state.focusedKey.isValid() || !wanted.isEmpty())) {
            for (int row = 0; row < fetched; ++row) {
                const QVariant key = source->value(row, keyField);
                const bool isFocus =
                    state.focusedKey.isValid() && OvValues::compare(key, state.focusedKey) == 0;
                const bool isSelected = wanted.contains(key.toString());
                if (!isFocus && !isSelected)
                    continue;
                const QModelIndex index = dataIndexOf(row);
                if (!index.isValid())
                    continue;
                if (isFocus)
                    focus = index;
                if (isSelected)
                    selection.select(index, index.siblingAtColumn(model->columnCount() - 1));
            }
        }
        QItemSelectionModel *sm = core->view()->selectionModel();
        if (focus.isValid()) {
            for (QModelIndex p = focus.parent(); p.isValid(); p = p.parent())
                core->view()->expand(p);
            sm->setCurrentIndex(focus, QItemSelectionModel::NoUpdate);
        }
        sm->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (focus.isValid())
            core->view()->scrollTo(focus);
    }

    void rebuildWithoutRequery()
    {
        requeryState = q->saveViewState();
        requeryFocusRow = q->focusedSourceRow();
        model->groupColumns = groupColumns;
        model->rebuild();
        finishRebuild();
    }

    void applyGrouping()
    {
        model->groupColumns = groupColumns;
        if (source && source->grouping() != groupFields()) {
            source->setGrouping(groupFields());
        } else {
            rebuildWithoutRequery();
        }
        Q_EMIT q->groupingChanged();
    }

    void applySort()
    {
        core->header()->viewport()->update();
        if (source && source->sortOrder() != sortFields())
            source->setSortOrder(sortFields());
        Q_EMIT q->sortChanged();
    }

    void applyFilters()
    {
        updateFilterBox();
        if (source && source->columnFilters() != filters)
            source->setColumnFilters(filters);
        Q_EMIT q->columnFiltersChanged();
    }

    void openFilter(const QString &name, const QRect &globalRect)
    {
        const TOvGridColumn *c = columnPtr(name);
        if (!c || !source || !source->isOpen())
            return;
        QList<TOvGridValueItem> outer;
        if (outerFilterList && outerFilterPick && outerFilterList(c->fieldName, outer)) {
            QList<TOvFilterPopup::TEntry> entries;
            for (const TOvGridValueItem &item : std::as_const(outer)) {
                // An entry without a picture of its own shows the column's picture of that value.
                QIcon icon = item.icon;
                if (icon.isNull() && !item.value.toString().isEmpty()) {
                    for (const TOvGridValueItem &known : c->valueList) {
                        if (known.value.toString() == item.value.toString()) {
                            icon = known.icon;
                            break;
                        }
                    }
                }
                entries.append({item.value, item.text, icon});
            }
            auto *popup = new TOvFilterPopup(name, entries, {}, q);
            const QString field = c->fieldName;
            QObject::connect(popup, &TOvFilterPopup::accepted, q,
                             [this, field, outer](const QString &, const QVariantList &vals) {
                                 QList<TOvGridValueItem> picked;
                                 for (const TOvGridValueItem &item : outer) {
                                     for (const QVariant &v : vals) {
                                         if (OvValues::compare(item.value, v) == 0) {
                                             picked.append(item);
                                             break;
                                         }
                                     }
                                 }
                                 if (outerFilterPick)
                                     outerFilterPick(field, picked);
                             });
            popup->showBelow(globalRect);
            return;
        }
        q->setCursor(Qt::WaitCursor);
        const QVariantList values = source->distinctValues(c->fieldName, c->groupByDate);
        q->unsetCursor();
        QList<TOvFilterPopup::TEntry> entries;
        for (const QVariant &v : values) {
            QIcon icon;
            for (const TOvGridValueItem &item : c->valueList) {
                if (OvValues::compare(item.value, v) == 0)
                    icon = item.icon;
            }
            entries.append({v, c->textOf(v), icon});
        }
        QVariantList checked;
        for (const TOvColumnFilter &f : std::as_const(filters)) {
            if (f.fieldName.compare(c->fieldName, Qt::CaseInsensitive) == 0)
                checked = f.values;
        }
        auto *popup = new TOvFilterPopup(name, entries, checked, q);
        QObject::connect(
            popup, &TOvFilterPopup::accepted, q,
            [this](const QString &column, const QVariantList &vals) { setColumnFilter(column, vals); });
        popup->showBelow(globalRect);
    }

    void setColumnFilter(const QString &name, const QVariantList &values)
    {
        const TOvGridColumn *c = columnPtr(name);
        if (!c)
            return;
        QList<TOvColumnFilter> list;
        for (const TOvColumnFilter &f : std::as_const(filters)) {
            if (f.fieldName.compare(c->fieldName, Qt::CaseInsensitive) != 0)
                list.append(f);
        }
        if (!values.isEmpty())
            list.append({c->fieldName, values, false, c->groupByDate});
        filters = list;
        applyFilters();
    }

    void sortClicked(const QString &name, Qt::KeyboardModifiers modifiers)
    {
        QList<TOvColumnSort> sort = core->sort;
        int index = -1;
        const Qt::SortOrder order = core->sortOrderOf(name, &index);
        if (modifiers & Qt::ControlModifier) {
            if (index >= 0)
                sort.removeAt(index);
        } else if (modifiers & Qt::ShiftModifier) {
            if (index >= 0)
                sort[index].order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
            else
                sort.append({name, Qt::AscendingOrder});
        } else {
            const Qt::SortOrder next =
                index >= 0 && order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
            sort = {{name, next}};
        }
        q->setSortColumns(sort);
    }

    void extendHeaderMenu(QMenu &menu, const QString &name)
    {
        const TOvGridColumn *c = columnPtr(name);
        if (c && c->allowGrouping) {
            menu.addAction(QIcon::fromTheme(QStringLiteral("view-group")),
                           TOvGridView::tr("Group By This Column"), q,
                           [this, name] { q->groupByColumn(name); });
        }
        if (!groupColumns.isEmpty()) {
            menu.addAction(TOvGridView::tr("Full Expand"), q, [this] { q->expandAll(); });
            menu.addAction(TOvGridView::tr("Full Collapse"), q, [this] { q->collapseAll(); });
        }
        QAction *box = menu.addAction(TOvGridView::tr("Group By Box"), q,
                                      [this](bool on) { q->setGroupByBoxVisible(on); });
        box->setCheckable(true);
        box->setChecked(groupBoxVisible);
        if (c && core->filteredColumns.contains(name)) {
            const QString field = c->fieldName;
            const bool outer = outerFiltered.contains(field, Qt::CaseInsensitive) && outerFilterPick;
            menu.addAction(QIcon::fromTheme(QStringLiteral("edit-clear")), TOvGridView::tr("Clear Filter"), q,
                           [this, name, field, outer] {
                               if (outer)
                                   outerFilterPick(field, {});
                               else
                                   setColumnFilter(name, {});
                           });
        }
        menu.addSeparator();
    }
};

TOvGridView::TOvGridView(QWidget *parent) : TOvCoreWidget(parent), d(std::make_unique<TPrivate>())
{
    d->q = this;
    d->core = new TOvViewCore(this);
    d->model = new TOvGridModel(d->core->columns, this);
    d->core->filterButtons = true;

    d->frame = new QFrame(this);
    d->frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(d->frame);
    auto *layout = new QVBoxLayout(d->frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    d->groupBox = new TOvGroupByBox(d->frame);
    d->groupBox->hide();
    d->filterBox = new QWidget(d->frame);
    auto *filterLayout = new QHBoxLayout(d->filterBox);
    filterLayout->setContentsMargins(6, 2, 2, 2);
    auto *filterIcon = new QLabel(d->filterBox);
    filterIcon->setPixmap(QIcon::fromTheme(QStringLiteral("view-filter")).pixmap(16, 16));
    d->filterLabel = new QLabel(d->filterBox);
    d->filterLabel->setTextFormat(Qt::PlainText);
    d->filterLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *clearFilter = new QToolButton(d->filterBox);
    clearFilter->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    clearFilter->setText(tr("Clear Filter"));
    clearFilter->setToolTip(tr("Clear Filter"));
    clearFilter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    clearFilter->setAutoRaise(true);
    filterLayout->addWidget(filterIcon);
    filterLayout->addWidget(d->filterLabel, 1);
    filterLayout->addWidget(clearFilter);
    d->filterBox->setAutoFillBackground(true);
    d->filterBox->setBackgroundRole(QPalette::AlternateBase);
    d->filterBox->hide();

    layout->addWidget(d->groupBox);
    layout->addWidget(d->filterBox);
    layout->addWidget(d->core->view(), 1);
    layout->addWidget(d->core->footer());
    d->core->footer()->setParent(d->frame);
    d->core->footer()->hide();

    d->core->setModel(d->model);
    d->core->header()->setDragOutEnabled(true);
    d->core->extendHeaderMenu = [this](QMenu &menu, const QString &name) { d->extendHeaderMenu(menu, name); };
    setFocusProxy(d->core->view());

    connect(clearFilter, &QToolButton::clicked, this, &TOvGridView::clearColumnFilters);
    bindCore(d->core);
    connect(d->core, &TOvViewCore::columnsChanged, this, &TOvGridView::columnsChanged);
    connect(
        d->core, &TOvViewCore::sortClicked, this,
        [this](const QString &name, Qt::KeyboardModifiers modifiers) { d->sortClicked(name, modifiers); });
    connect(d->core, &TOvViewCore::filterButtonClicked, this,
            [this](const QString &name, const QRect &rect) { d->openFilter(name, rect); });
    connect(d->core, &TOvViewCore::footerVisibilityChanged, this, [this](bool on) {
        if (on)
            d->refreshFooter();
    });
    connect(d->core->header(), &TOvHeaderView::columnDroppedBack, this, &TOvGridView::ungroupColumn);
    connect(d->groupBox, &TOvGroupByBox::columnDropped, this,
            [this](const QString &name, int level) { groupByColumn(name, level); });
    connect(d->groupBox, &TOvGroupByBox::ungroupRequested, this, &TOvGridView::ungroupColumn);
    connect(d->groupBox, &TOvGroupByBox::orderToggled, this, [this](const QString &name) {
        d->groupOrder[name] = d->groupOrder.value(name, Qt::AscendingOrder) == Qt::AscendingOrder
                                  ? Qt::DescendingOrder
                                  : Qt::AscendingOrder;
        d->applyGrouping();
    });
    connect(d->core, &TOvViewCore::viewPainted, this, [this] {
        if (d->settleScheduled || (d->model->countKnown() && !d->footerPending))
            return;
        d->settleScheduled = true;
        QTimer::singleShot(0, this, [this] { d->settle(); });
    });
    connect(d->model, &TOvGridModel::rowsFetched, this, [this] {
        if (d->core->previewShown())
            d->core->view()->relayoutItems();
    });
    connect(d->core->view()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (d->inRequery)
            return;
        const QVariant key = focusedKey();
        if (OvValues::compare(key, d->lastFocusedKey) == 0 && key.isValid() == d->lastFocusedKey.isValid())
            return;
        d->lastFocusedKey = key;
        Q_EMIT focusedRowChanged(key);
    });
    connect(d->core->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!d->inRequery)
            Q_EMIT selectionChanged();
    });
    // The model is reset on every requery and rebuild; the selection model stays the same one.
    connect(d->model, &QAbstractItemModel::modelReset, this, [this] { d->core->clearPreviewCache(); });
}

TOvGridView::~TOvGridView() = default;

// ---- Data

void TOvGridView::setSource(TOvRowSource *source)
{
    if (d->source)
        disconnect(d->source, nullptr, this, nullptr);
    d->source = source;
    d->model->groupColumns = d->groupColumns;
    d->model->setKeyFieldName(d->keyFieldName);
    if (source) {
        connect(source, &TOvRowSource::aboutToRequery, this, [this] { d->aboutToRequery(); });
        connect(source, &TOvRowSource::requeried, this, [this] { d->requeried(); });
        // Bring the source to the grid's order, filters and grouping.
        if (source->sortOrder() != d->sortFields() && !d->core->sort.isEmpty())
            source->setSortOrder(d->sortFields());
        if (source->columnFilters() != d->filters && !d->filters.isEmpty())
            source->setColumnFilters(d->filters);
        if (source->grouping() != d->groupFields())
            source->setGrouping(d->groupFields());
    }
    d->model->setSource(source);
    d->lastFocusedKey = QVariant();
    d->updateDecoration();
    d->applyExpansion({});
    d->refreshFooter();
}

TOvRowSource *TOvGridView::source() const
{
    return d->source;
}

QString TOvGridView::keyFieldName() const
{
    return d->model->keyFieldName();
}

void TOvGridView::setKeyFieldName(const QString &fieldName)
{
    d->keyFieldName = fieldName;
    d->model->setKeyFieldName(fieldName);
}

QAbstractItemModel *TOvGridView::model() const
{
    return d->model;
}

QTreeView *TOvGridView::view() const
{
    return d->core->view();
}

// ---- Columns

void TOvGridView::setColumns(const QList<TOvGridColumn> &columns)
{
    d->core->columnsReset(columns);
    d->model->rebuild();
    d->updateDecoration();
}

void TOvGridView::addColumn(const TOvGridColumn &column)
{
    d->core->addColumn(column);
    d->updateDecoration();
}

void TOvGridView::updateColumn(const TOvGridColumn &column)
{
    d->core->updateColumn(column);
    d->updateDecoration();
}

void TOvGridView::removeColumn(const QString &name)
{
    const bool grouped = d->groupColumns.contains(name);
    QList<TOvColumnSort> sort = d->core->sort;
    sort.erase(std::remove_if(sort.begin(), sort.end(),
                              [&](const TOvColumnSort &s) { return s.columnName == name; }),
               sort.end());
    d->core->sort = sort;
    d->groupColumns.removeAll(name);
    d->core->removeColumn(name);
    if (grouped)
        d->applyGrouping();
    d->updateDecoration();
}

bool TOvGridView::hasColumn(const QString &name) const
{
    return d->logical(name) >= 0;
}

TOvGridColumn TOvGridView::column(const QString &name) const
{
    const int l = d->logical(name);
    return l >= 0 ? d->core->columns[l] : TOvGridColumn();
}

void TOvGridView::setColumnCaption(const QString &name, const QString &caption)
{
    d->core->setColumnCaption(name, caption);
    d->updateDecoration();
}

// ---- Options

void TOvGridView::bestFitColumn(const QString &name)
{
    d->core->bestFitColumn(d->logical(name));
    if (d->core->autoWidth())
        d->core->fitAutoWidth(d->logical(name));
    Q_EMIT columnsChanged();
}

void TOvGridView::setDragEnabled(bool on)
{
    d->core->view()->setDragEnabled(on);
    d->core->view()->setDragDropMode(on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

void TOvGridView::setDropEnabled(bool on)
{
    d->core->view()->setDropsAllowed(on);
}

// ---- Sorting

void TOvGridView::setSortColumns(const QList<TOvColumnSort> &sort)
{
    QList<TOvColumnSort> valid;
    for (const TOvColumnSort &s : sort) {
        if (d->logical(s.columnName) >= 0)
            valid.append(s);
    }
    if (valid == d->core->sort)
        return;
    d->core->sort = valid;
    d->applySort();
}

// ---- Filters

QList<TOvColumnFilter> TOvGridView::columnFilters() const
{
    return d->filters;
}

void TOvGridView::setColumnFilters(const QList<TOvColumnFilter> &filters)
{
    if (filters == d->filters)
        return;
    d->filters = filters;
    d->applyFilters();
}

void TOvGridView::clearColumnFilters()
{
    setColumnFilters({});
}

void TOvGridView::openColumnFilter(const QString &columnName)
{
    TOvHeaderView *header = d->core->header();
    const int logical = d->core->logicalOf(columnName);
    if (logical < 0)
        return;
    const QRect section(header->sectionViewportPosition(logical), 0, header->sectionSize(logical),
                        header->height());
    d->openFilter(columnName, QRect(header->mapToGlobal(section.topLeft()), section.size()));
}

void TOvGridView::setOuterColumnFilter(TFilterListProvider provider, TFilterPickHandler handler)
{
    d->outerFilterList = std::move(provider);
    d->outerFilterPick = std::move(handler);
}

void TOvGridView::setOuterFilteredFields(const QStringList &fieldNames)
{
    if (d->outerFiltered == fieldNames)
        return;
    d->outerFiltered = fieldNames;
    d->updateFilterBox();
    d->core->header()->viewport()->update();
}

QStringList TOvGridView::outerFilteredFields() const
{
    return d->outerFiltered;
}

void TOvGridView::setFilterBoxVisible(bool on)
{
    d->filterBoxVisible = on;
    d->updateFilterBox();
}

bool TOvGridView::isFilterBoxVisible() const
{
    return d->filterBoxVisible;
}

// ---- Grouping

QStringList TOvGridView::groupColumns() const
{
    return d->groupColumns;
}

void TOvGridView::setGroupColumns(const QStringList &names)
{
    QStringList valid;
    for (const QString &name : names) {
        const TOvGridColumn *c = d->columnPtr(name);
        if (c && c->allowGrouping && !valid.contains(name))
            valid.append(name);
    }
    if (valid == d->groupColumns)
        return;
    d->groupColumns = valid;
    d->applyGrouping();
}

void TOvGridView::groupByColumn(const QString &name, int level)
{
    QStringList list = d->groupColumns;
    list.removeAll(name);
    if (level < 0 || level > list.size())
        level = int(list.size());
    list.insert(level, name);
    setGroupColumns(list);
}

void TOvGridView::ungroupColumn(const QString &name)
{
    QStringList list = d->groupColumns;
    list.removeAll(name);
    setGroupColumns(list);
}

bool TOvGridView::isGrouped() const
{
    return !d->groupColumns.isEmpty();
}

void TOvGridView::expandAll()
{
    d->core->view()->expandAll();
}

void TOvGridView::collapseAll()
{
    d->core->view()->collapseAll();
}

void TOvGridView::setGroupsAlwaysExpanded(bool on)
{
    d->groupsAlwaysExpanded = on;
    d->core->view()->setItemsExpandable(!on);
    if (on)
        expandAll();
}

bool TOvGridView::groupsAlwaysExpanded() const
{
    return d->groupsAlwaysExpanded;
}

QStringList TOvGridView::expandedGroups() const
{
    QStringList groups;
    for (const QModelIndex &index : d->model->allGroups()) {
        if (d->core->view()->isExpanded(index))
            groups.append(OvValues::encode(d->model->groupPath(index)));
    }
    return groups;
}

void TOvGridView::setExpandedGroups(const QStringList &groups)
{
    d->core->view()->collapseAll();
    d->applyExpansion(groups);
}

void TOvGridView::setGroupByBoxVisible(bool on)
{
    d->groupBoxVisible = on;
    d->groupBox->setVisible(on);
}

bool TOvGridView::isGroupByBoxVisible() const
{
    return d->groupBoxVisible;
}

// ---- Footer and summaries

void TOvGridView::setGroupFootersVisible(bool on)
{
    if (d->model->groupFooters == on)
        return;
    d->model->groupFooters = on;
    if (isGrouped())
        d->rebuildWithoutRequery();
}

bool TOvGridView::groupFootersVisible() const
{
    return d->model->groupFooters;
}

void TOvGridView::setFooterSummaries(const QList<TOvGridSummary> &items)
{
    d->core->footerItems = items;
    d->refreshFooter();
}

void TOvGridView::setGroupSummaries(const QList<TOvGridSummary> &items)
{
    d->model->groupSummaries = items;
    d->model->summaryText = [this](const TOvGridSummary &item, const QVariant &value) {
        return d->core->summaryText(item, value);
    };
    if (isGrouped())
        d->rebuildWithoutRequery();
}

QList<TOvGridSummary> TOvGridView::groupSummaries() const
{
    return d->model->groupSummaries;
}

void TOvGridView::refreshSummaries()
{
    d->refreshFooter();
    if (isGrouped())
        d->rebuildWithoutRequery();
}

QString TOvGridView::footerText(const QString &columnName) const
{
    if (d->footerPending)
        d->settle();
    return d->core->footerText(columnName);
}

// ---- Preview

void TOvGridView::setPreviewField(const QString &fieldName)
{
    d->core->previewField = fieldName;
    d->model->previewField = fieldName;
    d->model->rebuild();
    d->core->view()->relayoutRows();
}

int TOvGridView::previewMaxLines() const
{
    return d->core->previewMaxLines;
}

bool TOvGridView::previewRichText() const
{
    return d->core->previewRich;
}

// ---- Hooks

void TOvGridView::setCellStyleHook(TCellStyleHook hook)
{
    d->model->styleHook = std::move(hook);
    d->core->view()->viewport()->update();
}

void TOvGridView::setDisplayTextHook(TDisplayTextHook hook)
{
    d->model->textHook = std::move(hook);
    d->core->view()->viewport()->update();
}

void TOvGridView::setSummaryTextHook(TSummaryTextHook hook)
{
    d->core->summaryHook = std::move(hook);
    d->model->summaryText = [this](const TOvGridSummary &item, const QVariant &value) {
        return d->core->summaryText(item, value);
    };
    d->core->footer()->update();
    d->core->view()->viewport()->update();
}

// ---- Rows

QVariant TOvGridView::value(int sourceRow, const QString &fieldName) const
{
    if (!d->source)
        return {};
    return d->model->fieldValue(sourceRow, d->source->fieldIndex(fieldName));
}

int TOvGridView::focusedSourceRow() const
{
    return d->model->sourceRowOf(d->core->view()->currentIndex());
}

QVariant TOvGridView::focusedKey() const
{
    const int row = focusedSourceRow();
    return row >= 0 ? d->model->fieldValue(row, d->model->keyField()) : QVariant();
}

QVariant TOvGridView::focusedValue(const QString &fieldName) const
{
    const int row = focusedSourceRow();
    return row >= 0 ? value(row, fieldName) : QVariant();
}

bool TOvGridView::locateKey(const QVariant &key, bool select)
{
    if (!d->source || !key.isValid())
        return false;
    d->model->ensureCount();
    int row = d->fetchedRowOf(key);
    if (row < 0)
        row = d->source->findKey(key);
    if (row < 0 || row >= d->model->totalRows())
        return false;
    const QModelIndex index = d->dataIndexOf(row);
    if (!index.isValid())
        return false;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        d->core->view()->expand(p);
    QItemSelectionModel *sm = d->core->view()->selectionModel();
    if (select)
        sm->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        sm->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    d->core->view()->scrollTo(index);
    return true;
}

QVariantList TOvGridView::selectedKeys() const
{
    QVariantList keys;
    for (const QModelIndex &index : d->core->selectedDataRows())
        keys.append(index.data(OvRoles::Key));
    return keys;
}

bool TOvGridView::isKeySelected(const QVariant &key) const
{
    for (const QModelIndex &index : d->core->selectedDataRows()) {
        if (OvValues::compare(index.data(OvRoles::Key), key) == 0)
            return true;
    }
    return false;
}

void TOvGridView::selectKeys(const QVariantList &keys)
{
    TOvGridViewState state;
    state.selectedKeys = keys;
    state.focusedKey = focusedKey();
    d->restoreRows(state, -1);
}

void TOvGridView::clearSelection()
{
    d->core->view()->selectionModel()->clearSelection();
}

void TOvGridView::selectAll()
{
    d->model->ensureCount();
    if (multiSelect())
        d->core->view()->selectAll();
}

QVariant TOvGridView::neighbourKey(const QVariant &key, int offset) const
{
    if (!d->source)
        return {};
    d->model->ensureCount();
    int row = d->fetchedRowOf(key);
    if (row < 0)
        row = d->source->findKey(key);
    const int target = row + offset;
    if (row < 0 || target < 0 || target >= d->model->totalRows())
        return {};
    return d->model->fieldValue(target, d->model->keyField());
}

void TOvGridView::focusTopRow()
{
    QTreeView *view = d->core->view();
    if (view->currentIndex().isValid())
        return;
    QModelIndex first = view->indexAt(QPoint(1, 1));
    if (!first.isValid())
        first = d->model->index(0, 0);
    if (first.isValid())
        view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}

TOvGridViewState TOvGridView::saveViewState() const
{
    TOvGridViewState state;
    state.focusedKey = focusedKey();
    state.selectedKeys = selectedKeys();
    const QModelIndex top = d->core->view()->indexAt(QPoint(1, 1));
    state.topRow = top.isValid() ? std::max(0, d->model->sourceRowOf(top)) : 0;
    state.expandedGroups = expandedGroups();
    return state;
}

void TOvGridView::restoreViewState(const TOvGridViewState &state)
{
    const bool was = d->inRequery;
    d->inRequery = true;
    d->applyExpansion(state.expandedGroups);
    d->restoreRows(state, state.topRow + d->core->view()->viewport()->height() / 16);
    d->inRequery = was;
    const QVariant key = focusedKey();
    if (OvValues::compare(key, d->lastFocusedKey) != 0 || key.isValid() != d->lastFocusedKey.isValid()) {
        d->lastFocusedKey = key;
        Q_EMIT focusedRowChanged(key);
    }
}

// ---- Hit tests

TOvHitInfo TOvGridView::hitTest(const QPoint &pos) const
{
    if (d->groupBox->isVisible() && d->groupBox->geometry().contains(d->frame->mapFrom(this, pos))) {
        TOvHitInfo hit;
        hit.area = TOvHitInfo::GroupByBox;
        return hit;
    }
    return d->core->hitTest(pos);
}

// ---- Layout

namespace {
void saveSummaries(QSettings &settings, const QString &section, const QList<TOvGridSummary> &items,
                   const TOvViewCore &core)
{
    settings.beginGroup(section);
    settings.setValue(QStringLiteral("Count"), int(items.size()));
    settings.endGroup();
    for (int n = 0; n < items.size(); ++n) {
        settings.beginGroup(section + QLatin1Char('/') + QString::number(n));
        settings.setValue(QStringLiteral("Column"), core.logicalOf(items[n].columnName));
        settings.setValue(QStringLiteral("FieldName"), items[n].fieldName);
        settings.setValue(QStringLiteral("Format"), items[n].format);
        settings.setValue(QStringLiteral("Kind"), int(items[n].kind));
        settings.setValue(QStringLiteral("Position"), int(items[n].position));
        settings.endGroup();
    }
}

QList<TOvGridSummary> restoreSummaries(QSettings &settings, const QString &section,
                                       const QList<TOvGridSummary> &current, const TOvViewCore &core)
{
    settings.beginGroup(section);
    bool ok = false;
    const int count = settings.value(QStringLiteral("Count"), int(current.size())).toInt(&ok);
    settings.endGroup();
    if (!ok || count < 0 || count > 1000)
        return current;
    QList<TOvGridSummary> items;
    for (int n = 0; n < count; ++n) {
        const TOvGridSummary fallback = current.value(n);
        settings.beginGroup(section + QLatin1Char('/') + QString::number(n));
        const int column =
            settings.value(QStringLiteral("Column"), core.logicalOf(fallback.columnName)).toInt(&ok);
        TOvGridSummary item;
        if (ok && column >= 0 && column < core.columns.size()) {
            item.columnName = core.columns[column].name;
            item.fieldName = settings.value(QStringLiteral("FieldName"), fallback.fieldName).toString();
            item.format = settings.value(QStringLiteral("Format"), fallback.format).toString();
            const int kind = settings.value(QStringLiteral("Kind"), int(fallback.kind)).toInt();
            item.kind = kind >= int(TOvSummaryKind::None) && kind <= int(TOvSummaryKind::Average)
                            ? TOvSummaryKind(kind)
                            : fallback.kind;
            const int position = settings.value(QStringLiteral("Position"), int(fallback.position)).toInt();
            item.position = position == int(TOvGridSummary::GroupRow) ? TOvGridSummary::GroupRow
                                                                      : TOvGridSummary::GroupFooter;
            items.append(item);
        }
        settings.endGroup();
    }
    return items;
}
} // namespace

void TOvGridView::saveLayout(QSettings &settings, const QString &viewName) const
{
    settings.beginGroup(viewName);
    settings.setValue(QStringLiteral("ColumnAutoWidth"), columnAutoWidth());
    settings.setValue(QStringLiteral("Footer"), isFooterVisible());
    settings.setValue(QStringLiteral("GroupFooters"), groupFootersVisible());
    settings.setValue(QStringLiteral("GroupByBox"), isGroupByBoxVisible());
    settings.setValue(QStringLiteral("Preview"), isPreviewVisible());
    settings.endGroup();
    d->core->saveColumns(settings, viewName);
    for (const TOvGridColumn &column : d->core->columns) {
        settings.beginGroup(viewName + QLatin1Char('/') + column.name);
        const int group = int(d->groupColumns.indexOf(column.name));
        settings.setValue(QStringLiteral("GroupIndex"), group);
        if (group >= 0 && settings.value(QStringLiteral("SortIndex")).toInt() < 0)
            settings.setValue(QStringLiteral("SortOrder"),
                              d->groupOrder.value(column.name, Qt::AscendingOrder) == Qt::AscendingOrder ? 1
                                                                                                         : 2);
        settings.endGroup();
    }
    saveSummaries(settings, viewName + QStringLiteral("_summary_Default"), d->model->groupSummaries,
                  *d->core);
    saveSummaries(settings, viewName + QStringLiteral("_summary_Footer"), d->core->footerItems, *d->core);
}

void TOvGridView::restoreLayout(QSettings &settings, const QString &viewName)
{
    beginUpdate();
    settings.beginGroup(viewName);
    setColumnAutoWidth(settings.value(QStringLiteral("ColumnAutoWidth"), columnAutoWidth()).toBool());
    const bool footer = settings.value(QStringLiteral("Footer"), isFooterVisible()).toBool();
    const bool groupFooters = settings.value(QStringLiteral("GroupFooters"), groupFootersVisible()).toBool();
    setGroupByBoxVisible(settings.value(QStringLiteral("GroupByBox"), isGroupByBoxVisible()).toBool());
    const bool preview = settings.value(QStringLiteral("Preview"), isPreviewVisible()).toBool();
    settings.endGroup();

    const QList<TOvColumnSort> sortBefore = d->core->sort;
    d->core->restoreColumns(settings, viewName);
    QList<std::pair<int, QString>> groups;
    for (const TOvGridColumn &column : d->core->columns) {
        settings.beginGroup(viewName + QLatin1Char('/') + column.name);
        bool ok = false;
        const int index =
            settings.value(QStringLiteral("GroupIndex"), int(d->groupColumns.indexOf(column.name)))
                .toInt(&ok);
        if (ok && index >= 0 && column.allowGrouping) {
            groups.append({index, column.name});
            const int order = settings.value(QStringLiteral("SortOrder"), 1).toInt();
            d->groupOrder[column.name] = order == 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
        }
        settings.endGroup();
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList groupNames;
    for (const auto &g : std::as_const(groups))
        groupNames.append(g.second);
    // The grouped columns keep their own order; they are not part of the column sort.
    QList<TOvColumnSort> sort;
    for (const TOvColumnSort &s : std::as_const(d->core->sort)) {
        if (!groupNames.contains(s.columnName))
            sort.append(s);
    }
    d->core->sort = sortBefore;

    d->model->groupSummaries = restoreSummaries(settings, viewName + QStringLiteral("_summary_Default"),
                                                d->model->groupSummaries, *d->core);
    d->core->footerItems = restoreSummaries(settings, viewName + QStringLiteral("_summary_Footer"),
                                            d->core->footerItems, *d->core);
    if (!d->model->summaryText) {
        d->model->summaryText = [this](const TOvGridSummary &item, const QVariant &value) {
            return d->core->summaryText(item, value);
        };
    }
    d->model->groupFooters = groupFooters;
    setPreviewVisible(preview);
    setFooterVisible(footer);
    setSortColumns(sort);
    if (groupNames != d->groupColumns) {
        d->groupColumns = groupNames;
        d->applyGrouping();
    } else {
        d->rebuildWithoutRequery();
    }
    d->refreshFooter();
    endUpdate();
    Q_EMIT columnsChanged();
}

// ---- Export and print
