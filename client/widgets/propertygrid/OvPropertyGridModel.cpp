#include "widgets/propertygrid/OvPropertyGridModel.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>

struct TOvPropertyGridModel::TNode
{
    QString name;
    QString caption;
    int tag = 0;
    TOvPropertyEditorKind kind = TOvPropertyEditorKind::None;
    bool category = false;
    bool visible = true;
    bool readOnly = false;
    bool expanded = true;
    bool postAtOnce = false;
    int maxLength = 32767;
    int minimum = 0;
    int maximum = 2147483647;
    QVariant value;
    QList<TOvPropertyListItem> items;
    QString displayText;
    bool hasDisplayText = false;
    TNode *parent = nullptr;
    std::vector<std::unique_ptr<TNode>> children;

    int row() const
    {
        if (!parent)
            return 0;
        const auto &list = parent->children;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == this)
                return int(i);
        return -1;
    }
};

TOvPropertyGridModel::TOvPropertyGridModel(QObject *parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<TNode>())
{
}

TOvPropertyGridModel::~TOvPropertyGridModel() = default;

TOvPropertyGridModel::TNode *TOvPropertyGridModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TNode *>(index.internalPointer()) : m_root.get();
}

TOvPropertyGridModel::TNode *TOvPropertyGridModel::find(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    std::vector<TNode *> stack{m_root.get()};
    while (!stack.empty()) {
        TNode *node = stack.back();
        stack.pop_back();
        for (const auto &child : node->children) {
            if (child->name == name)
                return child.get();
            stack.push_back(child.get());
        }
    }
    return nullptr;
}

QModelIndex TOvPropertyGridModel::indexOfNode(const TNode *node, int column) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row(), column, const_cast<TNode *>(node));
}

QModelIndex TOvPropertyGridModel::addCategory(const QString &name, const QString &caption, int tag)
{
    if (TNode *existing = find(name))
        return indexOfNode(existing);
    const int row = int(m_root->children.size());
    beginInsertRows({}, row, row);
    auto node = std::make_unique<TNode>();
    node->name = name;
    node->caption = caption;
    node->tag = tag;
    node->category = true;
    node->parent = m_root.get();
    m_root->children.push_back(std::move(node));
    endInsertRows();
    return index(row, 0);
}

QModelIndex TOvPropertyGridModel::addRow(const QString &category, const QString &name, const QString &caption,
                                         TOvPropertyEditorKind kind, int tag, int position)
{
    if (name.isEmpty() || find(name))
        return {};
    TNode *parentNode = category.isEmpty() ? m_root.get() : find(category);
    if (!parentNode || (parentNode != m_root.get() && !parentNode->category))
        return {};
    const int count = int(parentNode->children.size());
    const int row = position < 0 || position > count ? count : position;
    beginInsertRows(indexOfNode(parentNode), row, row);
    auto node = std::make_unique<TNode>();
    node->name = name;
    node->caption = caption;
    node->tag = tag;
    node->kind = kind;
    node->parent = parentNode;
    parentNode->children.insert(parentNode->children.begin() + row, std::move(node));
    endInsertRows();
    return index(row, 0, indexOfNode(parentNode));
}

bool TOvPropertyGridModel::removeRowByName(const QString &name)
{
    TNode *node = find(name);
    if (!node)
        return false;
    TNode *parentNode = node->parent;
    const int row = node->row();
    beginRemoveRows(indexOfNode(parentNode), row, row);
    parentNode->children.erase(parentNode->children.begin() + row);
    endRemoveRows();
    return true;
}

bool TOvPropertyGridModel::moveRowTo(const QString &name, const QString &newParent, int position)
{
    TNode *node = find(name);
    TNode *target = newParent.isEmpty() ? m_root.get() : find(newParent);
    if (!node || !target || (target != m_root.get() && !target->category))
        return false;
    // A row cannot go under itself or one of its own rows.
    for (TNode *up = target; up; up = up->parent)
        if (up == node)
            return false;
    TNode *source = node->parent;
    const int from = node->row();
    int count = int(target->children.size());
    if (source == target)
        --count;
    int to = position < 0 || position > count ? count : position;
    if (source == target && to == from)
        return true;
    // beginMoveRows counts the destination before the row is taken out.
    const int destination = source == target && to > from ? to + 1 : to;
    if (!beginMoveRows(indexOfNode(source), from, from, indexOfNode(target), destination))
        return false;
    std::unique_ptr<TNode> owned = std::move(source->children[from]);
    source->children.erase(source->children.begin() + from);
    owned->parent = target;
    target->children.insert(target->children.begin() + to, std::move(owned));
    endMoveRows();
    return true;
}

