#include "ui/recurrence/FrmEditRecurrence.h"

#include "data/OvDialogs.h"
#include "domain/common/OvDuration.h"
#include "domain/recurrence/RecurrenceManager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

const QString TFrmEditRecurrence::InvalidPatternText = QStringLiteral("Invalid recurrence pattern.");
const QString TFrmEditRecurrence::DurationTooLongText = QStringLiteral("The duration is too long.");
const QString TFrmEditRecurrence::NotANumberText = QStringLiteral("You must enter a valid number.");

namespace {
int numberOf(const QLineEdit *edit)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok && value > 0 ? value : 1;
}

// Sufix <-> the day kind list: day, weekday, weekend day, Sunday .. Saturday.
int kindIndex(TRSufixKind sufix)
{
    if (sufix <= trsWeekendDay)
        return sufix;
    if (sufix == trsW7)
        return 3;
    return int(sufix) + 1;
}

TRSufixKind sufixOf(int index)
{
    if (index <= 2)
        return TRSufixKind(qMax(0, index));
    if (index == 3)
        return trsW7;
    return TRSufixKind(index - 1);
}

// A number field: up to four digits; an empty or non-numeric text becomes 1 when it is left.
class TNumberEdit : public QLineEdit
{
public:
    TNumberEdit()
    {
        setMaxLength(4);
        setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    }

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        setText(QString::number(numberOf(this)));
        QLineEdit::focusOutEvent(event);
    }
};
} // namespace

