#pragma once

#include "widgets/scheduler/OvSchedulerTypes.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QComboBox;
class QDateEdit;

// Asks for a date and the view to show it in.
class TOvGotoDateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TOvGotoDateDialog(QWidget *parent = nullptr);

    QDate date() const;
    void setDate(QDate date);
    TOvSchedulerViewKind viewKind() const;
    void setViewKind(TOvSchedulerViewKind kind);

private:
    QDateEdit *m_dateEdit = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QComboBox *m_view = nullptr;
};
