#pragma once

#include "ui/tasks/BaseTaskViewCtrl.h"

// The task list: a flat, groupable grid of the tasks the user may see, in server mode.
class TOvTaskGridViewCtrl : public TOvBaseTaskViewCtrl
{
    Q_OBJECT

public:
    explicit TOvTaskGridViewCtrl(QObject *parent = nullptr);

    // Gives the grid its columns, summaries and options (called by attachGrid).
    void widgetAttached() override;
    int editorItemType() override { return OvTaskType::Task; }
    bool isManualSorting() const override;
    void actionManualSortingExecute() override;
    void actionManualSortingUpdate(TOvCommandState &state) override;
    void actionMoveUpUpdate(TOvCommandState &state) override;
    void actionMoveDownUpdate(TOvCommandState &state) override;
    void actionAlwaysExpandExecute() override;
    void actionAlwaysExpandUpdate(TOvCommandState &state) override;
    void actionExpandAllUpdate(TOvCommandState &state) override;
    void actionCollapseAllUpdate(TOvCommandState &state) override;
    void customDrawGridCell(int sourceRow, const TOvGridColumn &column, TOvCellStyle &style) override;
    void saveLayout(QSettings &file) override;
    void restoreLayout(QSettings &file) override;
    QWidget *widgetControl() const override;

    // The text of a footer or group summary.
    QString summaryText(const TOvGridSummary &item, const QVariant &value, const QString &text) const;
};
