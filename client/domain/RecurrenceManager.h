#pragma once

#include "OvDateTime.h"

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
TRWeekDays RecurrenceDayOfWeek(TRDay day);

// The day of day's month that the prefix and day kind pick, 0 when the month has none (see the
// rules below); weekend days decide what working and weekend days are.
TRDay NthDayOfMonth(TROrderPrefixKind prefix, TRSufixKind sufix, TRWeekDaysSet weekendDays, TRDay day);

// One walk over the occurrences of a rule.
struct TRecurrenceIterator
{
    const class TRecurrenceBaseRule *Rule = nullptr;
    TRDay Current = 0;
    int Index = 0;          // 0 for the first occurrence
    TRDay First = 0;        // the intervals of every N days, weeks or months count from here
    bool Exhausted = false; // no further occurrence before the last day the calendar holds
};

// From when to until when a pattern yields days.
class TRecurrenceRangeOptions
{
public:
    explicit TRecurrenceRangeOptions(TRDay today) : m_start(today), m_endDate(today) {}

    TRDay Start() const { return m_start; }
    QDate StartDate() const;
    // Only the date part of what is assigned is kept.
    void SetStart(TRDay day) { m_start = day; }
    void SetStart(QDate date);
    void SetStart(const QDateTime &dateTime) { SetStart(dateTime.date()); }
    void SetStart(TOvDateTime value) { m_start = value.day(); }

    TRecurrenceRangeKind Kind() const { return m_kind; }
    void SetKind(TRecurrenceRangeKind kind) { m_kind = kind; }

    // Setting 0 or less stores 1.
    int Count() const { return m_count; }
    void SetCount(int count) { m_count = count < 1 ? 1 : count; }

    TRDay EndDate() const { return m_endDate; }
    QDate EndDateValue() const;
    void SetEndDate(TRDay day) { m_endDate = day; }
    void SetEndDate(QDate date);
    void SetEndDate(const QDateTime &dateTime) { SetEndDate(dateTime.date()); }
    void SetEndDate(TOvDateTime value) { m_endDate = value.day(); }

    // Whether the range ends, by a count or by a date.
    bool HasEnd() const { return m_kind == trrEndAfterNOccurrences || m_kind == trrEndByDate; }

    void Assign(const TRecurrenceRangeOptions &other);
    // A stored count is taken as it stands, without the correction of SetCount.
    void SetStoredCount(int count) { m_count = count; }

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

    TRecurrenceManager &Manager() const { return m_manager; }

    // Whether this rule is the one in force; setting true makes it so, false does nothing.
    bool Active() const;
    void SetActive(bool active);

    // Copies the rule's own settings from a rule of the same kind; throws TOvError otherwise.
    void Assign(const TRecurrenceBaseRule &source);

    virtual void AssignRule(const TRecurrenceBaseRule &source);
    // Whether the rule can yield any day.
    virtual bool IsValid() const { return true; }
    // The first day on or after the range's start that fits the rule's shape; 0 when not valid.
    virtual TRDay FirstDate() const;
    virtual TRecurrenceRuleKind RuleKind() const = 0;
    // Whether the rule yields the day, given the first occurrence of the series.
    virtual bool IsOccurrence(TRDay day, TRDay first) const = 0;
    // How many days past the first occurrence MinInterval looks.
    virtual int ScanPeriod() const = 0;
    virtual void SaveRule(TArchXML &values) const;
    virtual void LoadRule(const TArchXML &values);
    // Writes "Kind" and the own fields into the element; reads the own fields back.
    virtual void SaveToNode(QDomElement element) const;
    virtual void LoadFromNode(QDomElement element);
    // The rule's English sentence with the locale's day and month names.
    virtual QString Describe() const = 0;

    void InitIterator(TRecurrenceIterator &iterator) const;
    bool Eof(const TRecurrenceIterator &iterator) const;
    bool Next(TRecurrenceIterator &iterator) const;

    // The first occurrence, 0 for an empty sequence.
    TRDay FirstOccurrence() const;
    // The last occurrence; 0 when the range has no end or the sequence is empty.
    TRDay LastOccurrence() const;
    // The shortest distance in days between two consecutive occurrences within ScanPeriod days
    // of the first; 0 when there are fewer than two.
    int MinInterval() const;

    // The smallest day after `after` (and not before day 1) for which IsOccurrence(day, first)
    // holds, or, with ignoreInterval, IsOccurrence(day, day); 0 when there is none up to the
    // last day. Gives the same days as stepping one day at a time, only faster.
    TRDay NextOccurrenceAfter(TRDay after, TRDay first, bool ignoreInterval) const;

protected:
    // NextOccurrenceAfter without the bounds: any day > after may be returned, 0 for none.
    virtual qint64 FindNext(TRDay after, TRDay first, bool ignoreInterval) const;
    // The last occurrence of a series with an end, given its first occurrence, which is within
    // the range; the walk from occurrence to occurrence unless a rule knows it directly.
    virtual TRDay LastOccurrenceFrom(TRDay first) const;

