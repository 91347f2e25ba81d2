#pragma once

#include "ui/tasks/BaseTaskTreeViewCtrl.h"

// The task tree: folders and tasks of the hierarchy, group names bold.
class TOvTreeViewCtrl : public TOvBaseTaskTreeViewCtrl
{
    Q_OBJECT

public:
    explicit TOvTreeViewCtrl(QObject *parent = nullptr);

    void widgetAttached() override;
    bool isManualSorting() const override;
    void actionManualSortingExecute() override;
    void actionManualSortingUpdate(TOvCommandState &state) override;
    void actionExpandAllUpdate(TOvCommandState &state) override;
    void actionCollapseAllUpdate(TOvCommandState &state) override;
    void customDrawTreeCell(const QVariantList &row, const TOvGridColumn &column,
                            TOvCellStyle &style) override;
    QString getDisplayText(const TOvGridColumn &column, const QVariant &value, const QString &text) override;

private:
    QList<TOvColumnSort> m_rememberedSort;
};