void TOvPropertyGridModel::clearRows()
{
    beginResetModel();
    m_root->children.clear();
    endResetModel();
}

QModelIndex TOvPropertyGridModel::indexOfName(const QString &name, int column) const
{
    return indexOfNode(find(name), column);
}

QStringList TOvPropertyGridModel::rowNames() const
{
    QStringList names;
    // Depth first in display order.
    std::vector<std::pair<const TNode *, size_t>> walk{{m_root.get(), 0}};
    while (!walk.empty()) {
        auto &[node, next] = walk.back();
        if (next >= node->children.size()) {
            walk.pop_back();
            continue;
        }
        const TNode *child = node->children[next++].get();
        names.append(child->name);
        walk.push_back({child, 0});
    }
    return names;
}

QString TOvPropertyGridModel::nameAt(const QModelIndex &index) const
{
    return index.isValid() ? nodeOf(index)->name : QString();
}

QString TOvPropertyGridModel::parentName(const QString &name) const
{
    const TNode *node = find(name);
    return node && node->parent ? node->parent->name : QString();
}

void TOvPropertyGridModel::changed(TNode *node, const QList<int> &roles)
{
    emit dataChanged(indexOfNode(node, 0), indexOfNode(node, 1), roles);
}

QString TOvPropertyGridModel::caption(const QString &name) const
{
    const TNode *node = find(name);
    return node ? node->caption : QString();
}

void TOvPropertyGridModel::setCaption(const QString &name, const QString &caption)
{
    if (TNode *node = find(name); node && node->caption != caption) {
        node->caption = caption;
        changed(node, {Qt::DisplayRole});
    }
}

int TOvPropertyGridModel::tag(const QString &name) const
{
    const TNode *node = find(name);
    return node ? node->tag : 0;
}

void TOvPropertyGridModel::setTag(const QString &name, int tag)
{
    if (TNode *node = find(name); node && node->tag != tag) {
        node->tag = tag;
        changed(node, {TagRole});
    }
}

TOvPropertyEditorKind TOvPropertyGridModel::editorKind(const QString &name) const
{
    const TNode *node = find(name);
    return node ? node->kind : TOvPropertyEditorKind::None;
}

void TOvPropertyGridModel::setEditorKind(const QString &name, TOvPropertyEditorKind kind)
{
    if (TNode *node = find(name); node && node->kind != kind) {
        node->kind = kind;
        node->value = QVariant();
        changed(node);
    }
}

bool TOvPropertyGridModel::isCategory(const QString &name) const
{
    const TNode *node = find(name);
    return node && node->category;
}

bool TOvPropertyGridModel::isRowVisible(const QString &name) const
{
    const TNode *node = find(name);
    return node && node->visible;
}

void TOvPropertyGridModel::setRowVisible(const QString &name, bool visible)
{
    if (TNode *node = find(name); node && node->visible != visible) {
        node->visible = visible;
        changed(node, {VisibleRole});
        emit rowVisibilityChanged(name);
    }
}

bool TOvPropertyGridModel::isReadOnly(const QString &name) const
{
    const TNode *node = find(name);
    return node && node->readOnly;
}

void TOvPropertyGridModel::setReadOnly(const QString &name, bool readOnly)
{
    if (TNode *node = find(name); node && node->readOnly != readOnly) {
        node->readOnly = readOnly;
        changed(node, {ReadOnlyRole});
    }
}

int TOvPropertyGridModel::maxLength(const QString &name) const
{
    const TNode *node = find(name);
    return node ? node->maxLength : 0;
}

