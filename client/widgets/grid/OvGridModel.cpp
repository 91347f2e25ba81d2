#include "widgets/grid/OvGridModel.h"

#include "data/rtf/OvRtf.h"
#include "widgets/grid/OvValueFormat.h"

#include <QTimer>

#include <algorithm>

TOvGridModel::TOvGridModel(const QList<TOvGridColumn> &columns, QObject *parent)
    : TOvViewModel(columns, parent)
{
}

void TOvGridModel::setSource(TOvRowSource *source)
{
    beginResetModel();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_resetting = false;
    if (m_source) {
        connect(m_source, &TOvRowSource::rowsChanged, this, [this](int first, int last) {
            if (m_resetting || !isGrouped()) {
                if (!m_resetting && first <= last && first < m_total)
                    Q_EMIT dataChanged(index(first, 0),
                                       index(std::min(last, m_total - 1), columnCount() - 1));
                return;
            }
            for (int row = first; row <= last; ++row) {
                const QModelIndex item = indexOfSourceRow(row);
                if (item.isValid())
                    Q_EMIT dataChanged(item, item.siblingAtColumn(columnCount() - 1));
            }
        });
        connect(m_source, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_total = 0;
            m_groups.clear();
            m_top.clear();
            m_leaves.clear();
            endResetModel();
        });
    }
    m_fixedOnce = false;
    buildGroups();
    endResetModel();
}

void TOvGridModel::columnsChanged()
{
    resolveFields();
    TOvViewModel::columnsChanged();
}

void TOvGridModel::setKeyFieldName(const QString &name)
{
    m_keyFieldName = name;
    resolveFields();
}

QString TOvGridModel::keyFieldName() const
{
    if (!m_keyFieldName.isEmpty())
        return m_keyFieldName;
    return m_source ? m_source->keyFieldName() : QStringLiteral("ID");
}

