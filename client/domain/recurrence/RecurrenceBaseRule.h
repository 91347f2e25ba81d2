#pragma once

#include "domain/recurrence/RecurrenceTypes.h"
#include <QDomElement>
#include <QLocale>
#include <QString>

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
