#include "widgets/scheduler/OvSchedulerModel.h"

#include <QLocale>

TOvSchedulerModel::TOvSchedulerModel(QObject *parent) : QAbstractTableModel(parent)
{
}

int TOvSchedulerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_events.size());
}

int TOvSchedulerModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TOvSchedulerModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TOvSchedulerEvent &e = m_events.at(index.row());
    if (role == IdRole)
        return e.id;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case ColCaption:
        return e.caption;
    case ColStart:
        return e.start;
    case ColFinish:
        return e.finish;
    case ColAllDay:
        return e.allDay;
    case ColResources: {
        QStringList names;
        for (const qint64 id : e.resourceIds)
            names << resourceName(id);
        return names.join(QStringLiteral(", "));
    }
    case ColRecurring:
        return e.isRecurring();
    default:
        return {};
    }
}

QVariant TOvSchedulerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColCaption:
        return tr("Subject");
    case ColStart:
        return tr("Start");
    case ColFinish:
        return tr("Finish");
    case ColAllDay:
        return tr("All Day");
    case ColResources:
        return tr("Resources");
    case ColRecurring:
        return tr("Recurring");
    default:
        return {};
    }
}

void TOvSchedulerModel::setEvents(QList<TOvSchedulerEvent> events)
{
    beginResetModel();
    m_events = std::move(events);
    rebuildIndex();
    endResetModel();
}

int TOvSchedulerModel::rowOfId(qint64 id) const
{
    return m_rowOfId.value(id, -1);
}

int TOvSchedulerModel::addEvent(const TOvSchedulerEvent &event)
{
    const int row = int(m_events.size());
    beginInsertRows({}, row, row);
    m_events.append(event);
    m_rowOfId.insert(event.id, row);
    endInsertRows();
    return row;
}

void TOvSchedulerModel::setEvent(int row, const TOvSchedulerEvent &event)
{
    if (row < 0 || row >= m_events.size())
        return;
    const qint64 oldId = m_events.at(row).id;
    m_events[row] = event;
    if (oldId != event.id)
        rebuildIndex();
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void TOvSchedulerModel::removeEvent(int row)
{
    if (row < 0 || row >= m_events.size())
        return;
    beginRemoveRows({}, row, row);
    m_events.removeAt(row);
    rebuildIndex();
    endRemoveRows();
}

void TOvSchedulerModel::clear()
{
    setEvents({});
}

void TOvSchedulerModel::setResources(QList<TOvSchedulerResource> resources)
{
    m_resources = std::move(resources);
    if (!m_events.isEmpty())
        emit dataChanged(index(0, ColResources), index(int(m_events.size()) - 1, ColResources));
    emit resourcesChanged();
}

int TOvSchedulerModel::resourceIndex(qint64 id) const
{
    for (qsizetype i = 0; i < m_resources.size(); ++i) {
        if (m_resources.at(i).id == id)
            return int(i);
    }
    return -1;
}

QString TOvSchedulerModel::resourceName(qint64 id) const
{
    const int i = resourceIndex(id);
    return i < 0 ? QString::number(id) : m_resources.at(i).name;
}

void TOvSchedulerModel::rebuildIndex()
{
    m_rowOfId.clear();
    m_rowOfId.reserve(m_events.size());
    for (qsizetype i = 0; i < m_events.size(); ++i)
        m_rowOfId.insert(m_events.at(i).id, int(i));
}
