#pragma once

#include "shared/OvDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QLocale>
#include <QString>

#include <array>
#include <initializer_list>
#include <memory>

class QIODevice;
class TArchXML;
class TRecurrenceManager;

// A day as a whole TOvDateTime day number (2024-03-05 is 45356). 0 stands for "no day".
using TRDay = int;

// Occurrences lie between 1899-12-31 (day 1) and 9999-12-31, the last day a database timestamp
// holds; a sequence that would run past that day ends there.
inline constexpr TRDay RecurrenceFirstDay = 1;
inline constexpr TRDay RecurrenceLastDay = 2958465;

// The stored numbers of these enumerations are part of the stored pattern. Their underlying type
// is int so that a stored value outside the named ones is kept as it was read.
enum TRecurrenceRuleKind : int
{
    trkDayly1 = 0, // every N days
    trkDayly2 = 1, // every working day
    trkWeekly = 2,
    trkMonthly1 = 3, // day D of every N months
    trkMonthly2 = 4, // the P-th S of every N months
    trkYearly1 = 5,  // day D of month M
    trkYearly2 = 6   // the P-th S of month M
};
inline constexpr int RecurrenceRuleKindCount = 7;

enum TRecurrenceRangeKind : int
{
    trrNoEndDate = 0,
    trrEndAfterNOccurrences = 1,
    trrEndByDate = 2
};

enum TROrderPrefixKind : int
{
    troFirst = 0,
    troSecond = 1,
    troThird = 2,
    troFourth = 3,
    troLast = 4
};

// trsW1 .. trsW7 stand for ISO days 1 (Monday) .. 7 (Sunday).
enum TRSufixKind : int
{
    trsDay = 0,
    trsWeekDay = 1,
    trsWeekendDay = 2,
    trsW1 = 3,
    trsW2 = 4,
    trsW3 = 5,
    trsW4 = 6,
    trsW5 = 7,
    trsW6 = 8,
    trsW7 = 9
};

// ISO day of the week, 1 = Monday .. 7 = Sunday.
using TRWeekDays = int;
// A month, 1..12.
using TRMonthKind = int;

// A set of days of the week in one byte: bit n stands for ISO day n, bit 0 is always clear.
class TRWeekDaysSet
{
public:
    constexpr TRWeekDaysSet() = default;
    constexpr explicit TRWeekDaysSet(quint8 bits) : m_bits(bits & AllDays) {}
    constexpr TRWeekDaysSet(std::initializer_list<TRWeekDays> days)
    {
        for (const TRWeekDays day : days)
            insert(day);
    }

    static constexpr quint8 AllDays = 0xFE;

    constexpr bool contains(TRWeekDays day) const { return day >= 1 && day <= 7 && (m_bits >> day) & 1; }
    constexpr void insert(TRWeekDays day)
    {
        if (day >= 1 && day <= 7)
            m_bits |= quint8(1u << day);
    }
    constexpr void remove(TRWeekDays day)
    {
        if (day >= 1 && day <= 7)
            m_bits &= quint8(~(1u << day));
    }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr bool isAll() const { return m_bits == AllDays; }
    constexpr quint8 toByte() const { return m_bits; }
    constexpr bool operator==(const TRWeekDaysSet &) const = default;

    // Seven characters, the n-th "1" when day n is in the set ("0000011" for the weekend).
    QString toText() const;
    // Reads the first seven characters; throws TOvError (a range error) on a shorter text.
    static TRWeekDaysSet fromText(const QString &text);

private:
    quint8 m_bits = 0;
};

// ISO day of the week of a day number.
TRWeekDays recurrenceDayOfWeek(TRDay day);

// The day of day's month that the prefix and day kind pick, 0 when the month has none (see the
// rules below); weekend days decide what working and weekend days are.
TRDay nthDayOfMonth(TROrderPrefixKind prefix, TRSufixKind sufix, TRWeekDaysSet weekendDays, TRDay day);

// One walk over the occurrences of a rule.
struct TRecurrenceIterator
{
    const class TRecurrenceBaseRule *rule = nullptr;
    TRDay current = 0;
    int index = 0;          // 0 for the first occurrence
    TRDay first = 0;        // the intervals of every N days, weeks or months count from here
    bool exhausted = false; // no further occurrence before the last day the calendar holds
};

