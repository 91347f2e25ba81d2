#include "ui/framework/BaseViewCtrlHelper.h"

#include "ui/framework/BaseTGViewCtrl.h"

TBaseViewCtrlHelper::TBaseViewCtrlHelper(TOvBaseTGViewCtrl &controller) : m_controller(controller)
{
}

TBaseViewCtrlHelper::~TBaseViewCtrlHelper() = default;

void TBaseViewCtrlHelper::popup(QMenu *menu, const QPoint &globalPos)
{
    if (menu)
        menu->popup(globalPos);
}

bool TBaseViewCtrlHelper::exportToExcel(const QString &fileName, QString *error)
{
    Q_UNUSED(fileName);
    if (error)
        *error = QStringLiteral("The view has nothing to export.");
    return false;
}

bool TBaseViewCtrlHelper::exportToHTML(const QString &fileName, QString *error)
{
    return exportToExcel(fileName, error);
}

QVariant TBaseViewCtrlHelper::focusedValue(const QString &fieldName) const
{
    Q_UNUSED(fieldName);
    return {};
}

bool TBaseViewCtrlHelper::isSelected(qint64 id) const
{
    return selectedIds().contains(id);
}

bool TBaseViewCtrlHelper::locate(qint64 id, bool select)
{
    Q_UNUSED(id);
    Q_UNUSED(select);
    return false;
}

qint64 TBaseViewCtrlHelper::neighbourId(qint64 id, int offset) const
{
    Q_UNUSED(id);
    Q_UNUSED(offset);
    return -1;
}
