#include "widgets/scheduler/OvSchedulerOccurrences.h"

#include "OvDateTime.h"
#include "OvError.h"
#include "RecurrenceManager.h"

#include <algorithm>

namespace OvSchedulerOccurrences {

namespace {

// The day kinds of the record (1 day, 2 working day, 3 weekend day, 4 Sunday, 5 .. 10 Monday ..
// Saturday) as the engine's.
std::optional<TRSufixKind> sufixOf(int dayType)
{
    switch (dayType) {
    case 1:
        return trsDay;
    case 2:
        return trsWeekDay;
    case 3:
        return trsWeekendDay;
    case 4:
        return trsW7;
    default:
        if (dayType >= 5 && dayType <= 10)
            return TRSufixKind(trsW1 + dayType - 5);
        return std::nullopt;
    }
}

bool nthDay(const TOvCalendarRecurrence &record, TRecurrenceNthDayRule &rule)
{
    const std::optional<TRSufixKind> sufix = sufixOf(record.DayType);
    if (!sufix || record.DayNumber < 1 || record.DayNumber > 5)
        return false;
    rule.SetPrefix(TROrderPrefixKind(record.DayNumber - 1));
    rule.SetSufix(*sufix);
    return true;
}

TOvSchedulerOccurrence plain(const TOvSchedulerEvent &event, int row)
{
    return {row, -1, event.start, event.finish};
}

} // namespace

bool overlapsDays(const QDateTime &start, const QDateTime &finish, QDate from, QDate to)
{
    const QDateTime first(from, QTime(0, 0));
    const QDateTime end(to.addDays(1), QTime(0, 0));
    if (finish <= start)
        return start >= first && start < end;
    return start < end && finish > first;
}

bool toManager(const TOvCalendarRecurrence &record, int firstDay, TRecurrenceManager &manager)
{
    if (record.Periodicity < 1)
        return false;
    switch (record.Recurrence) {
    case TOvCalendarRecurrence::Daily:
        if (record.DayType == 2) {
            manager.SetActiveRuleKind(trkDayly2);
        } else {
            manager.SetActiveRuleKind(trkDayly1);
            manager.RuleDayly1().SetEveryNDay(record.Periodicity);
        }
        break;
    case TOvCalendarRecurrence::Weekly: {
        TRWeekDaysSet days;
        for (int bit = 0; bit < 7; ++bit) {
            if (record.OccurDays & (1 << bit))
                days.insert(bit == 0 ? 7 : bit);
        }
        if (days.isEmpty())
            return false;
        manager.SetActiveRuleKind(trkWeekly);
        manager.RuleWeekly().SetEveryNWeek(record.Periodicity);
        manager.RuleWeekly().SetWeekDays(days);
        break;
    }
    case TOvCalendarRecurrence::Monthly:
        if (record.DayType == 0) {
            if (record.DayNumber < 1 || record.DayNumber > 31)
                return false;
            manager.SetActiveRuleKind(trkMonthly1);
            manager.RuleMonthly1().SetEveryNMonth(record.Periodicity);
            manager.RuleMonthly1().SetatDay(record.DayNumber);
        } else {
            manager.SetActiveRuleKind(trkMonthly2);
            manager.RuleMonthly2().SetEveryNMonth(record.Periodicity);
            if (!nthDay(record, manager.RuleMonthly2()))
                return false;
        }
        break;
    case TOvCalendarRecurrence::Yearly:
        if (record.Periodicity > 12)
            return false;
        if (record.DayType == 0) {
            if (record.DayNumber < 1 || record.DayNumber > 31)
                return false;
            manager.SetActiveRuleKind(trkYearly1);
            manager.RuleYearly1().SetMonth(record.Periodicity);
            manager.RuleYearly1().SetDay(record.DayNumber);
        } else {
            manager.SetActiveRuleKind(trkYearly2);
            manager.RuleYearly2().SetMonth(record.Periodicity);
            if (!nthDay(record, manager.RuleYearly2()))
                return false;
        }
        break;
    default:
        return false;
    }
    TRecurrenceRangeOptions &range = manager.Range();
    range.SetStart(std::max(firstDay, RecurrenceFirstDay));
    if (record.Count > 0) {
        range.SetKind(trrEndAfterNOccurrences);
        range.SetCount(record.Count);
    } else if (record.Count == 0) {
        if (record.Finish < RecurrenceFirstDay)
            return false;
        range.SetKind(trrEndByDate);
        range.SetEndDate(std::min(record.Finish, RecurrenceLastDay));
    } else {
        range.SetKind(trrNoEndDate);
    }
    return manager.ActiveRule().IsValid();
}

QList<TOvSchedulerOccurrence> expand(const TOvSchedulerEvent &event, int row, QDate from, QDate to, int limit)
{
    QList<TOvSchedulerOccurrence> result;
    if (!event.start.isValid() || !from.isValid() || !to.isValid() || to < from)
        return result;
    const QDateTime finish = event.finish.isValid() ? event.finish : event.start;
    if (!event.recurrence) {
        if (overlapsDays(event.start, finish, from, to))
            result.append({row, -1, event.start, finish});
        return result;
    }

    const int firstDay =
        event.seriesStart > 0 ? event.seriesStart : TOvDateTime::dayNumber(event.start.date());
    TRecurrenceManager manager(event.start.date(), QLocale::c());
    try {
        if (!toManager(*event.recurrence, firstDay, manager)) {
            if (overlapsDays(event.start, finish, from, to))
                result.append(plain(event, row));
            return result;
        }
        const TRecurrenceBaseRule &rule = manager.ActiveRule();
        const TRDay first = rule.FirstOccurrence();
        if (first == 0)
            return result;
        const TRDay last = manager.Range().HasEnd() ? rule.LastOccurrence() : RecurrenceLastDay;
        const qint64 length = std::max<qint64>(0, event.start.secsTo(finish));
        const int spanDays = int(std::min<qint64>(length / 86400 + 1, 100000));
        const TRDay fromDay = TOvDateTime::dayNumber(from);
        const TRDay toDay = TOvDateTime::dayNumber(to);
        const QTime startTime = event.start.time();
        TRDay day = first >= fromDay - spanDays
                        ? first
                        : rule.NextOccurrenceAfter(fromDay - spanDays - 1, first, false);
        while (day != 0 && day <= toDay && (last == 0 || day <= last) && result.size() < limit) {
            const QDateTime start(TOvDateTime::dateOfDay(day), startTime);
            const QDateTime end = start.addSecs(length);
            if (overlapsDays(start, end, from, to))
                result.append({row, day - first, start, end});
            if (day >= RecurrenceLastDay)
                break;
            day = rule.NextOccurrenceAfter(day, first, false);
        }
    } catch (const TOvError &) {
        // A damaged record shows the event once instead of its series.
        result.clear();
        if (overlapsDays(event.start, finish, from, to))
            result.append(plain(event, row));
    }
    return result;
}

} // namespace OvSchedulerOccurrences
