#pragma once

#include "domain/recurrence/RecurrenceBaseRule.h"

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
