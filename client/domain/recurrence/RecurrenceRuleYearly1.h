#pragma once

#include "domain/recurrence/RecurrenceBaseRule.h"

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