    TRWeekDaysSet WeekendDays() const;
    const TRecurrenceRangeOptions &Range() const;
    const QLocale &Locale() const;
    QString DayName(TRWeekDays day) const;
    QString MonthName(TRMonthKind month) const;

private:
    TRecurrenceManager &m_manager;
};

class TRecurrenceRuleDayly1 : public TRecurrenceBaseRule
{
public:
    using TRecurrenceBaseRule::TRecurrenceBaseRule;

    int EveryNDay() const { return m_everyNDay; }
    void SetEveryNDay(int value) { m_everyNDay = value < 1 ? 1 : value; }

    void AssignRule(const TRecurrenceBaseRule &source) override;
    TRecurrenceRuleKind RuleKind() const override { return trkDayly1; }
    bool IsOccurrence(TRDay day, TRDay first) const override;
    int ScanPeriod() const override;
    void SaveRule(TArchXML &values) const override;
    void LoadRule(const TArchXML &values) override;
    QString Describe() const override;

protected:
    qint64 FindNext(TRDay after, TRDay first, bool ignoreInterval) const override;
    TRDay LastOccurrenceFrom(TRDay first) const override;

private:
    int m_everyNDay = 1;
};

class TRecurrenceRuleDayly2 : public TRecurrenceBaseRule
{
public:
    using TRecurrenceBaseRule::TRecurrenceBaseRule;

    bool IsValid() const override;
    TRecurrenceRuleKind RuleKind() const override { return trkDayly2; }
    bool IsOccurrence(TRDay day, TRDay first) const override;
    int ScanPeriod() const override { return 14; }
    QString Describe() const override;

protected:
    qint64 FindNext(TRDay after, TRDay first, bool ignoreInterval) const override;
};

class TRecurrenceRuleWeekly : public TRecurrenceBaseRule
{
public:
    using TRecurrenceBaseRule::TRecurrenceBaseRule;

    int EveryNWeek() const { return m_everyNWeek; }
    void SetEveryNWeek(int value) { m_everyNWeek = value < 1 ? 1 : value; }
    TRWeekDaysSet WeekDays() const { return m_weekDays; }
    void SetWeekDays(TRWeekDaysSet days) { m_weekDays = days; }

    void AssignRule(const TRecurrenceBaseRule &source) override;
    bool IsValid() const override { return !m_weekDays.isEmpty(); }
    TRecurrenceRuleKind RuleKind() const override { return trkWeekly; }
    bool IsOccurrence(TRDay day, TRDay first) const override;
    int ScanPeriod() const override;
    void SaveRule(TArchXML &values) const override;
    void LoadRule(const TArchXML &values) override;
    QString Describe() const override;

protected:
    qint64 FindNext(TRDay after, TRDay first, bool ignoreInterval) const override;

private:
    int m_everyNWeek = 1;
    TRWeekDaysSet m_weekDays = {1}; // Monday
};

class TRecurrenceRuleMonthly1 : public TRecurrenceBaseRule
{
public:
    using TRecurrenceBaseRule::TRecurrenceBaseRule;

    int EveryNMonth() const { return m_everyNMonth; }
    void SetEveryNMonth(int value) { m_everyNMonth = value < 1 ? 1 : value; }
    // 1..31; a month with fewer days yields its last day.
    int atDay() const { return m_atDay; }
    void SetatDay(int value) { m_atDay = value < 1 ? 1 : (value > 31 ? 31 : value); }

    void AssignRule(const TRecurrenceBaseRule &source) override;
    bool IsValid() const override { return m_atDay >= 1; }
    TRecurrenceRuleKind RuleKind() const override { return trkMonthly1; }
    bool IsOccurrence(TRDay day, TRDay first) const override;
    int ScanPeriod() const override { return 1461; }
    void SaveRule(TArchXML &values) const override;
    void LoadRule(const TArchXML &values) override;
    QString Describe() const override;

protected:
    qint64 FindNext(TRDay after, TRDay first, bool ignoreInterval) const override;

private:
    int m_everyNMonth = 1;
    int m_atDay = 1;
};

// The fields and checks that the two "P-th S of a month" rules share.
class TRecurrenceNthDayRule : public TRecurrenceBaseRule
{
public:
    using TRecurrenceBaseRule::TRecurrenceBaseRule;

    TROrderPrefixKind Prefix() const { return m_prefix; }
    void SetPrefix(TROrderPrefixKind value) { m_prefix = value; }
    TRSufixKind Sufix() const { return m_sufix; }
    void SetSufix(TRSufixKind value) { m_sufix = value; }

    bool IsValid() const override;

protected:
    // "first weekday", "last Monday" and the like.
    QString OrderText() const;

    TROrderPrefixKind m_prefix = troFirst;
    TRSufixKind m_sufix = trsDay;
};

class TRecurrenceRuleMonthly2 : public TRecurrenceNthDayRule
{
public:
    using TRecurrenceNthDayRule::TRecurrenceNthDayRule;

    int EveryNMonth() const { return m_everyNMonth; }
    void SetEveryNMonth(int value) { m_everyNMonth = value < 1 ? 1 : value; }