TFrmEditRecurrence::TFrmEditRecurrence(TOvDialogs &dialogs, const TRecurrenceManager &source, QTime start,
                                       double durationDays, bool canRemove, QWidget *parent)
    : TFrmBase(parent), m_dialogs(dialogs), m_manager(std::make_unique<TRecurrenceManager>())
{
    m_manager->assign(source);
    setWindowTitle(QStringLiteral("Edit Reccurence"));
    const QLocale locale = m_manager->locale();

    // Event time.
    auto *time = new QGroupBox(tr("Event time"));
    auto *tgrid = new QHBoxLayout(time);
    m_start = new QTimeEdit;
    m_start->setObjectName(QStringLiteral("teStart"));
    m_start->setDisplayFormat(QStringLiteral("HH:mm"));
    m_end = new QTimeEdit;
    m_end->setObjectName(QStringLiteral("teEnd"));
    m_end->setDisplayFormat(QStringLiteral("HH:mm"));
    m_duration = new QComboBox;
    m_duration->setObjectName(QStringLiteral("cbDuration"));
    m_duration->setEditable(true);
    m_duration->setInsertPolicy(QComboBox::NoInsert);
    for (int m : TOvDuration::choiceMinutes())
        m_duration->addItem(TOvDuration::text(m), m);
    m_duration->setMinimumContentsLength(12);
    const auto label = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    tgrid->addWidget(label(tr("S&tart:"), m_start));
    tgrid->addWidget(m_start);
    tgrid->addSpacing(12);
    tgrid->addWidget(label(tr("E&nd:"), m_end));
    tgrid->addWidget(m_end);
    tgrid->addSpacing(12);
    tgrid->addWidget(label(tr("D&uration:"), m_duration));
    tgrid->addWidget(m_duration, 1);
    contentLayout()->addWidget(time);

    // Pattern.
    auto *pattern = new QGroupBox(tr("Recurrence pattern"));
    auto *playout = new QHBoxLayout(pattern);
    auto *kinds = new QVBoxLayout;
    auto *kindGroup = new QButtonGroup(this);
    const QString names[4] = {tr("&Daily"), tr("&Weekly"), tr("&Monthly"), tr("&Yearly")};
    for (int i = 0; i < 4; ++i) {
        m_pattern[i] = new QRadioButton(names[i]);
        kindGroup->addButton(m_pattern[i], i);
        kinds->addWidget(m_pattern[i]);
    }
    kinds->addStretch();
    playout->addLayout(kinds);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    playout->addWidget(line);
    m_pages = new QStackedWidget;
    playout->addWidget(m_pages, 1);

    QStringList prefixes{tr("first"), tr("second"), tr("third"), tr("fourth"), tr("last")};
    QStringList dayKinds{tr("day"), tr("weekday"), tr("weekend day"), locale.dayName(7)};
    for (int d = 1; d <= 6; ++d)
        dayKinds << locale.dayName(d);
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << locale.monthName(m);
    const auto combo = [](const QStringList &items) {
        auto *c = new QComboBox;
        c->addItems(items);
        return c;
    };
    const auto row = [](std::initializer_list<QWidget *> widgets) {
        auto *h = new QHBoxLayout;
        for (QWidget *w : widgets)
            h->addWidget(w);
        h->addStretch();
        return h;
    };

    // Daily.
    {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        m_dailyEvery = new QRadioButton(tr("Ever&y"));
        m_dailyN = new TNumberEdit;
        m_dailyWeekday = new QRadioButton(tr("Every wee&kday"));
        v->addLayout(row({m_dailyEvery, m_dailyN, new QLabel(tr("day"))}));
        v->addWidget(m_dailyWeekday);
        v->addStretch();
        auto *g = new QButtonGroup(page);
        g->addButton(m_dailyEvery);
        g->addButton(m_dailyWeekday);
        m_pages->addWidget(page);
    }
    // Weekly.
    {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        m_weeklyN = new TNumberEdit;
        v->addLayout(row({new QLabel(tr("Recur every")), m_weeklyN, new QLabel(tr("week(s) on:"))}));
        auto *days = new QGridLayout;
        for (int d = 1; d <= 7; ++d) {
            m_days[d - 1] = new QCheckBox(locale.dayName(d));
            m_days[d - 1]->setObjectName(QStringLiteral("cbDayOfWeek%1").arg(d));
            days->addWidget(m_days[d - 1], (d - 1) / 4, (d - 1) % 4);
        }
        v->addLayout(days);
        v->addStretch();
        m_pages->addWidget(page);
    }
    // Monthly.
    {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        m_monthlyDay = new QRadioButton(tr("D&ay"));
        m_monthlyD = new TNumberEdit;
        m_monthlyN1 = new TNumberEdit;
        v->addLayout(row(
            {m_monthlyDay, m_monthlyD, new QLabel(tr("of every")), m_monthlyN1, new QLabel(tr("month(s)"))}));
        m_monthlyThe = new QRadioButton(tr("T&he"));
        m_monthlyPrefix = combo(prefixes);
        m_monthlyKind = combo(dayKinds);
        m_monthlyN2 = new TNumberEdit;
        v->addLayout(row({m_monthlyThe, m_monthlyPrefix, m_monthlyKind, new QLabel(tr("of every")),
                          m_monthlyN2, new QLabel(tr("month(s)"))}));
        v->addStretch();
        auto *g = new QButtonGroup(page);
        g->addButton(m_monthlyDay);
        g->addButton(m_monthlyThe);
        m_pages->addWidget(page);
    }
    // Yearly.
    {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        m_yearlyEvery = new QRadioButton(tr("Eve&ry"));
        m_yearlyMonth1 = combo(months);
        m_yearlyD = new TNumberEdit;
        v->addLayout(row({m_yearlyEvery, m_yearlyMonth1, m_yearlyD}));
        m_yearlyThe = new QRadioButton(tr("Th&e"));
        m_yearlyPrefix = combo(prefixes);
        m_yearlyKind = combo(dayKinds);
        m_yearlyMonth2 = combo(months);
        v->addLayout(row({m_yearlyThe, m_yearlyPrefix, m_yearlyKind, new QLabel(tr("of")), m_yearlyMonth2}));
        v->addStretch();
        auto *g = new QButtonGroup(page);
        g->addButton(m_yearlyEvery);
        g->addButton(m_yearlyThe);
        m_pages->addWidget(page);
    }
    contentLayout()->addWidget(pattern);

    // Range.
    auto *range = new QGroupBox(tr("Range of recurrence"));
    auto *rgrid = new QGridLayout(range);
    m_rangeStart = new QDateEdit;
    m_rangeStart->setCalendarPopup(true);
    rgrid->addWidget(label(tr("St&art:"), m_rangeStart), 0, 0);
    rgrid->addWidget(m_rangeStart, 0, 1);
    m_noEnd = new QRadioButton(tr("No end &date"));
    m_endAfter = new QRadioButton(tr("End a&fter:"));
    m_count = new TNumberEdit;
    m_endBy = new QRadioButton(tr("End &by:"));
    m_endDate = new QDateEdit;
    m_endDate->setCalendarPopup(true);
    rgrid->addWidget(m_noEnd, 0, 2);
    rgrid->addWidget(m_endAfter, 1, 2);
    rgrid->addLayout(row({m_count, new QLabel(tr("occurrences"))}), 1, 3);
    rgrid->addWidget(m_endBy, 2, 2);
    rgrid->addWidget(m_endDate, 2, 3);
    rgrid->setColumnStretch(4, 1);
    contentLayout()->addWidget(range);

    m_remove = new QPushButton(tr("&Remove recurrence"));
    m_remove->setAutoDefault(false);
    m_remove->setEnabled(canRemove);
    if (auto *box = qobject_cast<QDialogButtonBox *>(okButton()->parentWidget()))
        box->addButton(m_remove, QDialogButtonBox::ResetRole);
    cancelButton()->setText(tr("&Cancel"));
    connect(m_remove, &QPushButton::clicked, this, [this] { closeDialog(RemoveResult); });

    connect(kindGroup, &QButtonGroup::idClicked, m_pages, &QStackedWidget::setCurrentIndex);
    for (QRadioButton *b :
         {m_dailyEvery, m_dailyWeekday, m_monthlyDay, m_monthlyThe, m_yearlyEvery, m_yearlyThe})
        connect(b, &QRadioButton::toggled, this, [this] { updateEnabling(); });
    connect(m_start, &QTimeEdit::timeChanged, this, [this] { startOrDurationChanged(); });
    connect(m_duration, &QComboBox::currentTextChanged, this, [this] { startOrDurationChanged(); });
    connect(m_end, &QTimeEdit::timeChanged, this, [this] { endChanged(); });
    // Entering the count or the date selects its end.
    connect(m_count, &QLineEdit::textEdited, m_endAfter, [this] { m_endAfter->setChecked(true); });
    connect(m_endDate, &QDateEdit::dateChanged, m_endBy, [this] { m_endBy->setChecked(true); });

    m_adjusting = true;
    m_start->setTime(QTime(start.hour(), start.minute()));
    const int minutes = durationDays <= 0 ? 1 : int(std::lround(durationDays * 1440));
    const int index = m_duration->findData(minutes);
    if (index >= 0)
        m_duration->setCurrentIndex(index);
    else
        m_duration->setEditText(TOvDuration::text(minutes));
    m_end->setTime(m_start->time().addSecs(qint64(minutes) * 60));
    m_adjusting = false;
    loadControls();
    setFixedSize(sizeHint());
}

