#pragma once

#include "ui/items/FrmBaseEditItem.h"

// The editor of a calendar event.
class TFrmEditCalendarEvent : public TFrmBaseEditItem
{
    Q_OBJECT

public:
    using TFrmBaseEditItem::TFrmBaseEditItem;

    int itemType() const override { return ItemCalendarEvent; }
    QString newCaption() const override { return QStringLiteral("New Calendar Event"); }
    QString editCaption() const override { return QStringLiteral("Edit Calendar Event"); }
    int insertedEventCode() const override { return 14; }
    int updatedEventCode() const override { return 15; }
};