void TOvGridModel::sourceAboutToRequery()
{
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void TOvGridModel::sourceRequeried()
{
    if (!m_resetting)
        beginResetModel();
    m_fixedOnce = false;
    buildGroups();
    m_resetting = false;
    endResetModel();
}

void TOvGridModel::rebuild()
{
    beginResetModel();
    buildGroups();
    endResetModel();
}

void TOvGridModel::resolveFields()
{
    m_columnFields.clear();
    m_keyField = -1;
    m_previewField = -1;
    if (!m_source)
        return;
    for (const TOvGridColumn &column : columns())
        m_columnFields.append(m_source->fieldIndex(column.fieldName));
    m_keyField = m_source->fieldIndex(keyFieldName());
    m_previewField = previewField.isEmpty() ? -1 : m_source->fieldIndex(previewField);
}

void TOvGridModel::buildGroups()
{
    m_groups.clear();
    m_top.clear();
    m_leaves.clear();
    m_plans.clear();
    m_total = 0;
    m_countKnown = true;
    resolveFields();
    if (!m_source || !m_source->isOpen())
        return;
    if (groupColumns.isEmpty() && !m_source->hasCheapCounts()) {
        // Show the first rows at once; the count query follows the first paint.
        m_source->fetchUpTo(0);
        m_total = m_source->fetchedCount();
        m_countKnown = false;
        return;
    }
    m_total = std::max(0, m_source->rowCount());
    if (groupColumns.isEmpty())
        return;

    // What to ask for: an average is built from a sum and a count so that outer groups combine.
    QList<TOvSummaryRequest> requests;
    for (const TOvGridSummary &item : std::as_const(groupSummaries)) {
        QString field = item.fieldName;
        if (field.isEmpty()) {
            for (const TOvGridColumn &c : columns()) {
                if (c.name == item.columnName)
                    field = c.fieldName;
            }
        }
        TSummaryPlan plan;
        plan.kind = item.kind;
        if (item.kind == TOvSummaryKind::Average) {
            plan.request = int(requests.size());
            requests.append({field, TOvSummaryKind::Sum});
            plan.countRequest = int(requests.size());
            requests.append({field, TOvSummaryKind::Count});
        } else if (item.kind != TOvSummaryKind::None) {
            plan.request = int(requests.size());
            requests.append({field, item.kind});
        }
        m_plans.append(plan);
    }

    const QList<TOvGroupCount> counts = m_source->groupCounts(requests);
    const int levels = int(groupColumns.size());
    QVector<int> open(levels, -1);
    int row = 0;
    for (const TOvGroupCount &count : counts) {
        int level = 0;
        // The first level whose value differs from the open group's starts new groups.
        while (level < levels && open[level] >= 0 &&
               OvValues::compare(m_groups[open[level]].values.value(level), count.values.value(level)) == 0)
            ++level;
        for (int l = level; l < levels; ++l) {
            TGroup group;
            group.level = l;
            group.parent = l > 0 ? open[l - 1] : -1;
            group.values = count.values.mid(0, l + 1);
            group.firstRow = row;
            group.leaf = l + 1 == levels;
            group.sums.resize(m_plans.size());
            const int id = int(m_groups.size());
            if (group.parent >= 0) {
                group.position = int(m_groups[group.parent].children.size());
                m_groups[group.parent].children.append(id);
            } else {
                group.position = int(m_top.size());
                m_top.append(id);
            }
            m_groups.append(group);
            open[l] = id;
            if (group.leaf)
                m_leaves.append(id);
        }
        for (int l = 0; l < levels; ++l) {
            TGroup &group = m_groups[open[l]];
            group.rowCount += count.rowCount;
            for (int p = 0; p < m_plans.size(); ++p) {
                const TSummaryPlan &plan = m_plans[p];
                TAggregate &agg = group.sums[p];
                const QVariant v = plan.request >= 0 ? count.summaries.value(plan.request) : QVariant();
                switch (plan.kind) {
                case TOvSummaryKind::Sum:
                case TOvSummaryKind::Count:
                    if (!OvValues::isNull(v)) {
                        const bool integral =
                            v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float &&
                            (!agg.value.isValid() || agg.value.typeId() == QMetaType::LongLong);
                        agg.value = integral ? QVariant(agg.value.toLongLong() + v.toLongLong())
                                             : QVariant(agg.value.toDouble() + v.toDouble());
                    }
                    break;
                case TOvSummaryKind::Min:
                    if (!OvValues::isNull(v) && (!agg.value.isValid() || OvValues::compare(v, agg.value) < 0))
                        agg.value = v;
                    break;
                case TOvSummaryKind::Max:
                    if (!OvValues::isNull(v) && (!agg.value.isValid() || OvValues::compare(v, agg.value) > 0))
                        agg.value = v;
                    break;
                case TOvSummaryKind::Average: {
                    const QVariant n = count.summaries.value(plan.countRequest);
                    if (!OvValues::isNull(v)) {
                        agg.sum += v.toDouble();
                        agg.hasSum = true;
                    }
                    agg.count += n.toLongLong();
                    agg.value =
                        agg.hasSum && agg.count > 0 ? QVariant(agg.sum / double(agg.count)) : QVariant();
                    break;
                }
                case TOvSummaryKind::None:
                    break;
                }
            }
        }
        row += count.rowCount;
    }
    // Group counts that add up to more rows than counted would point past the end.
    m_total = std::max(m_total, row);
}

bool TOvGridModel::hasFooterRow() const
{
    if (!groupFooters)
        return false;
    for (const TOvGridSummary &item : groupSummaries) {
        if (item.position == TOvGridSummary::GroupFooter)
            return true;
    }
    return false;
}

int TOvGridModel::childCount(int group) const
{
    const TGroup &g = m_groups[group];
    return (g.leaf ? g.rowCount : int(g.children.size())) + (hasFooterRow() ? 1 : 0);
}

TOvGridModel::TNodeInfo TOvGridModel::nodeOf(const QModelIndex &index) const
{
    TNodeInfo info;
    if (!index.isValid())
        return info;
    const auto parentId = int(index.internalId()) - 1;
    if (parentId < 0) {
        if (m_groups.isEmpty()) {
            info.node = NodeData;
            info.sourceRow = index.row();
        } else if (index.row() < m_top.size()) {
            info.node = NodeGroup;
            info.group = m_top[index.row()];
        }
        return info;
    }
    if (parentId >= m_groups.size())
        return info;
    const TGroup &parent = m_groups[parentId];
    if (parent.leaf) {
        if (index.row() < parent.rowCount) {
            info.node = NodeData;
            info.group = parentId;
            info.sourceRow = parent.firstRow + index.row();
        } else {
            info.node = NodeFooter;
            info.group = parentId;
        }
    } else if (index.row() < parent.children.size()) {
        info.node = NodeGroup;
        info.group = parent.children[index.row()];
    } else {
        info.node = NodeFooter;
        info.group = parentId;
    }
    return info;
}

QModelIndex TOvGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    if (!parent.isValid()) {
        const int count = m_groups.isEmpty() ? m_total : int(m_top.size());
        return row < count ? createIndex(row, column, quintptr(0)) : QModelIndex();
    }
    if (parent.column() != 0)
        return {};
    const TNodeInfo info = nodeOf(parent);
    if (info.node != NodeGroup || row >= childCount(info.group))
        return {};
    return createIndex(row, column, quintptr(info.group + 1));
}

