#pragma once

#include "ui/editors/FrmBaseEdit.h"

class QLineEdit;

// Edits one shared role (a row of ACCESS_GROUPS) directly in the database.
class TFrmEditRoleDB : public TFrmBaseEdit
{
    Q_OBJECT

public:
    TFrmEditRoleDB(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return m_name; }

    QString editCaption() const override { return QStringLiteral("Edit role"); }
    QString newCaption() const override { return QStringLiteral("New role"); }
    QString targetTable() const override { return QStringLiteral("access_groups"); }
    QString sourceView() const override { return QStringLiteral("mv_access_groups"); }
    int insertedEventCode() const override;
    int updatedEventCode() const override;
    void clearFields() override;
    void loadFields() override;
    void fillStatement() override;
    TOvCheck validate() override;

private:
    QLineEdit *m_name = nullptr;
};
