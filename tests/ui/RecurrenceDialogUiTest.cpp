#include "domain/recurrence/RecurrenceManager.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/items/FrmBaseEditItem.h"
#include "ui/recurrence/FrmEditRecurrence.h"

#include <QDomDocument>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

class RecurrenceDialog : public ::testing::Test
{
protected:
    TEditorDialogs dialogs;
    TRecurrenceManager rule{QDate(2026, 3, 2)};
};

TEST_F(RecurrenceDialog, OpensOnTheCallersValuesAndKeepsThemOnCancel)
{
    rule.setActiveRuleKind(trkWeekly);
    rule.ruleWeekly().setWeekDays({2, 4});
    rule.ruleMonthly1().setAtDay(15); // an inactive rule keeps its settings
    TFrmEditRecurrence dialog(dialogs, rule, QTime(9, 30), 1.0 / 24, false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Reccurence"));
    EXPECT_TRUE(dialog.patternButton(1)->isChecked());
    EXPECT_TRUE(dialog.dayOfWeek(2)->isChecked());
    EXPECT_TRUE(dialog.dayOfWeek(4)->isChecked());
    EXPECT_FALSE(dialog.dayOfWeek(1)->isChecked());
    EXPECT_EQ(dialog.monthlyDayNumber()->text(), QStringLiteral("15"));
    EXPECT_EQ(dialog.startEdit()->time(), QTime(9, 30));
    EXPECT_EQ(dialog.endEdit()->time(), QTime(10, 30));
    EXPECT_EQ(dialog.durationBox()->currentText(), QStringLiteral("1 hour"));
    EXPECT_FALSE(dialog.removeButton()->isEnabled());
    dialog.dayOfWeek(1)->setChecked(true);
    dialog.reject();
    EXPECT_FALSE(rule.ruleWeekly().weekDays().contains(1));
}

TEST_F(RecurrenceDialog, EndAndDurationFollowEachOther)
{
    TFrmEditRecurrence dialog(dialogs, rule, QTime(22, 0), 0, true);
    EXPECT_EQ(dialog.durationBox()->currentText(), QStringLiteral("1 minute"))
        << "no duration becomes one minute";
    dialog.durationBox()->setCurrentIndex(dialog.durationBox()->findData(120));
    EXPECT_EQ(dialog.endEdit()->time(), QTime(0, 0));
    dialog.endEdit()->setTime(QTime(1, 0)); // over midnight
    EXPECT_EQ(TFrmBaseEditItem::parseDuration(dialog.durationBox()->currentText()), 180);
    dialog.startEdit()->setTime(QTime(8, 0));
    EXPECT_EQ(dialog.endEdit()->time(), QTime(11, 0));
}

// What OK does with a pattern: closes (and the caller's rule takes it) or keeps the dialog open
// with the message.
struct TOkCase
{
    const char *label;
    std::function<void(TFrmEditRecurrence &)> fill;
    QString error;
};

class RecurrenceDialogOk : public RecurrenceDialog, public ::testing::WithParamInterface<TOkCase>
{
};

TEST_P(RecurrenceDialogOk, ChecksThePatternBeforeClosing)
{
    const TOkCase &c = GetParam();
    TFrmEditRecurrence dialog(dialogs, rule, QTime(9, 0), 1.0 / 24, false);
    c.fill(dialog);
    dialog.executeOk();
    if (c.error.isEmpty()) {
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    } else {
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_EQ(dialogs.errors.first(), c.error);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, RecurrenceDialogOk,
    ::testing::Values(
        TOkCase{
            "DailyOneDay",
            [](TFrmEditRecurrence &d) { d.durationBox()->setCurrentIndex(d.durationBox()->findData(1440)); },
            {}},
        TOkCase{"DailyLongerThanADay",
                [](TFrmEditRecurrence &d) { d.durationBox()->setEditText(QStringLiteral("1 day 1 minute")); },
                TFrmEditRecurrence::DurationTooLongText},
        TOkCase{"WeeklyWithoutDays",
                [](TFrmEditRecurrence &d) {
                    d.patternButton(1)->click();
                    for (int day = 1; day <= 7; ++day)
                        d.dayOfWeek(day)->setChecked(false);
                },
                TFrmEditRecurrence::InvalidPatternText},
        TOkCase{"YearlyThirtiethOfFebruary",
                [](TFrmEditRecurrence &d) {
                    d.patternButton(3)->click();
                    d.yearlyEvery()->setChecked(true);
                    d.yearlyMonth1()->setCurrentIndex(1);
                    d.yearlyDay()->setText(QStringLiteral("30"));
                },
                TFrmEditRecurrence::InvalidPatternText},
        TOkCase{"EndBeforeTheFirstOccurrence",
                [](TFrmEditRecurrence &d) {
                    d.rangeStart()->setDate(QDate(2026, 3, 10));
                    d.endDate()->setDate(QDate(2026, 3, 1));
                    d.endBy()->setChecked(true);
                },
                TFrmEditRecurrence::InvalidPatternText},
        TOkCase{"NotADuration",
                [](TFrmEditRecurrence &d) { d.durationBox()->setEditText(QStringLiteral("soon")); },
                TFrmEditRecurrence::NotANumberText}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(RecurrenceDialog, OkHandsThePatternBackThroughTheStoredForm)
{
    auto document = std::make_shared<QDomDocument>();
    rule.setXMLDoc(document);
    TFrmEditRecurrence dialog(dialogs, rule, QTime(9, 0), 1.0 / 24, true);
    dialog.patternButton(2)->click();
    dialog.monthlyDay()->setChecked(true);
    dialog.monthlyDayNumber()->setText(QStringLiteral("31"));
    dialog.monthlyMonths1()->setText(QStringLiteral("2"));
    dialog.rangeStart()->setDate(QDate(2026, 1, 1));
    dialog.endAfter()->setChecked(true);
    dialog.endCount()->setText(QStringLiteral("3"));
    dialog.executeOk();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    rule.assign(dialog.manager());

    const QByteArray stored = rule.saveToBytes();
    ASSERT_FALSE(stored.isEmpty());
    TRecurrenceManager back{QDate(2020, 1, 1)};
    back.setXMLDoc(document);
    back.loadFromBytes(stored);
    EXPECT_EQ(back.activeRuleKind(), trkMonthly1);
    EXPECT_EQ(back.ruleMonthly1().atDay(), 31);
    EXPECT_EQ(back.ruleMonthly1().everyNMonth(), 2);
    EXPECT_EQ(back.range().kind(), trrEndAfterNOccurrences);
    EXPECT_EQ(back.range().count(), 3);
    EXPECT_EQ(back.range().startDate(), QDate(2026, 1, 1));
    EXPECT_EQ(back.text(), rule.text());

    // Reopened on the stored pattern, the dialog shows it again.
    TFrmEditRecurrence again(dialogs, back, QTime(9, 0), 1.0 / 24, true);
    EXPECT_TRUE(again.patternButton(2)->isChecked());
    EXPECT_TRUE(again.monthlyDay()->isChecked());
    EXPECT_EQ(again.monthlyDayNumber()->text(), QStringLiteral("31"));
    EXPECT_TRUE(again.endAfter()->isChecked());
    EXPECT_EQ(again.endCount()->text(), QStringLiteral("3"));
}

TEST_F(RecurrenceDialog, NumberFieldsFallBackToOneWhenLeftEmpty)
{
    TFrmEditRecurrence dialog(dialogs, rule, QTime(9, 0), 1.0 / 24, false);
    dialog.dailyEvery()->setChecked(true);
    dialog.dailyDays()->setText(QString());
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(dialog.dailyDays(), &leave);
    EXPECT_EQ(dialog.dailyDays()->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.dailyDays()->maxLength(), 4);
}
} // namespace