QModelIndex TOvGridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const auto parentId = int(child.internalId()) - 1;
    if (parentId < 0 || parentId >= m_groups.size())
        return {};
    const TGroup &group = m_groups[parentId];
    return createIndex(group.position, 0, quintptr(group.parent + 1));
}

int TOvGridModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_groups.isEmpty() ? m_total : int(m_top.size());
    if (parent.column() != 0)
        return 0;
    const TNodeInfo info = nodeOf(parent);
    return info.node == NodeGroup ? childCount(info.group) : 0;
}

bool TOvGridModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

int TOvGridModel::sourceRowOf(const QModelIndex &index) const
{
    const TNodeInfo info = nodeOf(index);
    return info.node == NodeData ? info.sourceRow : -1;
}

QModelIndex TOvGridModel::indexOfSourceRow(int sourceRow) const
{
    if (sourceRow < 0 || sourceRow >= m_total)
        return {};
    if (m_groups.isEmpty())
        return index(sourceRow, 0);
    // The innermost group holding the row, by its first row.
    auto it = std::upper_bound(m_leaves.begin(), m_leaves.end(), sourceRow,
                               [this](int row, int leaf) { return row < m_groups[leaf].firstRow; });
    if (it == m_leaves.begin())
        return {};
    const int leaf = *(it - 1);
    const TGroup &group = m_groups[leaf];
    if (sourceRow >= group.firstRow + group.rowCount)
        return {};
    return createIndex(sourceRow - group.firstRow, 0, quintptr(leaf + 1));
}

QVariantList TOvGridModel::groupPath(const QModelIndex &index) const
{
    const TNodeInfo info = nodeOf(index);
    return info.node == NodeGroup ? m_groups[info.group].values : QVariantList();
}

QModelIndex TOvGridModel::groupIndex(const QVariantList &path) const
{
    if (path.isEmpty())
        return {};
    const QVector<int> *level = &m_top;
    QModelIndex found;
    for (int l = 0; l < path.size(); ++l) {
        int match = -1;
        for (int id : *level) {
            const QVariant &v = m_groups[id].values.value(l);
            if (OvValues::compare(v, path[l]) == 0) {
                match = id;
                break;
            }
        }
        if (match < 0)
            return {};
        const TGroup &g = m_groups[match];
        found = createIndex(g.position, 0, quintptr(g.parent + 1));
        level = &g.children;
    }
    return found;
}

QModelIndexList TOvGridModel::allGroups() const
{
    QModelIndexList list;
    for (int id = 0; id < m_groups.size(); ++id) {
        const TGroup &g = m_groups[id];
        list.append(createIndex(g.position, 0, quintptr(g.parent + 1)));
    }
    return list;
}

void TOvGridModel::ensureCount()
{
    if (m_countKnown || !m_source || m_resetting)
        return;
    m_countKnown = true;
    const int count = std::max(m_source->exactRowCount(), m_source->fetchedCount());
    if (count <= m_total || !m_groups.isEmpty())
        return;
    beginInsertRows({}, m_total, count - 1);
    m_total = count;
    endInsertRows();
}

void TOvGridModel::scheduleFix() const
{
    if (m_fixPending || m_fixedOnce)
        return;
    m_fixPending = true;
    QTimer::singleShot(0, const_cast<TOvGridModel *>(this), &TOvGridModel::fixRowCount);
}

void TOvGridModel::fixRowCount()
{
    m_fixPending = false;
    if (!m_source || m_fixedOnce)
        return;
    m_fixedOnce = true;
    // The result ended before the counted number of rows (rows went away between the count and
    // the read): show the rows there are.
    const int fetched = m_source->fetchedCount();
    if (fetched >= m_total)
        return;
    if (m_groups.isEmpty()) {
        beginRemoveRows({}, fetched, m_total - 1);
        m_total = fetched;
        endRemoveRows();
        return;
    }
    rebuild();
    m_fixedOnce = true;
}

bool TOvGridModel::ensureRow(int sourceRow) const
{
    if (!m_source || sourceRow < 0)
        return false;
    if (sourceRow < m_source->fetchedCount())
        return true;
    if (m_resetting)
        return false;
    const bool ok = m_source->fetchUpTo(sourceRow);
    if (!m_fetchNoticePending) {
        m_fetchNoticePending = true;
        QTimer::singleShot(0, const_cast<TOvGridModel *>(this), [this] {
            m_fetchNoticePending = false;
            Q_EMIT const_cast<TOvGridModel *>(this)->rowsFetched();
        });
    }
    if (!ok || sourceRow >= m_source->fetchedCount()) {
        scheduleFix();
        return false;
    }
    return true;
}

QVariant TOvGridModel::fieldValue(int sourceRow, int field) const
{
    if (field < 0 || !ensureRow(sourceRow))
        return {};
    return m_source->value(sourceRow, field);
}

