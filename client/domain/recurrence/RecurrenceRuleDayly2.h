#pragma once

#include "domain/recurrence/RecurrenceBaseRule.h"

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
