#include "ui/editors/TableCheckData.h"

#include "fb/FbQuery.h"

TTableCheckData::TTableCheckData(QObject *parent) : QAbstractTableModel(parent)
{
}

void TTableCheckData::setHeaders(const QString &checkHeader, const QStringList &textHeaders)
{
    beginResetModel();
    m_checkHeader = checkHeader;
    m_textHeaders = textHeaders;
    endResetModel();
}

void TTableCheckData::clear()
{
    beginResetModel();
    m_rows.clear();
    m_visible.clear();
    endResetModel();
}

void TTableCheckData::loadFromQuery(TFbTransaction &transaction, const QString &sql, int checkMode)
{
    QList<TRow> rows;
    TFbQuery query(transaction);
    query.execute(sql);
    while (query.next()) {
        TRow row;
        row.id = query.value(0).toLongLong();
        row.texts << query.value(1).toString();
        row.linkId = query.value(2);
        row.checked = checkMode == CheckAll || (checkMode == CheckLinked && row.linkId.isValid());
        rows.append(row);
    }
    beginResetModel();
    m_rows = rows;
    rebuildVisible();
    endResetModel();
}

void TTableCheckData::rebuildVisible()
{
    m_visible.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_rows.at(i).deleted)
            m_visible.append(i);
    }
}

void TTableCheckData::appendRow(const TRow &row)
{
    const int at = visibleCount();
    beginInsertRows({}, at, at);
    m_rows.append(row);
    m_visible.append(int(m_rows.size()) - 1);
    endInsertRows();
    emit changed();
}

void TTableCheckData::deleteRow(int visibleRow)
{
    if (visibleRow < 0 || visibleRow >= m_visible.size())
        return;
    const int index = m_visible.at(visibleRow);
    beginRemoveRows({}, visibleRow, visibleRow);
    if (m_rows.at(index).isNew)
        m_rows.removeAt(index);
    else
        m_rows[index].deleted = true;
    rebuildVisible();
    endRemoveRows();
    emit changed();
}

void TTableCheckData::renameRow(int visibleRow, const QString &name)
{
    if (visibleRow < 0 || visibleRow >= m_visible.size())
        return;
    TRow &row = m_rows[m_visible.at(visibleRow)];
    if (!row.texts.isEmpty() && row.texts.first() == name)
        return;
    if (row.texts.isEmpty())
        row.texts << name;
    else
        row.texts[0] = name;
    if (!row.isNew)
        row.renamed = true;
    emit dataChanged(index(visibleRow, 1), index(visibleRow, 1));
    emit changed();
}

void TTableCheckData::setAllChecked(bool checked)
{
    bool any = false;
    for (const int i : std::as_const(m_visible)) {
        if (m_rows.at(i).checked != checked) {
            m_rows[i].checked = checked;
            any = true;
        }
    }
    if (!any)
        return;
    emit dataChanged(index(0, 0), index(visibleCount() - 1, 0), {Qt::CheckStateRole});
    emit changed();
}

void TTableCheckData::forgetLinks()
{
    for (TRow &row : m_rows)
        row.linkId = QVariant();
}

void TTableCheckData::setChecked(int visibleRow, bool checked)
{
    if (visibleRow < 0 || visibleRow >= m_visible.size())
        return;
    TRow &row = m_rows[m_visible.at(visibleRow)];
    if (row.checked == checked)
        return;
    row.checked = checked;
    emit dataChanged(index(visibleRow, 0), index(visibleRow, 0), {Qt::CheckStateRole});
    emit changed();
}

int TTableCheckData::visibleCount() const
{
    return int(m_visible.size());
}

int TTableCheckData::visibleIndexOf(qint64 id) const
{
    for (int i = 0; i < m_visible.size(); ++i) {
        if (m_rows.at(m_visible.at(i)).id == id)
            return i;
    }
    return -1;
}

int TTableCheckData::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : visibleCount();
}

int TTableCheckData::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1 + int(m_textHeaders.size());
}

QVariant TTableCheckData::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TRow &row = visibleRow(index.row());
    if (index.column() == 0) {
        if (role == Qt::CheckStateRole)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const int text = index.column() - 1;
        return text < row.texts.size() ? row.texts.at(text) : QString();
    }
    return {};
}

bool TTableCheckData::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    if (index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TTableCheckData::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant TTableCheckData::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return m_checkHeader;
    const int text = section - 1;
    return text < m_textHeaders.size() ? m_textHeaders.at(text) : QVariant();
}
