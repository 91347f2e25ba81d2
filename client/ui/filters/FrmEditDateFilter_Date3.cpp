#include "ui/filters/FrmEditDateFilter_Date3.h"

#include "ui/filters/DateFilterDataObject.h"

#include <QComboBox>
#include <QVBoxLayout>

TFrmEditDateFilter_Date3::TFrmEditDateFilter_Date3(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent)
    : TFrmEditDateFilter(dm, dialogs, parent), m_scope(new QComboBox(this))
{
    setObjectName(QStringLiteral("TFrmEditDateFilter_Date3"));
    m_scope->addItems(TOvDateFilterDataObject_Date3::scopeTexts());
    extraLayout()->addWidget(m_scope);
    watchChanges(m_scope);
}

void TFrmEditDateFilter_Date3::loadFields()
{
    TFrmEditDateFilter::loadFields();
    if (const auto *data = dynamic_cast<const TOvDateFilterDataObject_Date3 *>(object()))
        m_scope->setCurrentIndex(std::clamp(data->scope, 0, 2));
}

void TFrmEditDateFilter_Date3::fillStatement()
{
    TFrmEditDateFilter::fillStatement();
    if (auto *data = dynamic_cast<TOvDateFilterDataObject_Date3 *>(object()))
        data->scope = m_scope->currentIndex();
}
