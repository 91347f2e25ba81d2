#pragma once

#include "ui/framework/BaseViewCtrlHelper.h"

#include <QPointer>

#include <functional>

// Drives the scheduler of the calendar view: over-record means over an event, over-empty-area
// over a content cell or the time ruler; export writes its events as a table. The scheduler
// itself reports through the hooks below until it is bound directly.
class TCalendarViewCtrlHelper : public TBaseViewCtrlHelper
{
    Q_OBJECT

public:
    explicit TCalendarViewCtrlHelper(TOvBaseTGViewCtrl &controller);
    ~TCalendarViewCtrlHelper() override;

    QWidget *scheduler() const { return m_scheduler; }
    void setScheduler(QWidget *scheduler);

    // What the scheduler tells about the point under the mouse and its selected events.
    std::function<bool()> overEvent;
    std::function<bool()> overContentOrRuler;
    std::function<QList<qint64>()> selectedEventIds;
    // Writes the events to a file (Excel or HTML); "Event %d" names events without caption.
    std::function<bool(const QString &fileName, bool excel, QString *error)> exportEvents;

    bool exportToExcel(const QString &fileName, QString *error = nullptr) override;
    bool exportToHTML(const QString &fileName, QString *error = nullptr) override;
    bool isOverRecord() const override;
    bool isOverEmptyArea() const override;
    QWidget *widget() const override { return m_scheduler; }
    qint64 focusedId() const override;
    QList<qint64> selectedIds() const override;
    int selectedCount() const override { return int(selectedIds().size()); }

private:
    QPointer<QWidget> m_scheduler;
};
