#pragma once

#include "ui/items/FrmBaseEditItem.h"

// The editor of a task.
class TFrmEditTask : public TFrmBaseEditItem
{
    Q_OBJECT

public:
    using TFrmBaseEditItem::TFrmBaseEditItem;

    int itemType() const override { return ItemTask; }
    QString newCaption() const override { return QStringLiteral("New Task"); }
    QString editCaption() const override { return QStringLiteral("Edit Task"); }
    int insertedEventCode() const override { return 7; }
    int updatedEventCode() const override { return 9; }

protected:
    // Opened from the tray's hot key too: come to the foreground.
    void showEvent(QShowEvent *event) override;
};
