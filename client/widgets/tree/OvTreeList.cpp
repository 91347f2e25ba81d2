#include "widgets/tree/OvTreeList.h"

#include "widgets/grid/OvFooterBar.h"
#include "widgets/grid/OvHeaderView.h"
#include "widgets/grid/OvItemView.h"
#include "widgets/grid/OvValueFormat.h"
#include "widgets/grid/OvViewCore.h"
#include "widgets/tree/OvTreeModel.h"

#include <QCursor>
#include <QFrame>
#include <QSettings>
#include <QVBoxLayout>

struct TOvTreeList::TPrivate
{
    TOvTreeList *q = nullptr;
    TOvViewCore *core = nullptr;
    TOvTreeModel *model = nullptr;
    QPointer<TOvTreeSource> source;
    QFrame *frame = nullptr;
    QVariant lastFocusedKey;
    bool quiet = false;
    TOvTreeViewState requeryState;

    QTreeView *view() const { return core->view(); }

    void emitFocusIfChanged()
    {
        const QVariant key = q->focusedKey();
        if (OvValues::compare(key, lastFocusedKey) == 0 && key.isValid() == lastFocusedKey.isValid())
            return;
        lastFocusedKey = key;
        Q_EMIT q->focusedKeyChanged(key);
    }

    void refreshFooter()
    {
        core->footerValues.clear();
        if (source && source->isOpen() && core->footerVisible() && !core->footerItems.isEmpty()) {
            QList<TOvSummaryRequest> requests;
            for (const TOvGridSummary &item : std::as_const(core->footerItems))
                requests.append({core->summaryField(item), item.kind});
            core->footerValues = source->summaries(requests);
        }
        core->footer()->update();
    }

    void reloadKeepingState()
    {
        const TOvTreeViewState state = q->saveViewState();
        quiet = true;
        model->reload();
        q->restoreViewState(state);
        quiet = false;
        refreshFooter();
        emitFocusIfChanged();
        Q_EMIT q->selectionChanged();
    }
};

TOvTreeList::TOvTreeList(QWidget *parent) : TOvCoreWidget(parent), d(std::make_unique<TPrivate>())
{
    d->q = this;
    d->core = new TOvViewCore(this);
    d->model = new TOvTreeModel(d->core->columns, this);
    d->frame = new QFrame(this);
    d->frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(d->frame);
    auto *layout = new QVBoxLayout(d->frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(d->core->view(), 1);
    layout->addWidget(d->core->footer());
    d->core->footer()->setParent(d->frame);
    d->core->footer()->hide();
    d->core->setModel(d->model);
    QTreeView *view = d->core->view();
    view->setRootIsDecorated(true);
    view->setIndentation(18);
    setFocusProxy(view);
    d->model->isExpanded = [view](const QModelIndex &index) { return view->isExpanded(index); };
    d->model->iconColumn = 0;

    bindCore(d->core);
    connect(d->core, &TOvViewCore::columnsChanged, this, [this] {
        d->model->iconColumn = static_cast<TOvItemView *>(d->core->view())->treeColumn();
        Q_EMIT columnsChanged();
    });
    connect(d->core, &TOvViewCore::sortClicked, this,
            [this](const QString &name, Qt::KeyboardModifiers modifiers) {
                QList<TOvColumnSort> sort = d->core->sort;
                int index = -1;
                const Qt::SortOrder order = d->core->sortOrderOf(name, &index);
                if (modifiers & Qt::ControlModifier) {
                    if (index >= 0)
                        sort.removeAt(index);
                } else if (modifiers & Qt::ShiftModifier) {
                    if (index >= 0)
                        sort[index].order =
                            order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
                    else
                        sort.append({name, Qt::AscendingOrder});
                } else {
                    sort = {{name, index >= 0 && order == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                             : Qt::AscendingOrder}};
                }
                setSortColumns(sort);
            });
    connect(d->core, &TOvViewCore::footerVisibilityChanged, this, [this](bool on) {
        if (on)
            d->refreshFooter();
    });
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!d->quiet)
            d->emitFocusIfChanged();
    });
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!d->quiet)
            Q_EMIT selectionChanged();
    });
    connect(view, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (!d->quiet)
            Q_EMIT expandedChanged(d->model->keyOfIndex(index), true);
    });
    connect(view, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (!d->quiet)
            Q_EMIT expandedChanged(d->model->keyOfIndex(index), false);
    });
}

