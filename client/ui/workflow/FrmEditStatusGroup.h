#pragma once

#include "ui/editors/FrmBaseEdit.h"

class QCheckBox;
class QLineEdit;

// The workflow dialog: a workflow's name and whether it is offered.
class TFrmEditStatusGroup : public TFrmBaseEdit
{
    Q_OBJECT

public:
    TFrmEditStatusGroup(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return m_name; }
    QCheckBox *activeCheck() const { return m_active; }

    QString editCaption() const override { return QStringLiteral("Edit workflow"); }
    QString newCaption() const override { return QStringLiteral("New workflow"); }
    QString targetTable() const override { return QStringLiteral("status_groups"); }
    QString sourceView() const override { return QStringLiteral("mv_status_groups"); }
    int insertedEventCode() const override { return 45; }
    int updatedEventCode() const override { return 46; }
    void clearFields() override;
    void loadFields() override;
    void fillStatement() override;
    TOvCheck validate() override;

private:
    QLineEdit *m_name = nullptr;
    QCheckBox *m_active = nullptr;
};