TFrmEditRecurrence::~TFrmEditRecurrence() = default;

void TFrmEditRecurrence::loadControls()
{
    TRecurrenceManager &m = *m_manager;
    const TRecurrenceRuleKind active = m.activeRuleKind();
    const int page = active <= trkDayly2 ? 0 : active == trkWeekly ? 1 : active <= trkMonthly2 ? 2 : 3;
    m_pattern[page]->setChecked(true);
    m_pages->setCurrentIndex(page);
    m_dailyN->setText(QString::number(m.ruleDayly1().everyNDay()));
    (active == trkDayly2 ? m_dailyWeekday : m_dailyEvery)->setChecked(true);
    m_weeklyN->setText(QString::number(m.ruleWeekly().everyNWeek()));
    for (int d = 1; d <= 7; ++d)
        m_days[d - 1]->setChecked(m.ruleWeekly().weekDays().contains(d));
    m_monthlyD->setText(QString::number(m.ruleMonthly1().atDay()));
    m_monthlyN1->setText(QString::number(m.ruleMonthly1().everyNMonth()));
    m_monthlyPrefix->setCurrentIndex(m.ruleMonthly2().prefix());
    m_monthlyKind->setCurrentIndex(kindIndex(m.ruleMonthly2().sufix()));
    m_monthlyN2->setText(QString::number(m.ruleMonthly2().everyNMonth()));
    (active == trkMonthly2 ? m_monthlyThe : m_monthlyDay)->setChecked(true);
    m_yearlyMonth1->setCurrentIndex(m.ruleYearly1().month() - 1);
    m_yearlyD->setText(QString::number(m.ruleYearly1().day()));
    m_yearlyPrefix->setCurrentIndex(m.ruleYearly2().prefix());
    m_yearlyKind->setCurrentIndex(kindIndex(m.ruleYearly2().sufix()));
    m_yearlyMonth2->setCurrentIndex(m.ruleYearly2().month() - 1);
    (active == trkYearly2 ? m_yearlyThe : m_yearlyEvery)->setChecked(true);
    const TRecurrenceRangeOptions &r = m.range();
    m_rangeStart->setDate(r.startDate());
    m_count->setText(QString::number(qMax(1, r.count())));
    {
        const QSignalBlocker block(m_endDate);
        m_endDate->setDate(r.endDateValue());
    }
    (r.kind() == trrEndAfterNOccurrences ? m_endAfter
     : r.kind() == trrEndByDate          ? m_endBy
                                         : m_noEnd)
        ->setChecked(true);
    updateEnabling();
}