TOvTreeList::~TOvTreeList() = default;

void TOvTreeList::setSource(TOvTreeSource *source)
{
    if (d->source)
        disconnect(d->source, nullptr, this, nullptr);
    d->source = source;
    if (source) {
        connect(source, &TOvTreeSource::aboutToRequery, this, [this] { d->requeryState = saveViewState(); });
        connect(source, &TOvTreeSource::requeried, this, [this] {
            d->quiet = true;
            d->model->reload();
            restoreViewState(d->requeryState);
            d->quiet = false;
            d->refreshFooter();
            d->emitFocusIfChanged();
            Q_EMIT selectionChanged();
        });
    }
    d->quiet = true;
    d->model->setSource(source);
    d->quiet = false;
    d->lastFocusedKey = QVariant();
    d->refreshFooter();
}

TOvTreeSource *TOvTreeList::source() const
{
    return d->source;
}

QAbstractItemModel *TOvTreeList::model() const
{
    return d->model;
}

QTreeView *TOvTreeList::view() const
{
    return d->view();
}

void TOvTreeList::reload()
{
    d->reloadKeepingState();
}

// ---- Columns

void TOvTreeList::setColumns(const QList<TOvGridColumn> &columns)
{
    d->core->columnsReset(columns);
}

void TOvTreeList::addColumn(const TOvGridColumn &column)
{
    d->core->addColumn(column);
}

void TOvTreeList::updateColumn(const TOvGridColumn &column)
{
    d->core->updateColumn(column);
}

void TOvTreeList::removeColumn(const QString &name)
{
    QList<TOvColumnSort> sort = d->core->sort;
    sort.erase(std::remove_if(sort.begin(), sort.end(),
                              [&](const TOvColumnSort &s) { return s.columnName == name; }),
               sort.end());
    d->core->sort = sort;
    d->model->sort = sort;
    d->core->removeColumn(name);
}

bool TOvTreeList::hasColumn(const QString &name) const
{
    return d->core->logicalOf(name) >= 0;
}

TOvGridColumn TOvTreeList::column(const QString &name) const
{
    const int l = d->core->logicalOf(name);
    return l >= 0 ? d->core->columns[l] : TOvGridColumn();
}

void TOvTreeList::setColumnCaption(const QString &name, const QString &caption)
{
    d->core->setColumnCaption(name, caption);
}

// ---- Options

void TOvTreeList::bestFitColumn(const QString &name)
{
    d->core->bestFitColumn(d->core->logicalOf(name));
    Q_EMIT columnsChanged();
}

void TOvTreeList::setDragEnabled(bool on)
{
    d->view()->setDragEnabled(on);
    d->view()->setDragDropMode(on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

void TOvTreeList::setDropEnabled(bool on)
{
    static_cast<TOvItemView *>(d->view())->setDropsAllowed(on);
}

// ---- Sorting

void TOvTreeList::setSortColumns(const QList<TOvColumnSort> &sort)
{
    QList<TOvColumnSort> valid;
    for (const TOvColumnSort &s : sort) {
        if (d->core->logicalOf(s.columnName) >= 0)
            valid.append(s);
    }
    if (valid == d->core->sort)
        return;
    d->core->sort = valid;
    d->model->sort = valid;
    const TOvTreeViewState state = saveViewState();
    d->quiet = true;
    d->model->resort();
    restoreViewState(state);
    d->quiet = false;
    d->core->header()->viewport()->update();
    Q_EMIT sortChanged();
}

void TOvTreeList::setCompareHook(TCompareHook hook)
{
    d->model->compareHook = std::move(hook);
    const TOvTreeViewState state = saveViewState();
    d->quiet = true;
    d->model->resort();
    restoreViewState(state);
    d->quiet = false;
}

// ---- Expanding

void TOvTreeList::expandAll()
{
    d->model->loadAll();
    d->view()->expandAll();
}

void TOvTreeList::collapseAll()
{
    d->view()->collapseAll();
}

void TOvTreeList::expandKey(const QVariant &key)
{
    const QModelIndex index = d->model->loadPathTo(key);
    if (!index.isValid())
        return;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        d->view()->expand(p);
    if (d->model->canFetchMore(index))
        d->model->fetchMore(index);
    d->view()->expand(index);
}

void TOvTreeList::collapseKey(const QVariant &key)
{
    const QModelIndex index = d->model->indexOfKey(key);
    if (index.isValid())
        d->view()->collapse(index);
}

bool TOvTreeList::isExpanded(const QVariant &key) const
{
    const QModelIndex index = d->model->indexOfKey(key);
    return index.isValid() && d->view()->isExpanded(index);
}

QVariantList TOvTreeList::expandedKeys() const
{
    QVariantList keys;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int r = 0; r < d->model->rowCount(parent); ++r) {
            const QModelIndex index = d->model->index(r, 0, parent);
            if (d->view()->isExpanded(index)) {
                keys.append(d->model->keyOfIndex(index));
                walk(index);
            }
        }
    };
    walk({});
    return keys;
}