// From when to until when a pattern yields days.
class TRecurrenceRangeOptions
{
public:
    explicit TRecurrenceRangeOptions(TRDay today) : m_start(today), m_endDate(today) {}

    TRDay start() const { return m_start; }
    QDate startDate() const;
    // Only the date part of what is assigned is kept.
    void setStart(TRDay day) { m_start = day; }
    void setStart(QDate date);
    void setStart(const QDateTime &dateTime) { setStart(dateTime.date()); }
    void setStart(TOvDateTime value) { m_start = value.day(); }

    TRecurrenceRangeKind kind() const { return m_kind; }
    void setKind(TRecurrenceRangeKind kind) { m_kind = kind; }

    // Setting 0 or less stores 1.
    int count() const { return m_count; }
    void setCount(int count) { m_count = count < 1 ? 1 : count; }

    TRDay endDate() const { return m_endDate; }
    QDate endDateValue() const;
    void setEndDate(TRDay day) { m_endDate = day; }
    void setEndDate(QDate date);
    void setEndDate(const QDateTime &dateTime) { setEndDate(dateTime.date()); }
    void setEndDate(TOvDateTime value) { m_endDate = value.day(); }

    // Whether the range ends, by a count or by a date.
    bool hasEnd() const { return m_kind == trrEndAfterNOccurrences || m_kind == trrEndByDate; }

    void assign(const TRecurrenceRangeOptions &other);
    // A stored count is taken as it stands, without the correction of setCount.
    void setStoredCount(int count) { m_count = count; }

private:
    TRDay m_start;
    TRecurrenceRangeKind m_kind = trrNoEndDate;
    int m_count = 1;
    TRDay m_endDate;
};

// One of the seven recurrence rules. A rule belongs to its manager, which it asks for the weekend
// days and the range.
class TRecurrenceBaseRule
{
public:
    explicit TRecurrenceBaseRule(TRecurrenceManager &manager) : m_manager(manager) {}
    virtual ~TRecurrenceBaseRule() = default;
    TRecurrenceBaseRule(const TRecurrenceBaseRule &) = delete;
    TRecurrenceBaseRule &operator=(const TRecurrenceBaseRule &) = delete;

    TRecurrenceManager &manager() const { return m_manager; }

    // Whether this rule is the one in force; setting true makes it so, false does nothing.
    bool active() const;
    void setActive(bool active);

    // Copies the rule's own settings from a rule of the same kind; throws TOvError otherwise.
    void assign(const TRecurrenceBaseRule &source);

    virtual void assignRule(const TRecurrenceBaseRule &source);
    // Whether the rule can yield any day.
    virtual bool isValid() const { return true; }
    // The first day on or after the range's start that fits the rule's shape; 0 when not valid.
    virtual TRDay firstDate() const;
    virtual TRecurrenceRuleKind ruleKind() const = 0;
    // Whether the rule yields the day, given the first occurrence of the series.
    virtual bool isOccurrence(TRDay day, TRDay first) const = 0;
    // How many days past the first occurrence minInterval looks.
    virtual int scanPeriod() const = 0;
    virtual void saveRule(TArchXML &values) const;
    virtual void loadRule(const TArchXML &values);
    // Writes "Kind" and the own fields into the element; reads the own fields back.
    virtual void saveToNode(QDomElement element) const;
    virtual void loadFromNode(QDomElement element);
    // The rule's English sentence with the locale's day and month names.
    virtual QString describe() const = 0;

    void initIterator(TRecurrenceIterator &iterator) const;
    bool eof(const TRecurrenceIterator &iterator) const;
    bool next(TRecurrenceIterator &iterator) const;

    // The first occurrence, 0 for an empty sequence.
    TRDay firstOccurrence() const;
    // The last occurrence; 0 when the range has no end or the sequence is empty.
    TRDay lastOccurrence() const;
    // The shortest distance in days between two consecutive occurrences within scanPeriod days
    // of the first; 0 when there are fewer than two.
    int minInterval() const;

