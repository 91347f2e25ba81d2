#include "ui/framework/OvViewPrintLink.h"

#include "ui/framework/BaseTGViewCtrl.h"
#include "ui/framework/BaseViewCtrlHelper.h"

TOvViewPrintLink::TOvViewPrintLink(TOvBaseTGViewCtrl &controller, const QString &title, QObject *parent)
    : TOvPrintLink(parent), m_controller(&controller), m_title(title)
{
}

void TOvViewPrintLink::print(QPrinter &printer)
{
    if (!m_controller)
        return;
    if (TBaseViewCtrlHelper *helper = m_controller->dataController())
        helper->print(printer);
}