void TOvTreeList::setExpandedKeys(const QVariantList &keys)
{
    const bool quiet = d->quiet;
    d->quiet = true;
    d->view()->collapseAll();
    for (const QVariant &key : keys)
        expandKey(key);
    d->quiet = quiet;
}

// ---- Footer and preview

void TOvTreeList::setFooterSummaries(const QList<TOvGridSummary> &items)
{
    d->core->footerItems = items;
    d->refreshFooter();
}

void TOvTreeList::refreshSummaries()
{
    d->refreshFooter();
}

QString TOvTreeList::footerText(const QString &columnName) const
{
    return d->core->footerText(columnName);
}

void TOvTreeList::setPreviewField(const QString &fieldName)
{
    d->core->previewField = fieldName;
    d->model->previewField = fieldName;
    d->model->columnsChanged();
    d->core->view()->relayoutRows();
}

// ---- Hooks

void TOvTreeList::setCellStyleHook(TCellStyleHook hook)
{
    d->model->styleHook = std::move(hook);
    d->view()->viewport()->update();
}

void TOvTreeList::setDisplayTextHook(TDisplayTextHook hook)
{
    d->model->textHook = std::move(hook);
    d->view()->viewport()->update();
}

void TOvTreeList::setNodeIconHook(TNodeIconHook hook)
{
    d->model->iconHook = std::move(hook);
    d->view()->viewport()->update();
}

void TOvTreeList::setSummaryTextHook(TSummaryTextHook hook)
{
    d->core->summaryHook = std::move(hook);
    d->core->footer()->update();
}

// ---- Nodes

TOvTreeSource::TRow TOvTreeList::row(const QVariant &key) const
{
    return d->model->rowOf(d->model->indexOfKey(key));
}

QVariant TOvTreeList::value(const QVariant &key, const QString &fieldName) const
{
    const int field = d->model->fieldIndex(fieldName);
    return field >= 0 ? row(key).value(field) : QVariant();
}

QVariant TOvTreeList::focusedKey() const
{
    return d->model->keyOfIndex(d->view()->currentIndex());
}

QVariant TOvTreeList::focusedValue(const QString &fieldName) const
{
    return value(focusedKey(), fieldName);
}

QVariant TOvTreeList::parentKey(const QVariant &key) const
{
    return d->model->parentKeyOf(key);
}

bool TOvTreeList::locateKey(const QVariant &key, bool select)
{
    const QModelIndex index = d->model->loadPathTo(key);
    if (!index.isValid())
        return false;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        d->view()->expand(p);
    d->view()->selectionModel()->setCurrentIndex(index, select ? QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows
                                                               : QItemSelectionModel::NoUpdate);
    d->view()->scrollTo(index);
    return true;
}

QVariantList TOvTreeList::selectedKeys() const
{
    QVariantList keys;
    for (const QModelIndex &index : d->core->selectedDataRows())
        keys.append(d->model->keyOfIndex(index));
    return keys;
}

bool TOvTreeList::isKeySelected(const QVariant &key) const
{
    const QModelIndex index = d->model->indexOfKey(key);
    return index.isValid() && d->view()->selectionModel()->isRowSelected(index.row(), index.parent());
}