void TFrmEditRecurrence::updateEnabling()
{
    m_dailyN->setEnabled(m_dailyEvery->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(m_monthlyD), static_cast<QWidget *>(m_monthlyN1)})
        w->setEnabled(m_monthlyDay->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(m_monthlyPrefix), static_cast<QWidget *>(m_monthlyKind),
                       static_cast<QWidget *>(m_monthlyN2)})
        w->setEnabled(m_monthlyThe->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(m_yearlyMonth1), static_cast<QWidget *>(m_yearlyD)})
        w->setEnabled(m_yearlyEvery->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(m_yearlyPrefix), static_cast<QWidget *>(m_yearlyKind),
                       static_cast<QWidget *>(m_yearlyMonth2)})
        w->setEnabled(m_yearlyThe->isChecked());
}

int TFrmEditRecurrence::minutes(bool *ok) const
{
    const std::optional<int> parsed = TOvDuration::parse(m_duration->currentText());
    if (ok)
        *ok = parsed.has_value();
    return parsed.value_or(0);
}

void TFrmEditRecurrence::startOrDurationChanged()
{
    if (m_adjusting)
        return;
    bool ok = false;
    const int m = minutes(&ok);
    if (!ok)
        return;
    m_adjusting = true;
    m_end->setTime(m_start->time().addSecs(qint64(m) * 60));
    m_adjusting = false;
}

void TFrmEditRecurrence::endChanged()
{
    if (m_adjusting)
        return;
    int secs = m_start->time().secsTo(m_end->time());
    if (secs <= 0)
        secs += 86400; // over midnight
    m_adjusting = true;
    const int m = secs / 60;
    const int index = m_duration->findData(m);
    if (index >= 0)
        m_duration->setCurrentIndex(index);
    else
        m_duration->setEditText(TOvDuration::text(m));
    m_adjusting = false;
}

