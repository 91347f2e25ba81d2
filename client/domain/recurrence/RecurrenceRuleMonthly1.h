#pragma once

#include "domain/recurrence/RecurrenceBaseRule.h"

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
