#include "widgets/tree/OvTreeModel.h"

#include "data/rtf/OvRtf.h"
#include "widgets/grid/OvValueFormat.h"

#include <algorithm>

TOvTreeModel::TOvTreeModel(const QList<TOvGridColumn> &columns, QObject *parent)
    : TOvViewModel(columns, parent)
{
}

void TOvTreeModel::setSource(TOvTreeSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    reload();
}

void TOvTreeModel::columnsChanged()
{
    resolveFields();
    TOvViewModel::columnsChanged();
}

void TOvTreeModel::resolveFields()
{
    m_columnFields.clear();
    m_keyField = -1;
    m_previewField = -1;
    if (!m_source)
        return;
    for (const TOvGridColumn &column : columns())
        m_columnFields.append(m_source->fieldIndex(column.fieldName));
    m_keyField = m_source->fieldIndex(m_source->keyFieldName());
    m_previewField = previewField.isEmpty() ? -1 : m_source->fieldIndex(previewField);
}

void TOvTreeModel::reload()
{
    beginResetModel();
    m_pendingFetches.clear();
    m_nodes.clear();
    m_top.clear();
    m_byKey.clear();
    resolveFields();
    if (m_source && m_source->isOpen())
        m_top = addNodes(m_source->children(m_source->rootKey()), -1);
    finishReset();
}

void TOvTreeModel::finishReset()
{
    // Whoever reacts to the reset may ask for children; inserting them inside the reset's own
    // announcement would nest two changes, so such a request waits for the next one.
    m_announcingReset = true;
    endResetModel();
    m_announcingReset = false;
}

QVector<int> TOvTreeModel::addNodes(const QList<TRow> &rows, int parent)
{
    QVector<int> ids;
    for (const TRow &row : rows) {
        TNode node;
        node.row = row;
        node.key = m_keyField >= 0 ? row.value(m_keyField) : QVariant();
        // A node that names itself or an ancestor would make the tree endless: skip it.
        bool cycle = false;
        for (int p = parent; p >= 0 && !cycle; p = m_nodes[p].parent)
            cycle = OvValues::compare(m_nodes[p].key, node.key) == 0;
        if (cycle || m_byKey.contains(node.key.toString()))
            continue;
        node.parent = parent;
        node.mayHaveChildren = m_source->mayHaveChildren(row);
        const int id = int(m_nodes.size());
        m_nodes.append(node);
        m_byKey.insert(node.key.toString(), id);
        ids.append(id);
    }
    sortList(ids);
    renumber(ids);
    return ids;
}

void TOvTreeModel::sortList(QVector<int> &list) const
{
    if (!compareHook && sort.isEmpty())
        return;
    QList<std::pair<int, int>> fields; // field, order sign
    for (const TOvColumnSort &s : sort) {
        for (int c = 0; c < columns().size(); ++c) {
            if (columns()[c].name == s.columnName) {
                const QString name = columns()[c].sortFieldName.isEmpty() ? columns()[c].fieldName
                                                                          : columns()[c].sortFieldName;
                fields.append(
                    {m_source ? m_source->fieldIndex(name) : -1, s.order == Qt::AscendingOrder ? 1 : -1});
            }
        }
    }
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
        if (compareHook)
            return compareHook(m_nodes[a].row, m_nodes[b].row, sort) < 0;
        for (const auto &[field, sign] : fields) {
            if (field < 0)
                continue;
            const int c = OvValues::compare(m_nodes[a].row.value(field), m_nodes[b].row.value(field));
            if (c != 0)
                return c * sign < 0;
        }
        return false;
    });
}

void TOvTreeModel::renumber(const QVector<int> &list)
{
    for (int i = 0; i < list.size(); ++i)
        m_nodes[list[i]].position = i;
}

void TOvTreeModel::resort()
{
    beginResetModel();
    sortList(m_top);
    renumber(m_top);
    for (TNode &node : m_nodes) {
        if (node.loaded) {
            QVector<int> children = node.children;
            sortList(children);
            node.children = children;
        }
    }
    for (const TNode &node : std::as_const(m_nodes))
        renumber(node.children);
    finishReset();
}

int TOvTreeModel::nodeOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    const int id = int(index.internalId()) - 1;
    return id >= 0 && id < m_nodes.size() ? id : -1;
}

QModelIndex TOvTreeModel::indexOfNode(int node, int column) const
{
    if (node < 0 || node >= m_nodes.size())
        return {};
    return createIndex(m_nodes[node].position, column, quintptr(node + 1));
}

QModelIndex TOvTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    if (!parent.isValid())
        return row < m_top.size() ? createIndex(row, column, quintptr(m_top[row] + 1)) : QModelIndex();
    if (parent.column() != 0)
        return {};
    const int p = nodeOf(parent);
    if (p < 0 || row >= m_nodes[p].children.size())
        return {};
    return createIndex(row, column, quintptr(m_nodes[p].children[row] + 1));
}

QModelIndex TOvTreeModel::parent(const QModelIndex &child) const
{
    const int node = nodeOf(child);
    if (node < 0)
        return {};
    return indexOfNode(m_nodes[node].parent);
}

int TOvTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_top.size());
    if (parent.column() != 0)
        return 0;
    const int node = nodeOf(parent);
    return node >= 0 ? int(m_nodes[node].children.size()) : 0;
}

bool TOvTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !m_top.isEmpty();
    if (parent.column() != 0)
        return false;
    const int node = nodeOf(parent);
    if (node < 0)
        return false;
    return m_nodes[node].loaded ? !m_nodes[node].children.isEmpty() : m_nodes[node].mayHaveChildren;
}

