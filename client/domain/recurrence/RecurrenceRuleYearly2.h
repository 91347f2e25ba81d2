#pragma once

#include "domain/recurrence/RecurrenceBaseRule.h"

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