void TOvPropertyGridModel::setMaxLength(const QString &name, int maxLength)
{
    if (TNode *node = find(name)) {
        node->maxLength = std::max(1, maxLength);
        if (node->value.typeId() == QMetaType::QString && node->value.toString().size() > node->maxLength)
            setValue(name, node->value.toString().left(node->maxLength));
    }
}

void TOvPropertyGridModel::setRange(const QString &name, int minimum, int maximum)
{
    if (TNode *node = find(name)) {
        node->minimum = std::min(minimum, maximum);
        node->maximum = std::max(minimum, maximum);
    }
}

void TOvPropertyGridModel::setPostAtOnce(const QString &name, bool atOnce)
{
    if (TNode *node = find(name))
        node->postAtOnce = atOnce;
}

bool TOvPropertyGridModel::isExpanded(const QString &name) const
{
    const TNode *node = find(name);
    return node && node->expanded;
}

void TOvPropertyGridModel::setExpanded(const QString &name, bool expanded)
{
    if (TNode *node = find(name); node && node->expanded != expanded) {
        node->expanded = expanded;
        emit expandedChanged(name, expanded);
    }
}

QVariant TOvPropertyGridModel::value(const QString &name) const
{
    const TNode *node = find(name);
    return node ? node->value : QVariant();
}

bool TOvPropertyGridModel::setValue(const QString &name, const QVariant &value)
{
    TNode *node = find(name);
    if (!node || node->category)
        return false;
    QVariant stored = value;
    if (!stored.isNull()) {
        switch (node->kind) {
        case TOvPropertyEditorKind::Text:
            stored = stored.toString().left(node->maxLength);
            break;
        case TOvPropertyEditorKind::Spin: {
            bool ok = false;
            const int number = stored.toInt(&ok);
            if (!ok)
                return false;
            stored = std::clamp(number, node->minimum, node->maximum);
            break;
        }
        case TOvPropertyEditorKind::Check:
            stored = stored.toBool();
            break;
        case TOvPropertyEditorKind::Date:
            if (!stored.toDate().isValid())
                return false;
            stored = stored.toDate();
            break;
        case TOvPropertyEditorKind::Time: {
            const QTime time = stored.toTime();
            if (!time.isValid())
                return false;
            stored = QTime(time.hour(), time.minute());
            break;
        }
        case TOvPropertyEditorKind::Currency: {
            bool ok = false;
            const double amount = stored.toDouble(&ok);
            if (!ok || !std::isfinite(amount))
                return false;
            stored = amount;
            break;
        }
        case TOvPropertyEditorKind::PickList:
            stored = stored.toString();
            break;
        case TOvPropertyEditorKind::CheckList: {
            const QStringList values = stored.toStringList();
            for (auto &item : node->items)
                item.checked = values.contains(item.value);
            stored = values;
            break;
        }
        default:
            break;
        }
    } else if (node->kind == TOvPropertyEditorKind::CheckList) {
        for (auto &item : node->items)
            item.checked = false;
    }
    if (stored == node->value && stored.isNull() == node->value.isNull())
        return true;
    node->value = stored;
    changed(node, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole, Qt::DecorationRole});
    emit valueChanged(name);
    return true;
}

QList<TOvPropertyListItem> TOvPropertyGridModel::items(const QString &name) const
{
    const TNode *node = find(name);
    return node ? node->items : QList<TOvPropertyListItem>();
}

void TOvPropertyGridModel::setItems(const QString &name, const QList<TOvPropertyListItem> &items)
{
    TNode *node = find(name);
    if (!node)
        return;
    node->items = items;
    if (node->kind == TOvPropertyEditorKind::CheckList) {
        // The checked values follow the items.
        QStringList values;
        for (const auto &item : items)
            if (item.checked)
                values.append(item.value);
        node->value = values.isEmpty() ? QVariant() : QVariant(values);
    }
    changed(node);
}

void TOvPropertyGridModel::setDisplayText(const QString &name, const QString &text)
{
    if (TNode *node = find(name)) {
        node->displayText = text;
        node->hasDisplayText = true;
        changed(node, {Qt::DisplayRole});
    }
}

