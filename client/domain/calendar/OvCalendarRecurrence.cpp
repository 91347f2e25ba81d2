#include "domain/calendar/OvCalendarRecurrence.h"

#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvError.h"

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
    {"Recurrence", &TOvCalendarRecurrence::recurrence},
    {"DayType", &TOvCalendarRecurrence::dayType},
    {"DayNumber", &TOvCalendarRecurrence::dayNumber},
    {"Periodicity", &TOvCalendarRecurrence::periodicity},
    {"OccurDays", &TOvCalendarRecurrence::occurDays},
    {"YearPeriodicity", &TOvCalendarRecurrence::yearPeriodicity},
    {"Count", &TOvCalendarRecurrence::count},
    {"Finish", &TOvCalendarRecurrence::finish},
    {"Start", &TOvCalendarRecurrence::start},
}};
} // namespace

TOvCalendarRecurrence TOvCalendarRecurrence::fromManager(const TRecurrenceManager &manager)
{
    TOvCalendarRecurrence record;
    const TRecurrenceBaseRule &rule = manager.activeRule();
    switch (rule.ruleKind()) {
    case trkDayly1:
        record.recurrence = Daily;
        record.dayType = 1;
        record.periodicity = static_cast<const TRecurrenceRuleDayly1 &>(rule).everyNDay();
        break;
    case trkDayly2:
        record.recurrence = Daily;
        record.dayType = 2;
        break;
    case trkWeekly: {
        const auto &weekly = static_cast<const TRecurrenceRuleWeekly &>(rule);
        record.recurrence = Weekly;
        record.dayType = 1;
        record.periodicity = weekly.everyNWeek();
        for (TRWeekDays day = 1; day <= 7; ++day) {
            if (weekly.weekDays().contains(day))
                record.occurDays |= 1 << (day % 7);
        }
        break;
    }
    case trkMonthly1: {
        const auto &monthly = static_cast<const TRecurrenceRuleMonthly1 &>(rule);
        record.recurrence = Monthly;
        record.dayType = 0;
        record.dayNumber = monthly.atDay();
        record.periodicity = monthly.everyNMonth();
        break;
    }
    case trkMonthly2: {
        const auto &monthly = static_cast<const TRecurrenceRuleMonthly2 &>(rule);
        record.recurrence = Monthly;
        record.dayType = dayTypeOf(monthly.sufix());
        record.dayNumber = int(monthly.prefix()) + 1;
        record.periodicity = monthly.everyNMonth();
        break;
    }
    case trkYearly1: {
        const auto &yearly = static_cast<const TRecurrenceRuleYearly1 &>(rule);
        record.recurrence = Yearly;
        record.dayType = 0;
        record.dayNumber = yearly.day();
        record.periodicity = yearly.month();
        break;
    }
    case trkYearly2: {
        const auto &yearly = static_cast<const TRecurrenceRuleYearly2 &>(rule);
        record.recurrence = Yearly;
        record.dayType = dayTypeOf(yearly.sufix());
        record.dayNumber = int(yearly.prefix()) + 1;
        record.periodicity = yearly.month();
        break;
    }
    }

    const TRecurrenceRangeOptions &range = manager.range();
    if (range.kind() == trrEndAfterNOccurrences) {
        record.count = range.count();
    } else if (range.kind() == trrEndByDate) {
        record.count = 0;
        record.finish = range.endDate();
    } else {
        record.count = -1;
    }
    return record;
}

QByteArray TOvCalendarRecurrence::toText() const
{
    QByteArray text = FormName;
    for (const TField &field : Fields)
        text += ';' + QByteArray(field.name) + '=' + QByteArray::number(this->*field.member);
    return text;
}

TOvCalendarRecurrence TOvCalendarRecurrence::fromText(const QByteArray &text)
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

TOvCalendarEventRecurrence TOvCalendarEventRecurrence::fromManager(const TRecurrenceManager *manager)
{
    TOvCalendarEventRecurrence values;
    if (!manager)
        return values;
    const TRecurrenceBaseRule &rule = manager->activeRule();
    values.eType = 1;
    values.actualStart = rule.firstOccurrence();
    values.actualFinish = manager->range().hasEnd() ? rule.lastOccurrence() : OpenEnd;
    values.recurrenceInfo = TOvCalendarRecurrence::fromManager(*manager).toText();
    return values;
}
