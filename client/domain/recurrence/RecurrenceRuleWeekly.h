#pragma once

#include "domain/recurrence/RecurrenceBaseRule.h"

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
