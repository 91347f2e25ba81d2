#include "ui/customfields/CustomFieldsCommand.h"

#include "data/OvDialogs.h"
#include "ui/customfields/FrmCustomFieldsEdit.h"

TOvCustomFieldsCommand::TOvCustomFieldsCommand(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session,
                                               TCFManager *manager, QWidget *dialogParent, QObject *parent)
    : QObject(parent), m_ctrl(manager, session),
      m_dialog(TFrmCustomFieldsEdit::commandDialog(dm, dialogs, dialogParent))
{
}

void TOvCustomFieldsCommand::setManager(TCFManager *manager)
{
    m_ctrl.setManager(manager);
    updateAction();
}

void TOvCustomFieldsCommand::setAction(QAction *action)
{
    if (m_action)
        disconnect(m_action, nullptr, this, nullptr);
    m_action = action;
    if (m_action)
        connect(m_action, &QAction::triggered, this, &TOvCustomFieldsCommand::execute);
    updateAction();
}

void TOvCustomFieldsCommand::updateAction()
{
    if (m_action)
        m_action->setEnabled(m_ctrl.enabled());
}

bool TOvCustomFieldsCommand::execute()
{
    updateAction();
    return m_ctrl.execute(m_dialog);
}
