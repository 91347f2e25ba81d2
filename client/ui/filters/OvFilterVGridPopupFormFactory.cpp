#include "ui/filters/OvFilterVGridPopupFormFactory.h"

#include "ui/filters/FrmEditDateFilter_Date3.h"
#include "ui/filters/FrmEditFilterCheckList.h"

TOvFilterVGridPopupFormFactory::~TOvFilterVGridPopupFormFactory() = default;

TFrmBaseEdit *TOvFilterVGridPopupFormFactory::form(const QString &className)
{
    if (auto found = m_forms.constFind(className); found != m_forms.constEnd())
        return found.value().get();
    std::shared_ptr<TFrmBaseEdit> made;
    if (className == QLatin1String("TFrmEditFilterCheckList"))
        made = std::make_shared<TFrmEditFilterCheckList>(m_dm, m_dialogs);
    else if (className == QLatin1String("TFrmEditDateFilter"))
        made = std::make_shared<TFrmEditDateFilter>(m_dm, m_dialogs);
    else if (className == QLatin1String("TFrmEditDateFilter_Date3"))
        made = std::make_shared<TFrmEditDateFilter_Date3>(m_dm, m_dialogs);
    if (!made)
        return nullptr;
    m_forms.insert(className, made);
    return made.get();
}
