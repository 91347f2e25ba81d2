#pragma once

#include "data/OvSession.h"
#include "domain/customfields/CustomFieldsDataObject.h"

#include <QAction>
#include <QObject>
#include <QPointer>

class TOvDialogs;
class Tdm_db;

// The main window's "Custom fields..." command: shows the definitions dialog on a copy and
// applies it on OK; enabled for administrators while definitions are loaded.
class TOvCustomFieldsCommand : public QObject
{
    Q_OBJECT
public:
    TOvCustomFieldsCommand(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session, TCFManager *manager,
                           QWidget *dialogParent = nullptr, QObject *parent = nullptr);

    void setManager(TCFManager *manager);
    void setAction(QAction *action);
    // The dialog shown on the copy; tests put their own here.
    void setDialog(TCFEditCtrl::TDialog dialog) { m_dialog = std::move(dialog); }
    // Brings the action's enabled state up to date (after login, user change or loading).
    void updateAction();
    bool execute();

private:
    TCFEditCtrl m_ctrl;
    TCFEditCtrl::TDialog m_dialog;
    QPointer<QAction> m_action;
};
