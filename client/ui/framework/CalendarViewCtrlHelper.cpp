#include "ui/framework/CalendarViewCtrlHelper.h"

#include "ui/framework/BaseTGViewCtrl.h"

TCalendarViewCtrlHelper::TCalendarViewCtrlHelper(TOvBaseTGViewCtrl &controller)
    : TBaseViewCtrlHelper(controller)
{
}

TCalendarViewCtrlHelper::~TCalendarViewCtrlHelper() = default;

void TCalendarViewCtrlHelper::setScheduler(QWidget *scheduler)
{
    m_scheduler = scheduler;
}

bool TCalendarViewCtrlHelper::exportToExcel(const QString &fileName, QString *error)
{
    if (!m_scheduler || !exportEvents)
        return TBaseViewCtrlHelper::exportToExcel(fileName, error);
    return exportEvents(fileName, true, error);
}

bool TCalendarViewCtrlHelper::exportToHTML(const QString &fileName, QString *error)
{
    if (!m_scheduler || !exportEvents)
        return TBaseViewCtrlHelper::exportToHTML(fileName, error);
    return exportEvents(fileName, false, error);
}

bool TCalendarViewCtrlHelper::isOverRecord() const
{
    return m_scheduler && overEvent && overEvent();
}

bool TCalendarViewCtrlHelper::isOverEmptyArea() const
{
    return m_scheduler && overContentOrRuler && overContentOrRuler();
}

qint64 TCalendarViewCtrlHelper::focusedId() const
{
    const QList<qint64> ids = selectedIds();
    return ids.isEmpty() ? -1 : ids.first();
}

QList<qint64> TCalendarViewCtrlHelper::selectedIds() const
{
    return m_scheduler && selectedEventIds ? selectedEventIds() : QList<qint64>();
}
