#include "domain/recurrence/RecurrenceManager.h"

#include "domain/common/ArchXML.h"
#include "fb/FbBlob.h"
#include "shared/OvDateTime.h"
#include "shared/OvError.h"

#include <QBuffer>
#include <QDomElement>
#include <QIODevice>
#include <QStringList>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

struct TCivil
{
    int year = 0;
    int month = 0;
    int day = 0;
};

constexpr qint64 LastMonthIndex = 9999 * 12 + 11;
// A stored pattern is a few kilobytes; anything that inflates beyond this is not one.
constexpr qsizetype MaxInflatedSize = 16 * 1024 * 1024;

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

TCivil civil(qint64 day)
{
    TCivil c;
    TOvDateTime::dateOfDay(day).getDate(&c.year, &c.month, &c.day);
    return c;
}

qint64 dayOf(int year, int month, int day)
{
    return TOvDateTime::dayNumber(QDate(year, month, day));
}

int daysInMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

qint64 monthIndex(const TCivil &c)
{
    return qint64(c.year) * 12 + (c.month - 1);
}

qint64 monthIndexOf(qint64 day)
{
    return monthIndex(civil(day));
}

// The first day of the month with that index.
qint64 monthStart(qint64 index)
{
    return dayOf(int(floorDiv(index, 12)), int(floorMod(index, 12)) + 1, 1);
}

qint64 mondayOf(qint64 day)
{
    return day - (recurrenceDayOfWeek(TRDay(day)) - 1);
}

int effectiveInterval(int value)
{
    return value < 1 ? 1 : value;
}

int clampedScan(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, RecurrenceLastDay));
}

// Day D of a month, or its last day when the month is shorter.
qint64 dayOrLast(int year, int month, int day)
{
    return dayOf(year, month, std::min(day, daysInMonth(year, month)));
}

