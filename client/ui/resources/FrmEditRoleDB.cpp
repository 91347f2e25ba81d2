#include "ui/resources/FrmEditRoleDB.h"

#include "data/OvEvents.h"
#include "fb/FbQuery.h"

#include <QFormLayout>
#include <QLineEdit>

TFrmEditRoleDB::TFrmEditRoleDB(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent)
    : TFrmBaseEdit(dm, dialogs, parent)
{
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("eName"));
    m_name->setMaxLength(255);
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    form->addRow(tr("Name:"), m_name);
    contentLayout()->addLayout(form);
    contentLayout()->addStretch();
    setWindowIcon(QIcon::fromTheme(QStringLiteral("system-users")));
    watchChanges();
}

int TFrmEditRoleDB::insertedEventCode() const
{
    return OvEventCode::RoleCreated;
}

int TFrmEditRoleDB::updatedEventCode() const
{
    return OvEventCode::RoleChanged;
}

void TFrmEditRoleDB::clearFields()
{
    m_name->clear();
    m_name->setFocus();
}

void TFrmEditRoleDB::loadFields()
{
    m_name->setText(readQuery().value(QStringLiteral("NAME")).toString());
    m_name->selectAll();
}

void TFrmEditRoleDB::fillStatement()
{
    builder().setString(QStringLiteral("name"), m_name->text().trimmed());
    if (!editing())
        builder().setInteger(QStringLiteral("is_default"), 0);
}

TOvCheck TFrmEditRoleDB::validate()
{
    if (m_name->text().trimmed().isEmpty())
        return TOvCheck{TOvCheck::fill(QStringLiteral("Name")).message, m_name->objectName()};
    return {};
}