void TOvPropertyGridModel::clearDisplayText(const QString &name)
{
    if (TNode *node = find(name); node && node->hasDisplayText) {
        node->hasDisplayText = false;
        node->displayText.clear();
        changed(node, {Qt::DisplayRole});
    }
}

QString TOvPropertyGridModel::displayText(const QString &name) const
{
    const TNode *node = find(name);
    return node ? textOf(node) : QString();
}

QString TOvPropertyGridModel::textOf(const TNode *node) const
{
    if (node->hasDisplayText)
        return node->displayText;
    if (node->value.isNull())
        return {};
    switch (node->kind) {
    case TOvPropertyEditorKind::Check:
        return {};
    case TOvPropertyEditorKind::Date:
        return QLocale().toString(node->value.toDate(), QLocale::ShortFormat);
    case TOvPropertyEditorKind::Time:
        return QLocale().toString(node->value.toTime(), QLocale::ShortFormat);
    case TOvPropertyEditorKind::Currency:
        return QLocale().toString(node->value.toDouble(), 'f', 2);
    case TOvPropertyEditorKind::PickList:
        for (const auto &item : node->items)
            if (item.value == node->value.toString())
                return item.caption;
        return node->value.toString();
    case TOvPropertyEditorKind::CheckList: {
        QStringList captions;
        for (const auto &item : node->items)
            if (item.checked)
                captions.append(item.caption);
        return captions.join(QLatin1Char(','));
    }
    default:
        return node->value.toString();
    }
}

QModelIndex TOvPropertyGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column > 1 || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const TNode *parentNode = nodeOf(parent);
    if (row >= int(parentNode->children.size()))
        return {};
    return createIndex(row, column, parentNode->children[row].get());
}

QModelIndex TOvPropertyGridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return indexOfNode(nodeOf(child)->parent);
}

int TOvPropertyGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int TOvPropertyGridModel::columnCount(const QModelIndex &) const
{
    return 2;
}

QVariant TOvPropertyGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TNode *node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? node->caption : (node->category ? QString() : textOf(node));
    case Qt::EditRole:
        return index.column() == 0 ? QVariant(node->caption) : node->value;
    case Qt::ToolTipRole:
        if (index.column() == 1 && !node->category) {
            const QString text = textOf(node);
            if (!text.isEmpty())
                return text;
        }
        return {};
    case Qt::CheckStateRole:
        if (index.column() == 1 && node->kind == TOvPropertyEditorKind::Check)
            return node->value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DecorationRole:
        if (index.column() == 1 && node->kind == TOvPropertyEditorKind::PickList && !node->value.isNull())
            for (const auto &item : node->items)
                if (item.value == node->value.toString())
                    return item.icon;
        return {};
    case NameRole:
        return node->name;
    case TagRole:
        return node->tag;
    case KindRole:
        return int(node->kind);
    case CategoryRole:
        return node->category;
    case VisibleRole:
        return node->visible;
    case ReadOnlyRole:
        return node->readOnly;
    case MaxLengthRole:
        return node->maxLength;
    case MinimumRole:
        return node->minimum;
    case MaximumRole:
        return node->maximum;
    case PostAtOnceRole:
        return node->postAtOnce;
    default:
        return {};
    }
}

bool TOvPropertyGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 1)
        return false;
    const TNode *node = nodeOf(index);
    if (node->category || node->readOnly || node->kind == TOvPropertyEditorKind::None)
        return false;
    if (role == Qt::CheckStateRole) {
        if (node->kind != TOvPropertyEditorKind::Check)
            return false;
        return setValue(node->name, value.toInt() == Qt::Checked);
    }
    if (role != Qt::EditRole)
        return false;
    return setValue(node->name, value);
}

Qt::ItemFlags TOvPropertyGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const TNode *node = nodeOf(index);
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (node->category)
        return result;
    if (index.column() == 1 && !node->readOnly) {
        if (node->kind == TOvPropertyEditorKind::Check)
            result |= Qt::ItemIsUserCheckable;
        else if (node->kind != TOvPropertyEditorKind::None)
            result |= Qt::ItemIsEditable;
    }
    return result | Qt::ItemNeverHasChildren;
}

QVariant TOvPropertyGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? tr("Property") : tr("Value");
}