    void AssignRule(const TRecurrenceBaseRule &source) override;
    TRecurrenceRuleKind RuleKind() const override { return trkMonthly2; }
    bool IsOccurrence(TRDay day, TRDay first) const override;
    int ScanPeriod() const override;
    void SaveRule(TArchXML &values) const override;
    void LoadRule(const TArchXML &values) override;
    QString Describe() const override;

protected:
    qint64 FindNext(TRDay after, TRDay first, bool ignoreInterval) const override;

private:
    int m_everyNMonth = 1;
};

class TRecurrenceRuleYearly1 : public TRecurrenceBaseRule
{
public:
    using TRecurrenceBaseRule::TRecurrenceBaseRule;

    // 1..31; a month with fewer days yields its last day (29 February falls on the 28th).
    int Day() const { return m_day; }
    void SetDay(int value) { m_day = value < 1 ? 1 : (value > 31 ? 31 : value); }
    TRMonthKind Month() const { return m_month; }
    // Throws TOvError (a range error) outside 1..12.
    void SetMonth(TRMonthKind month);

    void AssignRule(const TRecurrenceBaseRule &source) override;
    bool IsValid() const override;
    TRecurrenceRuleKind RuleKind() const override { return trkYearly1; }
    bool IsOccurrence(TRDay day, TRDay first) const override;
    int ScanPeriod() const override { return 731; }
    void SaveRule(TArchXML &values) const override;
    void LoadRule(const TArchXML &values) override;
    QString Describe() const override;

protected:
    qint64 FindNext(TRDay after, TRDay first, bool ignoreInterval) const override;

private:
    int m_day = 1;
    TRMonthKind m_month = 1;
};

class TRecurrenceRuleYearly2 : public TRecurrenceNthDayRule
{
public:
    using TRecurrenceNthDayRule::TRecurrenceNthDayRule;

    TRMonthKind Month() const { return m_month; }
    // Throws TOvError (a range error) outside 1..12.
    void SetMonth(TRMonthKind month);

    void AssignRule(const TRecurrenceBaseRule &source) override;
    TRecurrenceRuleKind RuleKind() const override { return trkYearly2; }
    bool IsOccurrence(TRDay day, TRDay first) const override;
    int ScanPeriod() const override { return 731; }
    void SaveRule(TArchXML &values) const override;
    void LoadRule(const TArchXML &values) override;
    QString Describe() const override;

protected:
    qint64 FindNext(TRDay after, TRDay first, bool ignoreInterval) const override;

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

    TRecurrenceRuleKind ActiveRuleKind() const { return m_activeRuleKind; }
    void SetActiveRuleKind(TRecurrenceRuleKind kind);

    TRWeekDaysSet WeekendDays() const { return m_weekendDays; }
    // All seven days store Tuesday to Sunday: Monday stays a working day.
    void SetWeekendDays(TRWeekDaysSet days);

    TRecurrenceRangeOptions &Range() { return m_range; }
    const TRecurrenceRangeOptions &Range() const { return m_range; }

    // Rules are created on first use with their defaults.
    TRecurrenceBaseRule &GetRule(TRecurrenceRuleKind kind);
    const TRecurrenceBaseRule &GetRule(TRecurrenceRuleKind kind) const;
    TRecurrenceBaseRule &ActiveRule() { return GetRule(m_activeRuleKind); }
    const TRecurrenceBaseRule &ActiveRule() const { return GetRule(m_activeRuleKind); }

    TRecurrenceRuleDayly1 &RuleDayly1();
    TRecurrenceRuleDayly2 &RuleDayly2();
    TRecurrenceRuleWeekly &RuleWeekly();
    TRecurrenceRuleMonthly1 &RuleMonthly1();
    TRecurrenceRuleMonthly2 &RuleMonthly2();
    TRecurrenceRuleYearly1 &RuleYearly1();
    TRecurrenceRuleYearly2 &RuleYearly2();

    // The document used for storing and loading. It stays the owner's: when the owner drops it,
    // the manager has none.
    void SetXMLDoc(const std::shared_ptr<QDomDocument> &document) { m_xmlDoc = document; }
    std::shared_ptr<QDomDocument> XMLDoc() const { return m_xmlDoc.lock(); }

    const QLocale &Locale() const { return m_locale; }
    void SetLocale(const QLocale &locale) { m_locale = locale; }

    // "Occurs every day effective 3/5/24 until 3/9/24" and the like.
    QString Text() const;

    // False when there is no stream or document; otherwise writes the compressed stored form.
    bool SaveToStream(QIODevice *stream);
    // Reads a stored form. Throws TOvError with the decompressor's or the XML parser's message
    // when the data cannot be inflated or parsed, and on stored values that cannot be read back;
    // values read before the failing one stay applied.
    void LoadFromStream(QIODevice *stream);
    // The same through a byte array (empty when there is no document).
    QByteArray SaveToBytes();
    void LoadFromBytes(const QByteArray &data);

    void Assign(const TRecurrenceManager &other);

    // The recurrence dialog's check before it accepts a pattern with an item of that duration.
    TRecurrenceCheck CheckPattern(double durationDays) const;
    static QString CheckMessage(TRecurrenceCheck check);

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
