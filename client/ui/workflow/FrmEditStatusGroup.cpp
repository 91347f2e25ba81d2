#include "ui/workflow/FrmEditStatusGroup.h"

#include "data/dm_dm_u.h"
#include "domain/workflow/OvStatusEditData.h"
#include "fb/FbQuery.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

TFrmEditStatusGroup::TFrmEditStatusGroup(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent)
    : TFrmBaseEdit(dm, dialogs, parent)
{
    auto *form = new QFormLayout;
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("eName"));
    m_name->setMaxLength(255);
    form->addRow(tr("&Name:"), m_name);
    m_active = new QCheckBox(tr("&Active"));
    m_active->setObjectName(QStringLiteral("eActive"));
    form->addRow(QString(), m_active);
    contentLayout()->addLayout(form);
    contentLayout()->addStretch();
    watchChanges();
    resize(380, 140);
}

void TFrmEditStatusGroup::clearFields()
{
    m_name->clear();
    m_active->setChecked(true);
    m_name->setFocus();
}

void TFrmEditStatusGroup::loadFields()
{
    QVariantMap row;
    for (int i = 0; i < readQuery().fieldCount(); ++i)
        row.insert(readQuery().fieldName(i), readQuery().value(i));
    const TOvWorkflowEditData data = TOvWorkflowEditData::fromRecord(row);
    m_name->setText(data.name);
    m_active->setChecked(data.isActive);
}

TOvCheck TFrmEditStatusGroup::validate()
{
    TOvWorkflowEditData data;
    data.name = m_name->text();
    data.isActive = m_active->isChecked();
    return data.validate(dm().tr_r(), editing() ? recordId() : 0);
}

void TFrmEditStatusGroup::fillStatement()
{
    TOvWorkflowEditData data;
    data.name = m_name->text().trimmed();
    data.isActive = m_active->isChecked();
    data.fillBuilder(builder());
}