QTime TFrmEditRecurrence::startTime() const
{
    return m_start->time();
}

double TFrmEditRecurrence::durationDays() const
{
    return minutes(nullptr) / 1440.0;
}

void TFrmEditRecurrence::writeControls()
{
    TRecurrenceManager &m = *m_manager;
    m.ruleDayly1().setEveryNDay(numberOf(m_dailyN));
    m.ruleWeekly().setEveryNWeek(numberOf(m_weeklyN));
    TRWeekDaysSet days;
    for (int d = 1; d <= 7; ++d)
        if (m_days[d - 1]->isChecked())
            days.insert(d);
    m.ruleWeekly().setWeekDays(days);
    m.ruleMonthly1().setAtDay(numberOf(m_monthlyD));
    m.ruleMonthly1().setEveryNMonth(numberOf(m_monthlyN1));
    m.ruleMonthly2().setPrefix(TROrderPrefixKind(m_monthlyPrefix->currentIndex()));
    m.ruleMonthly2().setSufix(sufixOf(m_monthlyKind->currentIndex()));
    m.ruleMonthly2().setEveryNMonth(numberOf(m_monthlyN2));
    m.ruleYearly1().setMonth(m_yearlyMonth1->currentIndex() + 1);
    m.ruleYearly1().setDay(numberOf(m_yearlyD));
    m.ruleYearly2().setPrefix(TROrderPrefixKind(m_yearlyPrefix->currentIndex()));
    m.ruleYearly2().setSufix(sufixOf(m_yearlyKind->currentIndex()));
    m.ruleYearly2().setMonth(m_yearlyMonth2->currentIndex() + 1);
    TRecurrenceRuleKind kind = trkDayly1;
    if (m_pattern[0]->isChecked())
        kind = m_dailyWeekday->isChecked() ? trkDayly2 : trkDayly1;
    else if (m_pattern[1]->isChecked())
        kind = trkWeekly;
    else if (m_pattern[2]->isChecked())
        kind = m_monthlyThe->isChecked() ? trkMonthly2 : trkMonthly1;
    else
        kind = m_yearlyThe->isChecked() ? trkYearly2 : trkYearly1;
    m.setActiveRuleKind(kind);
    TRecurrenceRangeOptions &r = m.range();
    r.setStart(m_rangeStart->date());
    r.setKind(m_endAfter->isChecked() ? trrEndAfterNOccurrences
              : m_endBy->isChecked()  ? trrEndByDate
                                      : trrNoEndDate);
    r.setCount(numberOf(m_count));
    r.setEndDate(m_endDate->date());
}

void TFrmEditRecurrence::executeOk()
{
    okButton()->setFocus(Qt::OtherFocusReason);
    bool ok = false;
    minutes(&ok);
    if (!ok) {
        m_dialogs.error(NotANumberText);
        m_duration->setFocus();
        return;
    }
    writeControls();
    switch (m_manager->checkPattern(durationDays())) {
    case TRecurrenceCheck::InvalidPattern:
        m_dialogs.error(InvalidPatternText);
        return;
    case TRecurrenceCheck::DurationTooLong:
        m_duration->setFocus();
        m_dialogs.error(DurationTooLongText);
        return;
    case TRecurrenceCheck::Ok:
        break;
    }
    closeDialog(QDialog::Accepted);
}

bool TFrmEditRecurrence::editRecurrence(TOvDialogs &dialogs, TRecurrenceManager &rule, QTime &start,
                                        double &durationDays, bool &removed, QWidget *parent)
{
    TFrmEditRecurrence dialog(dialogs, rule, start, durationDays, removed, parent);
    removed = false;
    const int result = dialog.exec();
    if (result == RemoveResult) {
        removed = true;
        return true;
    }
    if (result != QDialog::Accepted)
        return false;
    rule.assign(dialog.manager());
    start = dialog.startTime();
    durationDays = dialog.durationDays();
    return true;
}
