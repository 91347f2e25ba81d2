#include "OvCalendarRecurrence.h"

#include "OvError.h"
#include "RecurrenceManager.h"

#include <QList>

#include <algorithm>
#include <array>
#include <utility>

namespace {
const QByteArray FormName = QByteArrayLiteral("OvRecurrenceInfo 1");

// The position of a day kind in the recurrence dialog's day-kind list ("day", "weekday",
// "weekend day", Sunday, Monday .. Saturday); the calendar's day type is that position + 1.
int dayTypeOf(TRSufixKind sufix)
{
    const int s = int(sufix) & 0x7F;
    int position = s;
    if (s >= trsW1 && s <= trsW6)
        position = s + 1;
    else if (s == trsW7)
        position = 3;
    return std::min(position + 1, 10);
}

struct TField
{
    const char *name;
    int TOvCalendarRecurrence::*member;
};

constexpr std::array<TField, 9> Fields{{
    {"Recurrence", &TOvCalendarRecurrence::Recurrence},
    {"DayType", &TOvCalendarRecurrence::DayType},
    {"DayNumber", &TOvCalendarRecurrence::DayNumber},
    {"Periodicity", &TOvCalendarRecurrence::Periodicity},
    {"OccurDays", &TOvCalendarRecurrence::OccurDays},
    {"YearPeriodicity", &TOvCalendarRecurrence::YearPeriodicity},
    {"Count", &TOvCalendarRecurrence::Count},
    {"Finish", &TOvCalendarRecurrence::Finish},
    {"Start", &TOvCalendarRecurrence::Start},
}};
} // namespace

TOvCalendarRecurrence TOvCalendarRecurrence::FromManager(const TRecurrenceManager &manager)
{
    TOvCalendarRecurrence record;
    const TRecurrenceBaseRule &rule = manager.ActiveRule();
    switch (rule.RuleKind()) {
    case trkDayly1:
        record.Recurrence = Daily;
        record.DayType = 1;
        record.Periodicity = static_cast<const TRecurrenceRuleDayly1 &>(rule).EveryNDay();
        break;
    case trkDayly2:
        record.Recurrence = Daily;
        record.DayType = 2;
        break;
    case trkWeekly: {
        const auto &weekly = static_cast<const TRecurrenceRuleWeekly &>(rule);
        record.Recurrence = Weekly;
        record.DayType = 1;
        record.Periodicity = weekly.EveryNWeek();
        for (TRWeekDays day = 1; day <= 7; ++day) {
            if (weekly.WeekDays().contains(day))
                record.OccurDays |= 1 << (day % 7);
        }
        break;
    }
    case trkMonthly1: {
        const auto &monthly = static_cast<const TRecurrenceRuleMonthly1 &>(rule);
        record.Recurrence = Monthly;
        record.DayType = 0;
        record.DayNumber = monthly.atDay();
        record.Periodicity = monthly.EveryNMonth();
        break;
    }
    case trkMonthly2: {
        const auto &monthly = static_cast<const TRecurrenceRuleMonthly2 &>(rule);
        record.Recurrence = Monthly;
        record.DayType = dayTypeOf(monthly.Sufix());
        record.DayNumber = int(monthly.Prefix()) + 1;
        record.Periodicity = monthly.EveryNMonth();
        break;
    }
    case trkYearly1: {
        const auto &yearly = static_cast<const TRecurrenceRuleYearly1 &>(rule);
        record.Recurrence = Yearly;
        record.DayType = 0;
        record.DayNumber = yearly.Day();
        record.Periodicity = yearly.Month();
        break;
    }
    case trkYearly2: {
        const auto &yearly = static_cast<const TRecurrenceRuleYearly2 &>(rule);
        record.Recurrence = Yearly;
        record.DayType = dayTypeOf(yearly.Sufix());
        record.DayNumber = int(yearly.Prefix()) + 1;
        record.Periodicity = yearly.Month();
        break;
    }
    }

    const TRecurrenceRangeOptions &range = manager.Range();
    if (range.Kind() == trrEndAfterNOccurrences) {
        record.Count = range.Count();
    } else if (range.Kind() == trrEndByDate) {
        record.Count = 0;
        record.Finish = range.EndDate();
    } else {
        record.Count = -1;
    }
    return record;
}

QByteArray TOvCalendarRecurrence::ToText() const
{
    QByteArray text = FormName;
    for (const TField &field : Fields)
        text += ';' + QByteArray(field.name) + '=' + QByteArray::number(this->*field.member);
    return text;
}

TOvCalendarRecurrence TOvCalendarRecurrence::FromText(const QByteArray &text)
{
    const QList<QByteArray> parts = text.trimmed().split(';');
    if (parts.isEmpty() || parts.first().trimmed() != FormName)
        throw TOvError(
            QStringLiteral("'%1' is not a calendar recurrence text").arg(QString::fromUtf8(text.left(80))));
    TOvCalendarRecurrence record;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        if (part.isEmpty())
            continue;
        const qsizetype equals = part.indexOf('=');
        if (equals < 0)
            throw TOvError(QStringLiteral("The calendar recurrence field '%1' has no value")
                               .arg(QString::fromUtf8(part)));
        const QByteArray name = part.left(equals).trimmed();
        const auto field =
            std::find_if(Fields.begin(), Fields.end(), [&name](const TField &f) { return name == f.name; });
        if (field == Fields.end())
            continue;
        bool ok = false;
        const int value = part.mid(equals + 1).trimmed().toInt(&ok);
        if (!ok)
            throw TOvError(QStringLiteral("The calendar recurrence field '%1' is not a number")
                               .arg(QString::fromUtf8(part)));
        record.*(field->member) = value;
    }
    return record;
}

TOvCalendarEventRecurrence TOvCalendarEventRecurrence::FromManager(const TRecurrenceManager *manager)
{
    TOvCalendarEventRecurrence values;
    if (!manager)
        return values;
    const TRecurrenceBaseRule &rule = manager->ActiveRule();
    values.EType = 1;
    values.ActualStart = rule.FirstOccurrence();
    values.ActualFinish = manager->Range().HasEnd() ? rule.LastOccurrence() : OpenEnd;
    values.RecurrenceInfo = TOvCalendarRecurrence::FromManager(*manager).ToText();
    return values;
}