int storedInt(const TArchXML &values, const QString &name)
{
    return int(std::clamp<qint64>(values.readInteger(name), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// Takes the wide value, so a stored number beyond int cannot wrap into the range.
void checkMonth(qint64 month)
{
    if (month < 1 || month > 12)
        throw TOvError(QStringLiteral("Range check error: month %1 is not between 1 and 12").arg(month));
}

TRMonthKind storedMonth(const TArchXML &values)
{
    const qint64 month = values.readInteger(QStringLiteral("Month"));
    checkMonth(month);
    return TRMonthKind(month);
}

QString prefixWord(TROrderPrefixKind prefix)
{
    switch (prefix) {
    case troFirst:
        return QStringLiteral("first");
    case troSecond:
        return QStringLiteral("second");
    case troThird:
        return QStringLiteral("third");
    case troFourth:
        return QStringLiteral("fourth");
    case troLast:
        return QStringLiteral("last");
    }
    return QString();
}

QString everyMonths(int n)
{
    return n < 2 ? QStringLiteral("month") : QStringLiteral("%1 months").arg(n);
}

[[noreturn]] void inflateFailed(const QString &reason)
{
    throw TOvError(QStringLiteral("The recurrence pattern cannot be decompressed (%1).").arg(reason));
}

QByteArray inflateData(const QByteArray &data)
{
    if (data.size() > qsizetype(std::numeric_limits<uInt>::max()))
        inflateFailed(QStringLiteral("the data is too large"));
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        inflateFailed(QStringLiteral("the decompressor cannot start"));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    QByteArray out;
    constexpr qsizetype Chunk = 16384;
    for (;;) {
        const qsizetype done = out.size();
        out.resize(done + Chunk);
        zs.next_out = reinterpret_cast<Bytef *>(out.data() + done);
        zs.avail_out = uInt(Chunk);
        int rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(done + Chunk - qsizetype(zs.avail_out));
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_NEED_DICT)
            rc = Z_DATA_ERROR;
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            const QString reason = QString::fromLatin1(zs.msg ? zs.msg : zError(rc));
            inflateEnd(&zs);
            inflateFailed(reason);
        }
        if (out.size() > MaxInflatedSize) {
            inflateEnd(&zs);
            inflateFailed(QStringLiteral("the data is too large"));
        }
        if (zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            inflateFailed(QStringLiteral("unexpected end of the compressed data"));
        }
    }
    inflateEnd(&zs);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString TRWeekDaysSet::toText() const
{
    QString text(7, QLatin1Char('0'));
    for (TRWeekDays day = 1; day <= 7; ++day) {
        if (contains(day))
            text[day - 1] = QLatin1Char('1');
    }
    return text;
}

TRWeekDaysSet TRWeekDaysSet::fromText(const QString &text)
{
    if (text.size() < 7)
        throw TOvError(
            QStringLiteral("Range check error: the day set '%1' has fewer than seven days").arg(text));
    TRWeekDaysSet set;
    for (TRWeekDays day = 1; day <= 7; ++day) {
        if (text.at(day - 1) == QLatin1Char('1'))
            set.insert(day);
    }
    return set;
}

TRWeekDays recurrenceDayOfWeek(TRDay day)
{
    // Day 0, 1899-12-30, was a Saturday.
    return TRWeekDays(floorMod(qint64(day) + 5, 7) + 1);
}

TRDay nthDayOfMonth(TROrderPrefixKind prefix, TRSufixKind sufix, TRWeekDaysSet weekendDays, TRDay day)
{
    const TCivil c = civil(day);
    const qint64 first = qint64(day) - (c.day - 1);
    const qint64 last = first + daysInMonth(c.year, c.month) - 1;

    if (sufix == trsDay) {
        if (prefix == troLast)
            return TRDay(last);
        const qint64 n = qint64(prefix) + 1;
        return (n >= 1 && first + n - 1 <= last) ? TRDay(first + n - 1) : 0;
    }

    TRWeekDaysSet candidates;
    if (sufix == trsWeekDay)
        candidates = TRWeekDaysSet(quint8(~weekendDays.toByte()));
    else if (sufix == trsWeekendDay)
        candidates = weekendDays;
    else if (sufix >= trsW1 && sufix <= trsW7)
        candidates = {TRWeekDays(sufix - 2)};
    else
        return 0;

    if (prefix == troLast) {
        for (qint64 d = last; d >= first; --d) {
            if (candidates.contains(recurrenceDayOfWeek(TRDay(d))))
                return TRDay(d);
        }
        return 0;
    }
    const qint64 wanted = qint64(prefix) + 1;
    if (wanted < 1)
        return 0;
    qint64 found = 0;
    for (qint64 d = first; d <= last; ++d) {
        if (candidates.contains(recurrenceDayOfWeek(TRDay(d))) && ++found == wanted)
            return TRDay(d);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------

QDate TRecurrenceRangeOptions::startDate() const
{
    return TOvDateTime::dateOfDay(m_start);
}

void TRecurrenceRangeOptions::setStart(QDate date)
{
    m_start = TOvDateTime::dayNumber(date);
}

QDate TRecurrenceRangeOptions::endDateValue() const
{
    return TOvDateTime::dateOfDay(m_endDate);
}

void TRecurrenceRangeOptions::setEndDate(QDate date)
{
    m_endDate = TOvDateTime::dayNumber(date);
}

void TRecurrenceRangeOptions::assign(const TRecurrenceRangeOptions &other)
{
    m_start = other.m_start;
    m_kind = other.m_kind;
    m_count = other.m_count;
    m_endDate = other.m_endDate;
}

// ---------------------------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------------------------

void TRecurrenceRuleDayly1::assignRule(const TRecurrenceBaseRule &source)
{
    if (const auto *rule = dynamic_cast<const TRecurrenceRuleDayly1 *>(&source))
        m_everyNDay = rule->m_everyNDay;
}

bool TRecurrenceRuleDayly1::isOccurrence(TRDay day, TRDay first) const
{
    return floorMod(qint64(day) - first, effectiveInterval(m_everyNDay)) == 0;
}

int TRecurrenceRuleDayly1::scanPeriod() const
{
    return effectiveInterval(m_everyNDay);
}

qint64 TRecurrenceRuleDayly1::findNext(TRDay after, TRDay first, bool ignoreInterval) const
{
    const qint64 day = qint64(after) + 1;
    const int n = ignoreInterval ? 1 : effectiveInterval(m_everyNDay);
    if (n == 1)
        return day;
    const qint64 rest = floorMod(day - first, n);
    return rest == 0 ? day : day + (n - rest);
}

TRDay TRecurrenceRuleDayly1::lastOccurrenceFrom(TRDay first) const
{
    // Every N days: the last day follows from the count or the end date directly.
    const TRecurrenceRangeOptions &range = this->range();
    const qint64 n = effectiveInterval(m_everyNDay);
    qint64 limit = RecurrenceLastDay;
    if (range.kind() == trrEndAfterNOccurrences)
        limit = std::min<qint64>(limit, first + (qint64(range.count()) - 1) * n);
    else
        limit = std::min<qint64>(limit, range.endDate());
    return TRDay(first + (limit - first) / n * n);
}

void TRecurrenceRuleDayly1::saveRule(TArchXML &values) const
{
    values.writeInteger(QStringLiteral("EveryNDay"), m_everyNDay);
}

void TRecurrenceRuleDayly1::loadRule(const TArchXML &values)
{
    m_everyNDay = storedInt(values, QStringLiteral("EveryNDay"));
}

QString TRecurrenceRuleDayly1::describe() const
{
    if (m_everyNDay < 2)
        return QStringLiteral("Occurs every day");
    return QStringLiteral("Occurs every %1 days").arg(m_everyNDay);
}

// ---------------------------------------------------------------------------------------------

bool TRecurrenceRuleDayly2::isValid() const
{
    return !weekendDays().isAll();
}

bool TRecurrenceRuleDayly2::isOccurrence(TRDay day, TRDay) const
{
    return !weekendDays().contains(recurrenceDayOfWeek(day));
}

qint64 TRecurrenceRuleDayly2::findNext(TRDay after, TRDay, bool) const
{
    const TRWeekDaysSet weekend = weekendDays();
    for (qint64 day = qint64(after) + 1; day <= qint64(after) + 7; ++day) {
        if (!weekend.contains(recurrenceDayOfWeek(TRDay(day))))
            return day;
    }
    return 0;
}

QString TRecurrenceRuleDayly2::describe() const
{
    return QStringLiteral("Occurs every weekday");
}

// ---------------------------------------------------------------------------------------------

void TRecurrenceRuleWeekly::assignRule(const TRecurrenceBaseRule &source)
{
    if (const auto *rule = dynamic_cast<const TRecurrenceRuleWeekly *>(&source)) {
        m_everyNWeek = rule->m_everyNWeek;
        m_weekDays = rule->m_weekDays;
    }
}

bool TRecurrenceRuleWeekly::isOccurrence(TRDay day, TRDay first) const
{
    if (!m_weekDays.contains(recurrenceDayOfWeek(day)))
        return false;
    const qint64 weeks = (mondayOf(day) - mondayOf(first)) / 7;
    return floorMod(weeks, effectiveInterval(m_everyNWeek)) == 0;
}

int TRecurrenceRuleWeekly::scanPeriod() const
{
    return clampedScan(7 * qint64(effectiveInterval(m_everyNWeek)) + 1);
}

qint64 TRecurrenceRuleWeekly::findNext(TRDay after, TRDay first, bool ignoreInterval) const
{
    if (m_weekDays.isEmpty())
        return 0;
    const qint64 n = ignoreInterval ? 1 : effectiveInterval(m_everyNWeek);
    const qint64 firstMonday = mondayOf(first);
    qint64 day = qint64(after) + 1;
    while (day <= RecurrenceLastDay) {
        const qint64 monday = mondayOf(day);
        const qint64 rest = floorMod((monday - firstMonday) / 7, n);
        if (rest != 0) {
            day = monday + 7 * (n - rest);
            continue;
        }
        for (qint64 d = day; d <= monday + 6; ++d) {
            if (m_weekDays.contains(recurrenceDayOfWeek(TRDay(d))))
                return d;
        }
        day = monday + 7 * n;
    }
    return 0;
}

void TRecurrenceRuleWeekly::saveRule(TArchXML &values) const
{
    values.writeInteger(QStringLiteral("EveryNWeek"), m_everyNWeek);
    values.writeText(QStringLiteral("WeekDays"), m_weekDays.toText());
}

void TRecurrenceRuleWeekly::loadRule(const TArchXML &values)
{
    m_everyNWeek = storedInt(values, QStringLiteral("EveryNWeek"));
    m_weekDays = TRWeekDaysSet::fromText(values.readText(QStringLiteral("WeekDays")));
}

QString TRecurrenceRuleWeekly::describe() const
{
    QString text = QStringLiteral("Occurs every ");
    if (m_everyNWeek > 1)
        text += QStringLiteral("%1 weeks on ").arg(m_everyNWeek);
    QStringList names;
    for (TRWeekDays day = 1; day <= 7; ++day) {
        if (m_weekDays.contains(day))
            names << dayName(day);
    }
    QString list = names.join(QLatin1Char(','));
    if (names.size() > 1) {
        const qsizetype comma = list.lastIndexOf(QLatin1Char(','));
        list.replace(comma, 1, QStringLiteral(" and "));
    }
    return text + list;
}

// ---------------------------------------------------------------------------------------------

void TRecurrenceRuleMonthly1::assignRule(const TRecurrenceBaseRule &source)
{
    if (const auto *rule = dynamic_cast<const TRecurrenceRuleMonthly1 *>(&source)) {
        m_everyNMonth = rule->m_everyNMonth;
        m_atDay = rule->m_atDay;
    }
}

bool TRecurrenceRuleMonthly1::isOccurrence(TRDay day, TRDay first) const
{
    const TCivil c = civil(day);
    const int length = daysInMonth(c.year, c.month);
    if (c.day != m_atDay && !(length < m_atDay && c.day == length))
        return false;
    return floorMod(monthIndex(c) - monthIndexOf(first), effectiveInterval(m_everyNMonth)) == 0;
}

qint64 TRecurrenceRuleMonthly1::findNext(TRDay after, TRDay first, bool ignoreInterval) const
{
    if (m_atDay < 1)
        return 0;
    const qint64 n = ignoreInterval ? 1 : effectiveInterval(m_everyNMonth);
    const qint64 day = qint64(after) + 1;
    qint64 index = monthIndexOf(day);
    const qint64 rest = floorMod(index - monthIndexOf(first), n);
    if (rest != 0)
        index += n - rest;
    for (; index <= LastMonthIndex; index += n) {
        const int year = int(floorDiv(index, 12));
        const int month = int(floorMod(index, 12)) + 1;
        const qint64 candidate = dayOrLast(year, month, m_atDay);
        if (candidate >= day)
            return candidate;
    }
    return 0;
}

void TRecurrenceRuleMonthly1::saveRule(TArchXML &values) const
{
    values.writeInteger(QStringLiteral("EveryNMonth"), m_everyNMonth);
    values.writeInteger(QStringLiteral("atDay"), m_atDay);
}

void TRecurrenceRuleMonthly1::loadRule(const TArchXML &values)
{
    m_everyNMonth = storedInt(values, QStringLiteral("EveryNMonth"));
    m_atDay = storedInt(values, QStringLiteral("atDay"));
}

QString TRecurrenceRuleMonthly1::describe() const
{
    return QStringLiteral("Occurs day %1 of every ").arg(m_atDay) + everyMonths(m_everyNMonth);
}

// ---------------------------------------------------------------------------------------------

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

void TRecurrenceRuleMonthly2::assignRule(const TRecurrenceBaseRule &source)
{
    if (const auto *rule = dynamic_cast<const TRecurrenceRuleMonthly2 *>(&source)) {
        m_everyNMonth = rule->m_everyNMonth;
        m_prefix = rule->m_prefix;
        m_sufix = rule->m_sufix;
    }
}

bool TRecurrenceRuleMonthly2::isOccurrence(TRDay day, TRDay first) const
{
    if (floorMod(monthIndexOf(day) - monthIndexOf(first), effectiveInterval(m_everyNMonth)) != 0)
        return false;
    return day == nthDayOfMonth(m_prefix, m_sufix, weekendDays(), day);
}

int TRecurrenceRuleMonthly2::scanPeriod() const
{
    return clampedScan(31 * qint64(effectiveInterval(m_everyNMonth)) + 1);
}

qint64 TRecurrenceRuleMonthly2::findNext(TRDay after, TRDay first, bool ignoreInterval) const
{
    const qint64 n = ignoreInterval ? 1 : effectiveInterval(m_everyNMonth);
    const TRWeekDaysSet weekend = weekendDays();
    const qint64 day = qint64(after) + 1;
    qint64 index = monthIndexOf(day);
    const qint64 rest = floorMod(index - monthIndexOf(first), n);
    if (rest != 0)
        index += n - rest;
    for (; index <= LastMonthIndex; index += n) {
        const qint64 candidate = nthDayOfMonth(m_prefix, m_sufix, weekend, TRDay(monthStart(index)));
        if (candidate != 0 && candidate >= day)
            return candidate;
    }
    return 0;
}

void TRecurrenceRuleMonthly2::saveRule(TArchXML &values) const
{
    values.writeInteger(QStringLiteral("EveryNMonth"), m_everyNMonth);
    values.writeInteger(QStringLiteral("Prefix"), m_prefix);
    values.writeInteger(QStringLiteral("Sufix"), m_sufix);
}

void TRecurrenceRuleMonthly2::loadRule(const TArchXML &values)
{
    m_everyNMonth = storedInt(values, QStringLiteral("EveryNMonth"));
    m_prefix = TROrderPrefixKind(storedInt(values, QStringLiteral("Prefix")));
    m_sufix = TRSufixKind(storedInt(values, QStringLiteral("Sufix")));
}

QString TRecurrenceRuleMonthly2::describe() const
{
    return QStringLiteral("Occurs the ") + orderText() + QStringLiteral(" of every ") +
           everyMonths(m_everyNMonth);
}

// ---------------------------------------------------------------------------------------------

void TRecurrenceRuleYearly1::setMonth(TRMonthKind month)
{
    checkMonth(month);
    m_month = month;
}

void TRecurrenceRuleYearly1::assignRule(const TRecurrenceBaseRule &source)
{
    if (const auto *rule = dynamic_cast<const TRecurrenceRuleYearly1 *>(&source)) {
        m_day = rule->m_day;
        m_month = rule->m_month;
    }
}

bool TRecurrenceRuleYearly1::isValid() const
{
    // 29 February is valid (it falls on the 28th in other years), 30 February is not.
    return m_month >= 1 && m_month <= 12 && m_day >= 1 && m_day <= daysInMonth(2000, m_month);
}

bool TRecurrenceRuleYearly1::isOccurrence(TRDay day, TRDay) const
{
    const TCivil c = civil(day);
    if (c.month != m_month)
        return false;
    const int length = daysInMonth(c.year, c.month);
    return c.day == m_day || (length < m_day && c.day == length);
}

qint64 TRecurrenceRuleYearly1::findNext(TRDay after, TRDay, bool) const
{
    if (!isValid())
        return 0;
    const qint64 day = qint64(after) + 1;
    for (int year = civil(day).year; year <= 9999; ++year) {
        const qint64 candidate = dayOrLast(year, m_month, m_day);
        if (candidate >= day)
            return candidate;
    }
    return 0;
}

void TRecurrenceRuleYearly1::saveRule(TArchXML &values) const
{
    values.writeInteger(QStringLiteral("Day"), m_day);
    values.writeInteger(QStringLiteral("Month"), m_month);
}

void TRecurrenceRuleYearly1::loadRule(const TArchXML &values)
{
    m_day = storedInt(values, QStringLiteral("Day"));
    m_month = storedMonth(values);
}

QString TRecurrenceRuleYearly1::describe() const
{
    return QStringLiteral("Occurs every %1 %2").arg(monthName(m_month)).arg(m_day);
}

// ---------------------------------------------------------------------------------------------

void TRecurrenceRuleYearly2::setMonth(TRMonthKind month)
{
    checkMonth(month);
    m_month = month;
}

void TRecurrenceRuleYearly2::assignRule(const TRecurrenceBaseRule &source)
{
    if (const auto *rule = dynamic_cast<const TRecurrenceRuleYearly2 *>(&source)) {
        m_month = rule->m_month;
        m_prefix = rule->m_prefix;
        m_sufix = rule->m_sufix;
    }
}

bool TRecurrenceRuleYearly2::isOccurrence(TRDay day, TRDay) const
{
    if (civil(day).month != m_month)
        return false;
    return day == nthDayOfMonth(m_prefix, m_sufix, weekendDays(), day);
}

qint64 TRecurrenceRuleYearly2::findNext(TRDay after, TRDay, bool) const
{
    const TRWeekDaysSet weekend = weekendDays();
    const qint64 day = qint64(after) + 1;
    for (int year = civil(day).year; year <= 9999; ++year) {
        const qint64 candidate = nthDayOfMonth(m_prefix, m_sufix, weekend, TRDay(dayOf(year, m_month, 1)));
        if (candidate != 0 && candidate >= day)
            return candidate;
    }
    return 0;
}

void TRecurrenceRuleYearly2::saveRule(TArchXML &values) const
{
    values.writeInteger(QStringLiteral("Month"), m_month);
    values.writeInteger(QStringLiteral("Prefix"), m_prefix);
    values.writeInteger(QStringLiteral("Sufix"), m_sufix);
}

void TRecurrenceRuleYearly2::loadRule(const TArchXML &values)
{
    m_month = storedMonth(values);
    m_prefix = TROrderPrefixKind(storedInt(values, QStringLiteral("Prefix")));
    m_sufix = TRSufixKind(storedInt(values, QStringLiteral("Sufix")));
}

QString TRecurrenceRuleYearly2::describe() const
{
    return QStringLiteral("Occurs the ") + orderText() + QStringLiteral(" of every ") + monthName(m_month);
}

// ---------------------------------------------------------------------------------------------

TRecurrenceManager::TRecurrenceManager(QDate today, QLocale locale)
    : m_range(TOvDateTime::dayNumber(today.isValid() ? today : QDate::currentDate())),
      m_locale(std::move(locale))
{
}

TRecurrenceManager::~TRecurrenceManager() = default;

void TRecurrenceManager::setActiveRuleKind(TRecurrenceRuleKind kind)
{
    // A kind that no rule has (only a damaged stored pattern holds one) falls back to the default.
    m_activeRuleKind = (kind >= trkDayly1 && kind <= trkYearly2) ? kind : trkDayly1;
}

void TRecurrenceManager::setWeekendDays(TRWeekDaysSet days)
{
    if (days.isAll())
        days.remove(1);
    m_weekendDays = days;
}

std::unique_ptr<TRecurrenceBaseRule> TRecurrenceManager::createRule(TRecurrenceRuleKind kind)
{
    switch (kind) {
    case trkDayly1:
        return std::make_unique<TRecurrenceRuleDayly1>(*this);
    case trkDayly2:
        return std::make_unique<TRecurrenceRuleDayly2>(*this);
    case trkWeekly:
        return std::make_unique<TRecurrenceRuleWeekly>(*this);
    case trkMonthly1:
        return std::make_unique<TRecurrenceRuleMonthly1>(*this);
    case trkMonthly2:
        return std::make_unique<TRecurrenceRuleMonthly2>(*this);
    case trkYearly1:
        return std::make_unique<TRecurrenceRuleYearly1>(*this);
    case trkYearly2:
        return std::make_unique<TRecurrenceRuleYearly2>(*this);
    }
    throw TOvError(QStringLiteral("Unknown recurrence rule kind %1").arg(int(kind)));
}

TRecurrenceBaseRule &TRecurrenceManager::getRule(TRecurrenceRuleKind kind)
{
    if (kind < trkDayly1 || kind > trkYearly2)
        throw TOvError(QStringLiteral("Unknown recurrence rule kind %1").arg(int(kind)));
    auto &rule = m_rules[size_t(kind)];
    if (!rule)
        rule = createRule(kind);
    return *rule;
}

const TRecurrenceBaseRule &TRecurrenceManager::getRule(TRecurrenceRuleKind kind) const
{
    // Rules are created on first use, also when only read.
    return const_cast<TRecurrenceManager *>(this)->getRule(kind);
}

TRecurrenceRuleDayly1 &TRecurrenceManager::ruleDayly1()
{
    return static_cast<TRecurrenceRuleDayly1 &>(getRule(trkDayly1));
}

TRecurrenceRuleDayly2 &TRecurrenceManager::ruleDayly2()
{
    return static_cast<TRecurrenceRuleDayly2 &>(getRule(trkDayly2));
}

TRecurrenceRuleWeekly &TRecurrenceManager::ruleWeekly()
{
    return static_cast<TRecurrenceRuleWeekly &>(getRule(trkWeekly));
}

TRecurrenceRuleMonthly1 &TRecurrenceManager::ruleMonthly1()
{
    return static_cast<TRecurrenceRuleMonthly1 &>(getRule(trkMonthly1));
}

TRecurrenceRuleMonthly2 &TRecurrenceManager::ruleMonthly2()
{
    return static_cast<TRecurrenceRuleMonthly2 &>(getRule(trkMonthly2));
}

TRecurrenceRuleYearly1 &TRecurrenceManager::ruleYearly1()
{
    return static_cast<TRecurrenceRuleYearly1 &>(getRule(trkYearly1));
}

TRecurrenceRuleYearly2 &TRecurrenceManager::ruleYearly2()
{
    return static_cast<TRecurrenceRuleYearly2 &>(getRule(trkYearly2));
}

QString TRecurrenceManager::text() const
{
    const TRecurrenceBaseRule &rule = activeRule();
    const auto dateText = [this](TRDay day) {
        return m_locale.toString(TOvDateTime::dateOfDay(day), QLocale::ShortFormat);
    };
    const TRDay first = rule.firstOccurrence();
    QString text =
        rule.describe() + QStringLiteral(" effective ") + dateText(first > 0 ? first : m_range.start());
    if (m_range.hasEnd()) {
        const TRDay last = rule.lastOccurrence();
        // An empty sequence has no last day; the end date still tells until when it runs.
        if (last > 0)
            text += QStringLiteral(" until ") + dateText(last);
        else if (m_range.kind() == trrEndByDate)
            text += QStringLiteral(" until ") + dateText(m_range.endDate());
    }
    return text;
}

bool TRecurrenceManager::saveToStream(QIODevice *stream)
{
    const std::shared_ptr<QDomDocument> document = xmlDoc();
    if (!stream || !document)
        return false;
    QDomDocument &doc = *document;
    QDomElement body = TArchXML::newDocument(doc, QStringLiteral("Recurrence"));
    QDomElement managerElement = doc.createElement(QStringLiteral("RecurrenceManager"));
    body.appendChild(managerElement);

    TArchXML values(managerElement);
    values.writeInteger(QStringLiteral("ActiveRuleKind"), m_activeRuleKind);
    values.writeText(QStringLiteral("WeekendDays"), m_weekendDays.toText());

    QDomElement rangeElement = doc.createElement(QStringLiteral("Range"));
    managerElement.appendChild(rangeElement);
    TArchXML range(rangeElement);
    range.writeInteger(QStringLiteral("Kind"), m_range.kind());
    range.writeDate(QStringLiteral("EndDate"), m_range.endDateValue());
    range.writeInteger(QStringLiteral("Count"), m_range.count());
    range.writeDate(QStringLiteral("Start"), m_range.startDate());

    QDomElement rules = doc.createElement(QStringLiteral("Rules"));
    managerElement.appendChild(rules);
    for (int kind = 0; kind < RecurrenceRuleKindCount; ++kind) {
        QDomElement ruleElement = doc.createElement(QStringLiteral("Rule"));
        rules.appendChild(ruleElement);
        getRule(TRecurrenceRuleKind(kind)).saveToNode(ruleElement);
    }

    const QByteArray compressed = FbBlob::compress(doc.toByteArray(2));
    if (stream->write(compressed) != compressed.size())
        throw TOvError(
            QStringLiteral("The recurrence pattern cannot be written: %1").arg(stream->errorString()));
    return true;
}

void TRecurrenceManager::loadFromStream(QIODevice *stream)
{
    const std::shared_ptr<QDomDocument> document = xmlDoc();
    if (!stream || !document)
        return;
    const QByteArray data = stream->readAll();
    if (data.isEmpty())
        return;
    QDomDocument &doc = *document;
    doc = QDomDocument();
    const QByteArray xml = inflateData(data);
    if (xml.trimmed().isEmpty())
        return;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(xml, &message, &line, &column))
        throw TOvError(QStringLiteral("The recurrence pattern is not valid XML (line %1, column %2: %3).")
                           .arg(line)
                           .arg(column)
                           .arg(message));
    loadDocument(doc);
}

QByteArray TRecurrenceManager::saveToBytes()
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!saveToStream(&buffer))
        return QByteArray();
    return data;
}

void TRecurrenceManager::loadFromBytes(const QByteArray &data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    loadFromStream(&buffer);
}

void TRecurrenceManager::loadDocument(const QDomDocument &document)
{
    const QDomElement root = document.documentElement();
    if (root.isNull() || root.tagName() != QLatin1String("Recurrence"))
        return;
    const QDomElement managerElement =
        root.firstChildElement(QStringLiteral("Body")).firstChildElement(QStringLiteral("RecurrenceManager"));
    if (managerElement.isNull())
        return;

    // Each value is applied as soon as it is read, so a failing one leaves the earlier ones set.
    const TArchXML values(managerElement);
    setActiveRuleKind(TRecurrenceRuleKind(storedInt(values, QStringLiteral("ActiveRuleKind"))));
    setWeekendDays(TRWeekDaysSet::fromText(values.readText(QStringLiteral("WeekendDays"))));

    const QDomElement rangeElement = values.child(QStringLiteral("Range"));
    if (!rangeElement.isNull()) {
        const TArchXML range(rangeElement);
        m_range.setKind(TRecurrenceRangeKind(storedInt(range, QStringLiteral("Kind"))));
        m_range.setEndDate(range.readDate(QStringLiteral("EndDate")));
        m_range.setStoredCount(storedInt(range, QStringLiteral("Count")));
        m_range.setStart(range.readDate(QStringLiteral("Start")));
    }

    const QDomElement rules = values.child(QStringLiteral("Rules"));
    for (QDomElement rule = rules.firstChildElement(QStringLiteral("Rule")); !rule.isNull();
         rule = rule.nextSiblingElement(QStringLiteral("Rule"))) {
        const TArchXML ruleValues(rule);
        if (!ruleValues.hasValue(QStringLiteral("Kind")))
            continue;
        const qint64 kind = ruleValues.readInteger(QStringLiteral("Kind"));
        if (kind < trkDayly1 || kind > trkYearly2)
            continue;
        getRule(TRecurrenceRuleKind(kind)).loadFromNode(rule);
    }
}

void TRecurrenceManager::assign(const TRecurrenceManager &other)
{
    if (&other == this)
        return;
    m_weekendDays = other.m_weekendDays;
    m_activeRuleKind = other.m_activeRuleKind;
    m_range.assign(other.m_range);
    for (int kind = 0; kind < RecurrenceRuleKindCount; ++kind)
        getRule(TRecurrenceRuleKind(kind)).assignRule(other.getRule(TRecurrenceRuleKind(kind)));
}

TRecurrenceCheck TRecurrenceManager::checkPattern(double durationDays) const
{
    const TRecurrenceBaseRule &rule = activeRule();
    TRecurrenceIterator iterator;
    rule.initIterator(iterator);
    if (rule.eof(iterator))
        return TRecurrenceCheck::InvalidPattern;
    const int interval = rule.minInterval();
    if (interval > 0 && interval < durationDays)
        return TRecurrenceCheck::DurationTooLong;
    return TRecurrenceCheck::Ok;
}

QString TRecurrenceManager::checkMessage(TRecurrenceCheck check)
{
    switch (check) {
    case TRecurrenceCheck::InvalidPattern:
        return QStringLiteral("Invalid recurrence pattern.");
    case TRecurrenceCheck::DurationTooLong:
        return QStringLiteral("The duration is too long.");
    case TRecurrenceCheck::Ok:
        break;
    }
    return QString();
}