void TOvTreeList::selectKeys(const QVariantList &keys)
{
    QItemSelection selection;
    for (const QVariant &key : keys) {
        const QModelIndex index = d->model->loadPathTo(key);
        if (!index.isValid())
            continue;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            d->view()->expand(p);
        selection.select(index, index.siblingAtColumn(d->model->columnCount() - 1));
    }
    d->view()->selectionModel()->select(selection,
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TOvTreeList::clearSelection()
{
    d->view()->selectionModel()->clearSelection();
}

QVariant TOvTreeList::siblingKey(const QVariant &key, int offset) const
{
    const QModelIndex index = d->model->indexOfKey(key);
    if (!index.isValid())
        return {};
    const QModelIndex sibling = d->model->index(index.row() + offset, 0, index.parent());
    return d->model->keyOfIndex(sibling);
}

QVariantList TOvTreeList::childKeys(const QVariant &parentKey) const
{
    QVariantList keys;
    QModelIndex parent;
    if (d->source && OvValues::compare(parentKey, d->source->rootKey()) != 0) {
        parent = d->model->indexOfKey(parentKey);
        if (!parent.isValid())
            return keys;
    }
    for (int r = 0; r < d->model->rowCount(parent); ++r)
        keys.append(d->model->keyOfIndex(d->model->index(r, 0, parent)));
    return keys;
}

TOvTreeViewState TOvTreeList::saveViewState() const
{
    TOvTreeViewState state;
    state.focusedKey = focusedKey();
    state.selectedKeys = selectedKeys();
    state.expandedKeys = expandedKeys();
    state.topKey = d->model->keyOfIndex(d->view()->indexAt(QPoint(1, 1)));
    return state;
}

void TOvTreeList::restoreViewState(const TOvTreeViewState &state)
{
    const bool quiet = d->quiet;
    d->quiet = true;
    for (const QVariant &key : state.expandedKeys) {
        const QModelIndex index = d->model->indexOfKey(key);
        if (!index.isValid())
            continue;
        if (d->model->canFetchMore(index))
            d->model->fetchMore(index);
        d->view()->expand(index);
    }
    QItemSelection selection;
    for (const QVariant &key : state.selectedKeys) {
        const QModelIndex index = d->model->indexOfKey(key);
        if (index.isValid())
            selection.select(index, index.siblingAtColumn(d->model->columnCount() - 1));
    }
    QItemSelectionModel *sm = d->view()->selectionModel();
    const QModelIndex focus = d->model->indexOfKey(state.focusedKey);
    if (focus.isValid())
        sm->setCurrentIndex(focus, QItemSelectionModel::NoUpdate);
    sm->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QModelIndex top = d->model->indexOfKey(state.topKey);
    if (top.isValid())
        d->view()->scrollTo(top, QAbstractItemView::PositionAtTop);
    d->quiet = quiet;
    if (!quiet)
        d->emitFocusIfChanged();
}

void TOvTreeList::repaintNodes()
{
    d->view()->viewport()->update();
}

// ---- Hit tests

TOvHitInfo TOvTreeList::hitTest(const QPoint &pos) const
{
    return d->core->hitTest(pos);
}

// ---- Layout

void TOvTreeList::saveLayout(QSettings &settings, const QString &treeName) const
{
    settings.beginGroup(treeName);
    settings.setValue(QStringLiteral("ColumnAutoWidth"), columnAutoWidth());
    settings.setValue(QStringLiteral("Preview"), isPreviewVisible());
    settings.endGroup();
    d->core->saveColumns(settings, treeName);
}

void TOvTreeList::restoreLayout(QSettings &settings, const QString &treeName)
{
    settings.beginGroup(treeName);
    setColumnAutoWidth(settings.value(QStringLiteral("ColumnAutoWidth"), columnAutoWidth()).toBool());
    const bool preview = settings.value(QStringLiteral("Preview"), isPreviewVisible()).toBool();
    settings.endGroup();
    const QList<TOvColumnSort> before = d->core->sort;
    d->core->restoreColumns(settings, treeName);
    const QList<TOvColumnSort> restored = d->core->sort;
    d->core->sort = before;
    setSortColumns(restored);
    setPreviewVisible(preview);
    Q_EMIT columnsChanged();
}

// ---- Export and print

void TOvTreeList::prepareOutput()
{
    d->model->loadAll();
}
