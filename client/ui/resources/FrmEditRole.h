#pragma once

#include "ui/editors/FrmBase.h"

class QLineEdit;
class TOvDialogs;

// Asks for a role's name (the resource editor's Roles page keeps the role until it saves).
class TFrmEditRole : public TFrmBase
{
    Q_OBJECT

public:
    explicit TFrmEditRole(TOvDialogs &dialogs, QWidget *parent = nullptr);

    // Empty name: a new role; otherwise the role's current name.
    void setRoleName(const QString &name, bool isNew);
    QString roleName() const;
    QLineEdit *nameEdit() const { return m_name; }

    void executeOk() override;

    // Asks for a name; true with the name when the user chose Ok.
    static bool askName(TOvDialogs &dialogs, QWidget *parent, QString &name, bool isNew);

private:
    TOvDialogs &m_dialogs;
    QLineEdit *m_name = nullptr;
};
