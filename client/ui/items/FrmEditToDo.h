#pragma once

#include "ui/items/FrmBaseEditItem.h"

// The editor of a to-do.
class TFrmEditToDo : public TFrmBaseEditItem
{
    Q_OBJECT

public:
    using TFrmBaseEditItem::TFrmBaseEditItem;

    int itemType() const override { return ItemToDo; }
    QString newCaption() const override { return QStringLiteral("New To Do"); }
    QString editCaption() const override { return QStringLiteral("Edit To Do"); }
    int insertedEventCode() const override { return 17; }
    int updatedEventCode() const override { return 18; }
};
