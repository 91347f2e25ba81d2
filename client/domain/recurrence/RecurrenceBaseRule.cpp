#include "domain/recurrence/RecurrenceBaseRule.h"

#include "domain/common/ArchXML.h"
#include "domain/recurrence/RecurrenceCalendar.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvError.h"

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace RecurrenceCalendar;

bool TRecurrenceBaseRule::active() const
{
    return m_manager.activeRuleKind() == ruleKind();
}

void TRecurrenceBaseRule::setActive(bool active)
{
    if (active)
        m_manager.setActiveRuleKind(ruleKind());
}

void TRecurrenceBaseRule::assign(const TRecurrenceBaseRule &source)
{
    if (source.ruleKind() != ruleKind())
        throw TOvError(QStringLiteral("Cannot assign a recurrence rule of kind %1 to one of kind %2")
                           .arg(int(source.ruleKind()))
                           .arg(int(ruleKind())));
    assignRule(source);
}

void TRecurrenceBaseRule::assignRule(const TRecurrenceBaseRule &)
{
}

TRDay TRecurrenceBaseRule::firstDate() const
{
    if (!isValid())
        return 0;
    return nextOccurrenceAfter(range().start() - 1, 0, true);
}

void TRecurrenceBaseRule::saveRule(TArchXML &) const
{
}

void TRecurrenceBaseRule::loadRule(const TArchXML &)
{
}

void TRecurrenceBaseRule::saveToNode(QDomElement element) const
{
    TArchXML values(element);
    values.writeInteger(QStringLiteral("Kind"), ruleKind());
    saveRule(values);
}

void TRecurrenceBaseRule::loadFromNode(QDomElement element)
{
    const TArchXML values(element);
    loadRule(values);
}

TRDay TRecurrenceBaseRule::nextOccurrenceAfter(TRDay after, TRDay first, bool ignoreInterval) const
{
    const TRDay from = std::max(after, RecurrenceFirstDay - 1);
    if (from >= RecurrenceLastDay)
        return 0;
    const qint64 next = findNext(from, first, ignoreInterval);
    return (next > from && next <= RecurrenceLastDay) ? TRDay(next) : 0;
}

qint64 TRecurrenceBaseRule::findNext(TRDay after, TRDay first, bool ignoreInterval) const
{
    for (qint64 day = qint64(after) + 1; day <= RecurrenceLastDay; ++day) {
        if (isOccurrence(TRDay(day), ignoreInterval ? TRDay(day) : first))
            return day;
    }
    return 0;
}

void TRecurrenceBaseRule::initIterator(TRecurrenceIterator &iterator) const
{
    iterator.rule = this;
    iterator.index = 0;
    iterator.first = iterator.current = firstDate();
    iterator.exhausted = iterator.first == 0;
}

bool TRecurrenceBaseRule::eof(const TRecurrenceIterator &iterator) const
{
    if (!isValid() || iterator.exhausted)
        return true;
    const TRecurrenceRangeOptions &range = this->range();
    switch (range.kind()) {
    case trrEndAfterNOccurrences:
        return iterator.index >= range.count();
    case trrEndByDate:
        return iterator.current > range.endDate();
    default:
        return false;
    }
}

bool TRecurrenceBaseRule::next(TRecurrenceIterator &iterator) const
{
    if (eof(iterator))
        return false;
    ++iterator.index;
    const TRecurrenceRangeOptions &range = this->range();
    if (range.kind() == trrEndAfterNOccurrences && iterator.index >= range.count()) {
        // The count is used up; the walk stops one day on, as a day-by-day walk would.
        ++iterator.current;
        return false;
    }
    const TRDay next = nextOccurrenceAfter(iterator.current, iterator.first, false);
    if (next == 0) {
        iterator.exhausted = true;
        iterator.current = RecurrenceLastDay + 1;
        return false;
    }
    if (range.kind() == trrEndByDate && next > range.endDate()) {
        iterator.current = range.endDate() + 1;
        return false;
    }
    iterator.current = next;
    return true;
}

TRDay TRecurrenceBaseRule::firstOccurrence() const
{
    TRecurrenceIterator iterator;
    initIterator(iterator);
    return eof(iterator) ? 0 : iterator.current;
}

TRDay TRecurrenceBaseRule::lastOccurrence() const
{
    const TRecurrenceRangeOptions &range = this->range();
    if (!range.hasEnd() || !isValid())
        return 0;
    // The iterator's walk without its per-step checks: validity and range are fixed meanwhile.
    const TRDay first = firstDate();
    const bool byCount = range.kind() == trrEndAfterNOccurrences;
    if (first == 0 || (byCount && range.count() <= 0) || (!byCount && first > range.endDate()))
        return 0;
    return lastOccurrenceFrom(first);
}

TRDay TRecurrenceBaseRule::lastOccurrenceFrom(TRDay first) const
{
    const TRecurrenceRangeOptions &range = this->range();
    const bool byCount = range.kind() == trrEndAfterNOccurrences;
    TRDay last = first;
    for (int index = 1; !byCount || index < range.count(); ++index) {
        const TRDay next = nextOccurrenceAfter(last, first, false);
        if (next == 0 || (!byCount && next > range.endDate()))
            break;
        last = next;
    }
    return last;
}

int TRecurrenceBaseRule::minInterval() const
{
    TRecurrenceIterator iterator;
    initIterator(iterator);
    if (eof(iterator))
        return 0;
    const qint64 limit = qint64(iterator.first) + scanPeriod();
    int result = 0;
    TRDay previous = iterator.current;
    next(iterator);
    while (!eof(iterator) && iterator.current <= limit) {
        const int distance = iterator.current - previous;
        if (result == 0 || distance < result)
            result = distance;
        previous = iterator.current;
        next(iterator);
    }
    return result;
}

TRWeekDaysSet TRecurrenceBaseRule::weekendDays() const
{
    return m_manager.weekendDays();
}

const TRecurrenceRangeOptions &TRecurrenceBaseRule::range() const
{
    return m_manager.range();
}

const QLocale &TRecurrenceBaseRule::locale() const
{
    return m_manager.locale();
}

QString TRecurrenceBaseRule::dayName(TRWeekDays day) const
{
    return (day >= 1 && day <= 7) ? locale().dayName(day, QLocale::LongFormat) : QString();
}

QString TRecurrenceBaseRule::monthName(TRMonthKind month) const
{
    return (month >= 1 && month <= 12) ? locale().monthName(month, QLocale::LongFormat) : QString();
}

bool TRecurrenceNthDayRule::isValid() const
{
    if (m_prefix < troFirst || m_prefix > troLast || m_sufix < trsDay || m_sufix > trsW7)
        return false;
    const TRWeekDaysSet weekend = weekendDays();
    if (m_sufix == trsWeekDay && weekend.isAll())
        return false;
    if (m_sufix == trsWeekendDay && weekend.isEmpty())
        return false;
    return true;
}

QString TRecurrenceNthDayRule::orderText() const
{
    QString dayWord;
    switch (m_sufix) {
    case trsDay:
        dayWord = QStringLiteral("day");
        break;
    case trsWeekDay:
        dayWord = QStringLiteral("weekday");
        break;
    case trsWeekendDay:
        dayWord = QStringLiteral("weekend day");
        break;
    default:
        dayWord = dayName(TRWeekDays(m_sufix - 2));
        break;
    }
    return prefixWord(m_prefix) + QLatin1Char(' ') + dayWord;
}
