#include "widgets/scheduler/OvSchedulerOccurrences.h"

#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvDateTime.h"
#include "shared/OvError.h"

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
    const std::optional<TRSufixKind> sufix = sufixOf(record.dayType);
    if (!sufix || record.dayNumber < 1 || record.dayNumber > 5)
        return false;
    rule.setPrefix(TROrderPrefixKind(record.dayNumber - 1));
    rule.setSufix(*sufix);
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
    if (record.periodicity < 1)
        return false;
    switch (record.recurrence) {
    case TOvCalendarRecurrence::Daily:
        if (record.dayType == 2) {
            manager.setActiveRuleKind(trkDayly2);
        } else {
            manager.setActiveRuleKind(trkDayly1);
            manager.ruleDayly1().setEveryNDay(record.periodicity);
        }
        break;
    case TOvCalendarRecurrence::Weekly: {
        TRWeekDaysSet days;
        for (int bit = 0; bit < 7; ++bit) {
            if (record.occurDays & (1 << bit))
                days.insert(bit == 0 ? 7 : bit);
        }
        if (days.isEmpty())
            return false;
        manager.setActiveRuleKind(trkWeekly);
        manager.ruleWeekly().setEveryNWeek(record.periodicity);
        manager.ruleWeekly().setWeekDays(days);
        break;
    }
    case TOvCalendarRecurrence::Monthly:
        if (record.dayType == 0) {
            if (record.dayNumber < 1 || record.dayNumber > 31)
                return false;
            manager.setActiveRuleKind(trkMonthly1);
            manager.ruleMonthly1().setEveryNMonth(record.periodicity);
            manager.ruleMonthly1().setAtDay(record.dayNumber);
        } else {
            manager.setActiveRuleKind(trkMonthly2);
            manager.ruleMonthly2().setEveryNMonth(record.periodicity);
            if (!nthDay(record, manager.ruleMonthly2()))
                return false;
        }
        break;
    case TOvCalendarRecurrence::Yearly:
        if (record.periodicity > 12)
            return false;
        if (record.dayType == 0) {
            if (record.dayNumber < 1 || record.dayNumber > 31)
                return false;
            manager.setActiveRuleKind(trkYearly1);
            manager.ruleYearly1().setMonth(record.periodicity);
            manager.ruleYearly1().setDay(record.dayNumber);
        } else {
            manager.setActiveRuleKind(trkYearly2);
            manager.ruleYearly2().setMonth(record.periodicity);
            if (!nthDay(record, manager.ruleYearly2()))
                return false;
        }
        break;
    default:
        return false;
    }
    TRecurrenceRangeOptions &range = manager.range();
    range.setStart(std::max(firstDay, RecurrenceFirstDay));
    if (record.count > 0) {
        range.setKind(trrEndAfterNOccurrences);
        range.setCount(record.count);
    } else if (record.count == 0) {
        if (record.finish < RecurrenceFirstDay)
            return false;
        range.setKind(trrEndByDate);
        range.setEndDate(std::min(record.finish, RecurrenceLastDay));
    } else {
        range.setKind(trrNoEndDate);
    }
    return manager.activeRule().isValid();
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
        const TRecurrenceBaseRule &rule = manager.activeRule();
        const TRDay first = rule.firstOccurrence();
        if (first == 0)
            return result;
        const TRDay last = manager.range().hasEnd() ? rule.lastOccurrence() : RecurrenceLastDay;
        const qint64 length = std::max<qint64>(0, event.start.secsTo(finish));
        const int spanDays = int(std::min<qint64>(length / 86400 + 1, 100000));
        const TRDay fromDay = TOvDateTime::dayNumber(from);
        const TRDay toDay = TOvDateTime::dayNumber(to);
        const QTime startTime = event.start.time();
        TRDay day = first >= fromDay - spanDays
                        ? first
                        : rule.nextOccurrenceAfter(fromDay - spanDays - 1, first, false);
        while (day != 0 && day <= toDay && (last == 0 || day <= last) && result.size() < limit) {
            const QDateTime start(TOvDateTime::dateOfDay(day), startTime);
            const QDateTime end = start.addSecs(length);
            if (overlapsDays(start, end, from, to))
                result.append({row, day - first, start, end});
            if (day >= RecurrenceLastDay)
                break;
            day = rule.nextOccurrenceAfter(day, first, false);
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