    // The smallest day after `after` (and not before day 1) for which isOccurrence(day, first)
    // holds, or, with ignoreInterval, isOccurrence(day, day); 0 when there is none up to the
    // last day. Gives the same days as stepping one day at a time, only faster.
    TRDay nextOccurrenceAfter(TRDay after, TRDay first, bool ignoreInterval) const;

protected:
    // nextOccurrenceAfter without the bounds: any day > after may be returned, 0 for none.
    virtual qint64 findNext(TRDay after, TRDay first, bool ignoreInterval) const;
    // The last occurrence of a series with an end, given its first occurrence, which is within
    // the range; the walk from occurrence to occurrence unless a rule knows it directly.
    virtual TRDay lastOccurrenceFrom(TRDay first) const;

    TRWeekDaysSet weekendDays() const;
    const TRecurrenceRangeOptions &range() const;
    const QLocale &locale() const;
    QString dayName(TRWeekDays day) const;
    QString monthName(TRMonthKind month) const;

private:
    TRecurrenceManager &m_manager;
};

class TRecurrenceRuleDayly1 : public TRecurrenceBaseRule
{
public:
    using TRecurrenceBaseRule::TRecurrenceBaseRule;

    int everyNDay() const { return m_everyNDay; }
    void setEveryNDay(int value) { m_everyNDay = value < 1 ? 1 : value; }

    void assignRule(const TRecurrenceBaseRule &source) override;
    TRecurrenceRuleKind ruleKind() const override { return trkDayly1; }
    bool isOccurrence(TRDay day, TRDay first) const override;
    int scanPeriod() const override;
    void saveRule(TArchXML &values) const override;
    void loadRule(const TArchXML &values) override;
    QString describe() const override;

protected:
    qint64 findNext(TRDay after, TRDay first, bool ignoreInterval) const override;
    TRDay lastOccurrenceFrom(TRDay first) const override;

private:
    int m_everyNDay = 1;
};

class TRecurrenceRuleDayly2 : public TRecurrenceBaseRule
{
public:
    using TRecurrenceBaseRule::TRecurrenceBaseRule;

    bool isValid() const override;
    TRecurrenceRuleKind ruleKind() const override { return trkDayly2; }
    bool isOccurrence(TRDay day, TRDay first) const override;
    int scanPeriod() const override { return 14; }
    QString describe() const override;

protected:
    qint64 findNext(TRDay after, TRDay first, bool ignoreInterval) const override;
};

class TRecurrenceRuleWeekly : public TRecurrenceBaseRule
{
public:
    using TRecurrenceBaseRule::TRecurrenceBaseRule;

    int everyNWeek() const { return m_everyNWeek; }
    void setEveryNWeek(int value) { m_everyNWeek = value < 1 ? 1 : value; }
    TRWeekDaysSet weekDays() const { return m_weekDays; }
    void setWeekDays(TRWeekDaysSet days) { m_weekDays = days; }

    void assignRule(const TRecurrenceBaseRule &source) override;
    bool isValid() const override { return !m_weekDays.isEmpty(); }
    TRecurrenceRuleKind ruleKind() const override { return trkWeekly; }
    bool isOccurrence(TRDay day, TRDay first) const override;
    int scanPeriod() const override;
    void saveRule(TArchXML &values) const override;
    void loadRule(const TArchXML &values) override;
    QString describe() const override;

protected:
    qint64 findNext(TRDay after, TRDay first, bool ignoreInterval) const override;

private:
    int m_everyNWeek = 1;
    TRWeekDaysSet m_weekDays = {1}; // Monday
};

class TRecurrenceRuleMonthly1 : public TRecurrenceBaseRule
{
public:
    using TRecurrenceBaseRule::TRecurrenceBaseRule;

    int everyNMonth() const { return m_everyNMonth; }
    void setEveryNMonth(int value) { m_everyNMonth = value < 1 ? 1 : value; }
    // 1..31; a month with fewer days yields its last day.
    int atDay() const { return m_atDay; }
    void setAtDay(int value) { m_atDay = value < 1 ? 1 : (value > 31 ? 31 : value); }

