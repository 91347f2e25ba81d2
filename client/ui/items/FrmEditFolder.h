#pragma once

#include "ui/items/FrmBaseEditItem.h"

// The editor of a task group (folder).
class TFrmEditFolder : public TFrmBaseEditItem
{
    Q_OBJECT

public:
    using TFrmBaseEditItem::TFrmBaseEditItem;

    int itemType() const override { return ItemFolder; }
    QString newCaption() const override { return QStringLiteral("New Folder"); }
    QString editCaption() const override { return QStringLiteral("Edit Folder"); }
    int insertedEventCode() const override { return 11; }
    int updatedEventCode() const override { return 12; }
};
