#include "ui/items/FrmEditTask.h"

void TFrmEditTask::showEvent(QShowEvent *event)
{
    TFrmBaseEditItem::showEvent(event);
    raise();
    activateWindow();
}