    void assignRule(const TRecurrenceBaseRule &source) override;
    bool isValid() const override { return m_atDay >= 1; }
    TRecurrenceRuleKind ruleKind() const override { return trkMonthly1; }
    bool isOccurrence(TRDay day, TRDay first) const override;
    int scanPeriod() const override { return 1461; }
    void saveRule(TArchXML &values) const override;
    void loadRule(const TArchXML &values) override;
    QString describe() const override;

protected:
    qint64 findNext(TRDay after, TRDay first, bool ignoreInterval) const override;

private:
    int m_everyNMonth = 1;
    int m_atDay = 1;
};

// The fields and checks that the two "P-th S of a month" rules share.
class TRecurrenceNthDayRule : public TRecurrenceBaseRule
{
public:
    using TRecurrenceBaseRule::TRecurrenceBaseRule;

    TROrderPrefixKind prefix() const { return m_prefix; }
    void setPrefix(TROrderPrefixKind value) { m_prefix = value; }
    TRSufixKind sufix() const { return m_sufix; }
    void setSufix(TRSufixKind value) { m_sufix = value; }

    bool isValid() const override;

protected:
    // "first weekday", "last Monday" and the like.
    QString orderText() const;

    TROrderPrefixKind m_prefix = troFirst;
    TRSufixKind m_sufix = trsDay;
};

class TRecurrenceRuleMonthly2 : public TRecurrenceNthDayRule
{
public:
    using TRecurrenceNthDayRule::TRecurrenceNthDayRule;

    int everyNMonth() const { return m_everyNMonth; }
    void setEveryNMonth(int value) { m_everyNMonth = value < 1 ? 1 : value; }

    void assignRule(const TRecurrenceBaseRule &source) override;
    TRecurrenceRuleKind ruleKind() const override { return trkMonthly2; }
    bool isOccurrence(TRDay day, TRDay first) const override;
    int scanPeriod() const override;
    void saveRule(TArchXML &values) const override;
    void loadRule(const TArchXML &values) override;
    QString describe() const override;

protected:
    qint64 findNext(TRDay after, TRDay first, bool ignoreInterval) const override;

private:
    int m_everyNMonth = 1;
};

class TRecurrenceRuleYearly1 : public TRecurrenceBaseRule
{
public:
    using TRecurrenceBaseRule::TRecurrenceBaseRule;

    // 1..31; a month with fewer days yields its last day (29 February falls on the 28th).
    int day() const { return m_day; }
    void setDay(int value) { m_day = value < 1 ? 1 : (value > 31 ? 31 : value); }
    TRMonthKind month() const { return m_month; }
    // Throws TOvError (a range error) outside 1..12.
    void setMonth(TRMonthKind month);

    void assignRule(const TRecurrenceBaseRule &source) override;
    bool isValid() const override;
    TRecurrenceRuleKind ruleKind() const override { return trkYearly1; }
    bool isOccurrence(TRDay day, TRDay first) const override;
    int scanPeriod() const override { return 731; }
    void saveRule(TArchXML &values) const override;
    void loadRule(const TArchXML &values) override;
    QString describe() const override;

protected:
    qint64 findNext(TRDay after, TRDay first, bool ignoreInterval) const override;

private:
    int m_day = 1;
    TRMonthKind m_month = 1;
};

class TRecurrenceRuleYearly2 : public TRecurrenceNthDayRule
{
public:
    using TRecurrenceNthDayRule::TRecurrenceNthDayRule;

    TRMonthKind month() const { return m_month; }
    // Throws TOvError (a range error) outside 1..12.
    void setMonth(TRMonthKind month);

    void assignRule(const TRecurrenceBaseRule &source) override;
    TRecurrenceRuleKind ruleKind() const override { return trkYearly2; }
    bool isOccurrence(TRDay day, TRDay first) const override;
    int scanPeriod() const override { return 731; }
    void saveRule(TArchXML &values) const override;
    void loadRule(const TArchXML &values) override;
    QString describe() const override;

protected:
    qint64 findNext(TRDay after, TRDay first, bool ignoreInterval) const override;

private:
    TRMonthKind m_month = 1;
};

