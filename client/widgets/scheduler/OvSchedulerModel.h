#pragma once

#include "widgets/scheduler/OvSchedulerEvent.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

// The scheduler's data: events (one row each) and the resources that make its columns. It knows
// nothing of where they are stored; an owner fills it and writes back what the view reports.
class TOvSchedulerModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn
    {
        ColCaption,
        ColStart,
        ColFinish,
        ColAllDay,
        ColResources,
        ColRecurring,
        ColumnCount
    };
    // The event's id under this role in every column.
    static constexpr int IdRole = Qt::UserRole + 1;

    explicit TOvSchedulerModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setEvents(QList<TOvSchedulerEvent> events);
    const QList<TOvSchedulerEvent> &events() const { return m_events; }
    const TOvSchedulerEvent &event(int row) const { return m_events.at(row); }
    // -1 when no event has the id.
    int rowOfId(qint64 id) const;
    int addEvent(const TOvSchedulerEvent &event);
    void setEvent(int row, const TOvSchedulerEvent &event);
    void removeEvent(int row);
    void clear();

    void setResources(QList<TOvSchedulerResource> resources);
    const QList<TOvSchedulerResource> &resources() const { return m_resources; }
    // -1 when there is no such resource.
    int resourceIndex(qint64 id) const;
    // The resource's name, or the id in decimal when unknown.
    QString resourceName(qint64 id) const;

signals:
    void resourcesChanged();

private:
    void rebuildIndex();

    QList<TOvSchedulerEvent> m_events;
    QHash<qint64, int> m_rowOfId;
    QList<TOvSchedulerResource> m_resources;
};
