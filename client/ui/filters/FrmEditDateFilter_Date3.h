#pragma once

#include "ui/filters/FrmEditDateFilter.h"

// The date pop-up of the task span and due date: also the scope the dates apply to.
class TFrmEditDateFilter_Date3 : public TFrmEditDateFilter
{
    Q_OBJECT
public:
    TFrmEditDateFilter_Date3(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent = nullptr);

    QComboBox *scopeCombo() const { return m_scope; }

    void loadFields() override;
    void fillStatement() override;

private:
    QComboBox *m_scope;
};