bool TOvTreeModel::canFetchMore(const QModelIndex &parent) const
{
    const int node = nodeOf(parent);
    return node >= 0 && parent.column() == 0 && !m_nodes[node].loaded && m_source;
}

void TOvTreeModel::fetchMore(const QModelIndex &parent)
{
    const int node = nodeOf(parent);
    if (node < 0 || m_nodes[node].loaded || !m_source || m_announcingReset)
        return;
    if (m_announcingInsert) {
        if (!m_pendingFetches.contains(node))
            m_pendingFetches.append(node);
        return;
    }
    m_nodes[node].loaded = true;
    const QList<TRow> rows = m_source->isOpen() ? m_source->children(m_nodes[node].key) : QList<TRow>();
    if (rows.isEmpty()) {
        // No arrow any more for a node that turned out empty.
        Q_EMIT dataChanged(parent, parent);
        return;
    }
    // Rows that would repeat a node are skipped, so there may be none left.
    QVector<int> ids = addNodes(rows, node);
    if (ids.isEmpty()) {
        Q_EMIT dataChanged(parent, parent);
        return;
    }
    // The new nodes are stored already but belong to the parent only from here on.
    m_announcingInsert = true;
    beginInsertRows(parent.siblingAtColumn(0), 0, int(ids.size()) - 1);
    m_nodes[node].children = ids;
    endInsertRows();
    m_announcingInsert = false;
    // A view laying out the new rows asks for the children of those it shows expanded; they are
    // inserted once every listener has seen this insertion, never inside it.
    while (!m_pendingFetches.isEmpty()) {
        const QModelIndex next = indexOfNode(m_pendingFetches.takeFirst());
        if (canFetchMore(next))
            fetchMore(next);
    }
}

Qt::ItemFlags TOvTreeModel::flags(const QModelIndex &index) const
{
    // Every node may have children, unlike the rows of a grid.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                           : Qt::NoItemFlags;
}

bool TOvTreeModel::isLoaded(const QModelIndex &index) const
{
    const int node = nodeOf(index);
    return node >= 0 && m_nodes[node].loaded;
}

int TOvTreeModel::depthOf(int node) const
{
    int depth = 0;
    for (int p = m_nodes[node].parent; p >= 0; p = m_nodes[p].parent)
        ++depth;
    return depth;
}

QVariant TOvTreeModel::data(const QModelIndex &index, int role) const
{
    const int node = nodeOf(index);
    if (node < 0 || index.column() >= columnCount())
        return {};
    const TNode &n = m_nodes[node];
    const TOvGridColumn &c = columns()[index.column()];
    switch (role) {
    case OvRoles::RowKind:
        return int(TOvRowKind::Data);
    case OvRoles::Fetched:
        return true;
    case OvRoles::Key:
        return n.key;
    case OvRoles::Level:
        return depthOf(node);
    case OvRoles::Preview:
        return m_previewField >= 0 ? n.row.value(m_previewField) : QVariant();
    case OvRoles::CellStyle: {
        if (!styleHook)
            return {};
        TOvCellStyle style;
        styleHook(n.row, c, style);
        return QVariant::fromValue(style);
    }
    case Qt::DecorationRole:
        if (iconHook && index.column() == iconColumn)
            return iconHook(n.row, isExpanded ? isExpanded(index.siblingAtColumn(0)) : false);
        break;
    default:
        break;
    }
    const int field = m_columnFields.value(index.column(), -1);
    const QVariant value = field >= 0 ? n.row.value(field) : QVariant();
    if (role == Qt::DisplayRole || role == OvRoles::ExportText) {
        QString text;
        if (c.kind == TOvCellKind::RichText) {
            const QByteArray bytes =
                value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
            text =
                (TOvRtfReader::isRtf(bytes) ? TOvRtfReader::plainText(bytes) : value.toString()).simplified();
        } else {
            text = columnText(c, value);
        }
        if (textHook)
            text = textHook(n.row, c, value, text);
        return cellRole(c, value, text, role);
    }
    return cellRole(c, value, QString(), role);
}

QModelIndex TOvTreeModel::indexOfKey(const QVariant &key) const
{
    const auto it = m_byKey.constFind(key.toString());
    return it == m_byKey.constEnd() ? QModelIndex() : indexOfNode(*it);
}

QModelIndex TOvTreeModel::loadPathTo(const QVariant &key)
{
    QModelIndex found = indexOfKey(key);
    if (found.isValid() || !m_source)
        return found;
    const QVariantList path = m_source->pathTo(key);
    for (int i = 0; i + 1 < path.size(); ++i) {
        const QModelIndex ancestor = indexOfKey(path[i]);
        if (!ancestor.isValid())
            return {};
        if (canFetchMore(ancestor))
            fetchMore(ancestor);
    }
    return indexOfKey(key);
}

TOvTreeModel::TRow TOvTreeModel::rowOf(const QModelIndex &index) const
{
    const int node = nodeOf(index);
    return node >= 0 ? m_nodes[node].row : TRow();
}

QVariant TOvTreeModel::keyOfIndex(const QModelIndex &index) const
{
    const int node = nodeOf(index);
    return node >= 0 ? m_nodes[node].key : QVariant();
}

QVariant TOvTreeModel::parentKeyOf(const QVariant &key) const
{
    const auto it = m_byKey.constFind(key.toString());
    if (it == m_byKey.constEnd())
        return {};
    const int parent = m_nodes[*it].parent;
    return parent >= 0 ? m_nodes[parent].key : (m_source ? m_source->rootKey() : QVariant());
}

void TOvTreeModel::loadAll()
{
    // Nodes are appended while loading, so walk by index.
    for (int node = 0; node < m_nodes.size(); ++node) {
        const QModelIndex index = indexOfNode(node);
        if (canFetchMore(index))
            fetchMore(index);
    }
}
