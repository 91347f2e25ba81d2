#pragma once

#include "ui/editors/FrmBase.h"

#include <QTime>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTimeEdit;
class TOvDialogs;
class TRecurrenceManager;

// "Edit Reccurence": the pattern of a recurring item, its event time and its range. Works on a
// copy of the caller's pattern; the caller's changes only on OK.
class TFrmEditRecurrence : public TFrmBase
{
    Q_OBJECT

public:
    static const QString InvalidPatternText;
    static const QString DurationTooLongText;
    static const QString NotANumberText;
    // Results besides Accepted and Rejected.
    static constexpr int RemoveResult = 2;

    TFrmEditRecurrence(TOvDialogs &dialogs, const TRecurrenceManager &source, QTime start,
                       double durationDays, bool canRemove, QWidget *parent = nullptr);
    ~TFrmEditRecurrence() override;

    // The dialog entry: true for OK or Remove; on OK rule, start and duration take the dialog's
    // values, on Remove only removed is set.
    static bool editRecurrence(TOvDialogs &dialogs, TRecurrenceManager &rule, QTime &start,
                               double &durationDays, bool &removed, QWidget *parent = nullptr);

    TRecurrenceManager &manager() const { return *m_manager; }
    QTime startTime() const;
    double durationDays() const;

    // Controls (tests and the keyboard order use them).
    QTimeEdit *startEdit() const { return m_start; }
    QTimeEdit *endEdit() const { return m_end; }
    QComboBox *durationBox() const { return m_duration; }
    QRadioButton *patternButton(int index) const { return m_pattern[index]; }
    QRadioButton *dailyEvery() const { return m_dailyEvery; }
    QRadioButton *dailyWeekday() const { return m_dailyWeekday; }
    QLineEdit *dailyDays() const { return m_dailyN; }
    QLineEdit *weeklyWeeks() const { return m_weeklyN; }
    QCheckBox *dayOfWeek(int isoDay) const { return m_days[isoDay - 1]; }
    QRadioButton *monthlyDay() const { return m_monthlyDay; }
    QRadioButton *monthlyThe() const { return m_monthlyThe; }
    QLineEdit *monthlyDayNumber() const { return m_monthlyD; }
    QLineEdit *monthlyMonths1() const { return m_monthlyN1; }
    QRadioButton *yearlyEvery() const { return m_yearlyEvery; }
    QComboBox *yearlyMonth1() const { return m_yearlyMonth1; }
    QLineEdit *yearlyDay() const { return m_yearlyD; }
    QDateEdit *rangeStart() const { return m_rangeStart; }
    QRadioButton *noEnd() const { return m_noEnd; }
    QRadioButton *endAfter() const { return m_endAfter; }
    QLineEdit *endCount() const { return m_count; }
    QRadioButton *endBy() const { return m_endBy; }
    QDateEdit *endDate() const { return m_endDate; }
    QPushButton *removeButton() const { return m_remove; }

    void executeOk() override;

private:
    QLineEdit *numberField();
    void loadControls();
    void writeControls();
    void startOrDurationChanged();
    void endChanged();
    void updateEnabling();
    int minutes(bool *ok) const;

    TOvDialogs &m_dialogs;
    std::unique_ptr<TRecurrenceManager> m_manager;
    bool m_adjusting = false;
    QTimeEdit *m_start = nullptr;
    QTimeEdit *m_end = nullptr;
    QComboBox *m_duration = nullptr;
    QRadioButton *m_pattern[4] = {};
    QStackedWidget *m_pages = nullptr;
    QRadioButton *m_dailyEvery = nullptr;
    QRadioButton *m_dailyWeekday = nullptr;
    QLineEdit *m_dailyN = nullptr;
    QLineEdit *m_weeklyN = nullptr;
    QCheckBox *m_days[7] = {};
    QRadioButton *m_monthlyDay = nullptr;
    QRadioButton *m_monthlyThe = nullptr;
    QLineEdit *m_monthlyD = nullptr;
    QLineEdit *m_monthlyN1 = nullptr;
    QComboBox *m_monthlyPrefix = nullptr;
    QComboBox *m_monthlyKind = nullptr;
    QLineEdit *m_monthlyN2 = nullptr;
    QRadioButton *m_yearlyEvery = nullptr;
    QRadioButton *m_yearlyThe = nullptr;
    QComboBox *m_yearlyMonth1 = nullptr;
    QLineEdit *m_yearlyD = nullptr;
    QComboBox *m_yearlyPrefix = nullptr;
    QComboBox *m_yearlyKind = nullptr;
    QComboBox *m_yearlyMonth2 = nullptr;
    QDateEdit *m_rangeStart = nullptr;
    QRadioButton *m_noEnd = nullptr;
    QRadioButton *m_endAfter = nullptr;
    QLineEdit *m_count = nullptr;
    QRadioButton *m_endBy = nullptr;
    QDateEdit *m_endDate = nullptr;
    QPushButton *m_remove = nullptr;
};
