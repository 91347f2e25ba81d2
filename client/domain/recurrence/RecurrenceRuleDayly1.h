#pragma once

#include "domain/recurrence/RecurrenceBaseRule.h"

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