// What the recurrence dialog's check of a pattern found.
enum class TRecurrenceCheck
{
    Ok,
    InvalidPattern,
    DurationTooLong
};

// One recurrence pattern: the rule in force, the six others with their own settings, the weekend
// days and the range. Stores itself as a zlib-compressed XML document.
class TRecurrenceManager
{
public:
    // `today` is the default start and end of the range; `locale` gives day and month names and
    // the short date format of Text.
    explicit TRecurrenceManager(QDate today = QDate::currentDate(), QLocale locale = QLocale::system());
    ~TRecurrenceManager();
    TRecurrenceManager(const TRecurrenceManager &) = delete;
    TRecurrenceManager &operator=(const TRecurrenceManager &) = delete;

    // Saturday and Sunday.
    static constexpr TRWeekDaysSet DefaultWeekendDays = TRWeekDaysSet(quint8(192));

    TRecurrenceRuleKind activeRuleKind() const { return m_activeRuleKind; }
    void setActiveRuleKind(TRecurrenceRuleKind kind);

    TRWeekDaysSet weekendDays() const { return m_weekendDays; }
    // All seven days store Tuesday to Sunday: Monday stays a working day.
    void setWeekendDays(TRWeekDaysSet days);

    TRecurrenceRangeOptions &range() { return m_range; }
    const TRecurrenceRangeOptions &range() const { return m_range; }

    // Rules are created on first use with their defaults.
    TRecurrenceBaseRule &getRule(TRecurrenceRuleKind kind);
    const TRecurrenceBaseRule &getRule(TRecurrenceRuleKind kind) const;
    TRecurrenceBaseRule &activeRule() { return getRule(m_activeRuleKind); }
    const TRecurrenceBaseRule &activeRule() const { return getRule(m_activeRuleKind); }

    TRecurrenceRuleDayly1 &ruleDayly1();
    TRecurrenceRuleDayly2 &ruleDayly2();
    TRecurrenceRuleWeekly &ruleWeekly();
    TRecurrenceRuleMonthly1 &ruleMonthly1();
    TRecurrenceRuleMonthly2 &ruleMonthly2();
    TRecurrenceRuleYearly1 &ruleYearly1();
    TRecurrenceRuleYearly2 &ruleYearly2();

    // The document used for storing and loading. It stays the owner's: when the owner drops it,
    // the manager has none.
    void setXMLDoc(const std::shared_ptr<QDomDocument> &document) { m_xmlDoc = document; }
    std::shared_ptr<QDomDocument> xmlDoc() const { return m_xmlDoc.lock(); }

    const QLocale &locale() const { return m_locale; }
    void setLocale(const QLocale &locale) { m_locale = locale; }

    // "Occurs every day effective 3/5/24 until 3/9/24" and the like.
    QString text() const;

    // False when there is no stream or document; otherwise writes the compressed stored form.
    bool saveToStream(QIODevice *stream);
    // Reads a stored form. Throws TOvError with the decompressor's or the XML parser's message
    // when the data cannot be inflated or parsed, and on stored values that cannot be read back;
    // values read before the failing one stay applied.
    void loadFromStream(QIODevice *stream);
    // The same through a byte array (empty when there is no document).
    QByteArray saveToBytes();
    void loadFromBytes(const QByteArray &data);

    void assign(const TRecurrenceManager &other);

    // The recurrence dialog's check before it accepts a pattern with an item of that duration.
    TRecurrenceCheck checkPattern(double durationDays) const;
    static QString checkMessage(TRecurrenceCheck check);

private:
    std::unique_ptr<TRecurrenceBaseRule> createRule(TRecurrenceRuleKind kind);
    void loadDocument(const QDomDocument &document);

    TRecurrenceRuleKind m_activeRuleKind = trkDayly1;
    TRWeekDaysSet m_weekendDays = DefaultWeekendDays;
    TRecurrenceRangeOptions m_range;
    mutable std::array<std::unique_ptr<TRecurrenceBaseRule>, RecurrenceRuleKindCount> m_rules;
    std::weak_ptr<QDomDocument> m_xmlDoc;
    QLocale m_locale;
};