QString TOvGridModel::groupText(const TGroup &group) const
{
    const QString name = groupColumns.value(group.level);
    const TOvGridColumn *column = nullptr;
    for (const TOvGridColumn &c : columns()) {
        if (c.name == name)
            column = &c;
    }
    const QVariant value = group.values.value(group.level);
    QString text = column ? column->caption + QStringLiteral(": ") + column->textOf(value) : value.toString();
    QStringList inRow;
    for (int i = 0; i < groupSummaries.size(); ++i) {
        if (groupSummaries[i].position != TOvGridSummary::GroupRow)
            continue;
        const QString s = summaryTextOf(int(&group - m_groups.constData()), groupSummaries[i], i);
        if (!s.isEmpty())
            inRow.append(s);
    }
    if (!inRow.isEmpty())
        text += QStringLiteral(" (") + inRow.join(QStringLiteral("; ")) + QLatin1Char(')');
    return text;
}

QString TOvGridModel::summaryTextOf(int group, const TOvGridSummary &item, int itemIndex) const
{
    const QVariant value = m_groups[group].sums.value(itemIndex).value;
    return summaryText ? summaryText(item, value) : OvValues::defaultText(value);
}

QVariant TOvGridModel::dataRowData(int sourceRow, int column, int role) const
{
    switch (role) {
    case OvRoles::RowKind:
        return int(TOvRowKind::Data);
    case OvRoles::Fetched:
        return m_source && sourceRow < m_source->fetchedCount();
    case OvRoles::Key:
        return fieldValue(sourceRow, m_keyField);
    case OvRoles::Preview: {
        const QVariant v = fieldValue(sourceRow, m_previewField);
        return v;
    }
    case Qt::TextAlignmentRole:
    case OvRoles::CellKind:
    case OvRoles::ColumnName:
        return cellRole(columns()[column], QVariant(), QString(), role);
    case OvRoles::CellStyle: {
        if (!styleHook || !ensureRow(sourceRow))
            return {};
        TOvCellStyle style;
        styleHook(sourceRow, columns()[column], style);
        return QVariant::fromValue(style);
    }
    default:
        break;
    }
    const TOvGridColumn &c = columns()[column];
    const QVariant value = fieldValue(sourceRow, fieldOf(column));
    if (role == OvRoles::Value || role == Qt::CheckStateRole || role == Qt::DecorationRole ||
        role == Qt::ToolTipRole)
        return cellRole(c, value, QString(), role);
    if (role != Qt::DisplayRole && role != OvRoles::ExportText)
        return {};
    QString text;
    if (c.kind == TOvCellKind::RichText) {
        const QByteArray bytes =
            value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        text = TOvRtfReader::isRtf(bytes) ? TOvRtfReader::plainText(bytes) : value.toString();
        text = text.simplified();
    } else {
        text = columnText(c, value);
    }
    if (textHook)
        text = textHook(sourceRow, c, value, text);
    return cellRole(c, value, text, role);
}

QVariant TOvGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return {};
    const TNodeInfo info = nodeOf(index);
    switch (info.node) {
    case NodeData:
        if (info.sourceRow >= m_total)
            return {};
        if (role == OvRoles::Level)
            return info.group >= 0 ? m_groups[info.group].level + 1 : 0;
        return dataRowData(info.sourceRow, index.column(), role);
    case NodeGroup: {
        const TGroup &group = m_groups[info.group];
        switch (role) {
        case OvRoles::RowKind:
            return int(TOvRowKind::Group);
        case OvRoles::Level:
            return group.level;
        case OvRoles::Fetched:
            return true;
        case Qt::DisplayRole:
        case OvRoles::ExportText:
            return index.column() == 0 ? groupText(group) : QString();
        default:
            return {};
        }
    }
    case NodeFooter: {
        switch (role) {
        case OvRoles::RowKind:
            return int(TOvRowKind::GroupFooter);
        case OvRoles::Level:
            return m_groups[info.group].level + 1;
        case OvRoles::Fetched:
            return true;
        case Qt::TextAlignmentRole:
            return int(columns()[index.column()].alignment);
        case Qt::DisplayRole:
        case OvRoles::ExportText: {
            QStringList parts;
            const QString name = columns()[index.column()].name;
            for (int i = 0; i < groupSummaries.size(); ++i) {
                if (groupSummaries[i].columnName != name ||
                    groupSummaries[i].position != TOvGridSummary::GroupFooter)
                    continue;
                const QString s = summaryTextOf(info.group, groupSummaries[i], i);
                if (!s.isEmpty())
                    parts.append(s);
            }
            return parts.join(QStringLiteral("; "));
        }
        default:
            return {};
        }
    }
    case NodeNone:
        break;
    }
    return {};
}
