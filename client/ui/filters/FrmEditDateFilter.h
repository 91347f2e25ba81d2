#pragma once

#include "ui/editors/FrmBaseEdit.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QVBoxLayout;
class TOvDateFilterDataObject;

// The pop-up of a date condition: none, a period relative to today, one date with an
// operator, or a range; and "Show empty date" where it is offered.
class TFrmEditDateFilter : public TFrmBaseEdit
{
    Q_OBJECT
public:
    static const QString RangeOrderText;

    TFrmEditDateFilter(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent = nullptr);

    QRadioButton *modeButton(int mode) const;
    QComboBox *relativeCombo() const { return m_relative; }
    QComboBox *operatorCombo() const { return m_operator; }
    QDateEdit *oneDateEdit() const { return m_oneDate; }
    QDateEdit *beginEdit() const { return m_begin; }
    QDateEdit *endEdit() const { return m_end; }
    QCheckBox *showEmptyBox() const { return m_showEmpty; }

    void loadFields() override;
    TOvCheck validate() override;
    void fillStatement() override;

protected:
    TOvDateFilterDataObject *object() const;
    // Where descendants add their controls (above "Show empty date").
    QVBoxLayout *extraLayout() const { return m_extra; }

private:
    void updateEnabled();
    int mode() const;

    QButtonGroup *m_modes;
    QComboBox *m_relative;
    QComboBox *m_operator;
    QDateEdit *m_oneDate;
    QDateEdit *m_begin;
    QDateEdit *m_end;
    QCheckBox *m_showEmpty;
    QVBoxLayout *m_extra;
};
