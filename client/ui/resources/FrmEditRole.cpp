#include "ui/resources/FrmEditRole.h"

#include "data/OvDialogs.h"
#include "domain/common/OvCheck.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmEditRole::TFrmEditRole(TOvDialogs &dialogs, QWidget *parent) : TFrmBase(parent), m_dialogs(dialogs)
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
    setRoleName({}, true);
}

void TFrmEditRole::setRoleName(const QString &name, bool isNew)
{
    setWindowTitle(isNew ? QStringLiteral("New role") : QStringLiteral("Edit role"));
    m_name->setText(name);
    m_name->selectAll();
    m_name->setFocus();
}

QString TFrmEditRole::roleName() const
{
    return m_name->text().trimmed();
}

void TFrmEditRole::executeOk()
{
    if (roleName().isEmpty()) {
        m_dialogs.information(TOvCheck::fill(QStringLiteral("Name")).message);
        m_name->setFocus();
        return;
    }
    TFrmBase::executeOk();
}

bool TFrmEditRole::askName(TOvDialogs &dialogs, QWidget *parent, QString &name, bool isNew)
{
    TFrmEditRole dialog(dialogs, parent);
    dialog.setRoleName(name, isNew);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.roleName();
    return true;
}
