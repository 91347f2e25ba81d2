#include "ui/calendar/OvGotoDateDialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

TOvGotoDateDialog::TOvGotoDateDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OvGotoDateDialog"));
    setWindowTitle(QStringLiteral("Go to Date"));
    m_dateEdit = new QDateEdit(this);
    m_dateEdit->setCalendarPopup(false);
    m_dateEdit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    m_calendar = new QCalendarWidget(this);
    m_calendar->setGridVisible(false);
    m_view = new QComboBox(this);
    m_view->addItem(QStringLiteral("Day View"), int(TOvSchedulerViewKind::Day));
    m_view->addItem(QStringLiteral("Week View"), int(TOvSchedulerViewKind::Week));
    m_view->addItem(QStringLiteral("Month View"), int(TOvSchedulerViewKind::Month));
    m_view->addItem(QStringLiteral("Year View"), int(TOvSchedulerViewKind::Year));
    m_view->addItem(QStringLiteral("Time Grid View"), int(TOvSchedulerViewKind::TimeGrid));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Date:"), m_dateEdit);
    form->addRow(QStringLiteral("&Show in:"), m_view);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        if (m_dateEdit->date() != m_calendar->selectedDate())
            m_dateEdit->setDate(m_calendar->selectedDate());
    });
    connect(m_dateEdit, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (m_calendar->selectedDate() != d)
            m_calendar->setSelectedDate(d);
    });
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setTabOrder(m_calendar, m_dateEdit);
    setTabOrder(m_dateEdit, m_view);
    setDate(QDate::currentDate());
}

QDate TOvGotoDateDialog::date() const
{
    return m_dateEdit->date();
}

void TOvGotoDateDialog::setDate(QDate date)
{
    m_dateEdit->setDate(date);
    m_calendar->setSelectedDate(date);
}

TOvSchedulerViewKind TOvGotoDateDialog::viewKind() const
{
    return TOvSchedulerViewKind(m_view->currentData().toInt());
}

void TOvGotoDateDialog::setViewKind(TOvSchedulerViewKind kind)
{
    const int index = m_view->findData(int(kind));
    if (index >= 0)
        m_view->setCurrentIndex(index);
}
