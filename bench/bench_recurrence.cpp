// lastOccurrence and minInterval of every rule kind, for a series of 9,999 occurrences and for one
// that ends 50 years ahead, beside the plain walk that steps one day at a time and asks the rule
// whether each day is an occurrence.
#include "bench/OvBenchRatio.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvLocalTimeZone.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const QDate Today(2024, 3, 5);

struct TKind
{
    const char *name;
    std::function<void(TRecurrenceManager &)> setUp;
};

const std::vector<TKind> &kinds()
{
    static const std::vector<TKind> list{
        {"EveryDay", [](TRecurrenceManager &) {}},
        {"EveryWorkingDay", [](TRecurrenceManager &m) { m.setActiveRuleKind(trkDayly2); }},
        {"WeeklyMonWedFri",
         [](TRecurrenceManager &m) {
             m.setActiveRuleKind(trkWeekly);
             m.ruleWeekly().setWeekDays({1, 3, 5});
         }},
        {"MonthlyDay31",
         [](TRecurrenceManager &m) {
             m.setActiveRuleKind(trkMonthly1);
             m.ruleMonthly1().setAtDay(31);
         }},
        {"MonthlyLastWorkingDay",
         [](TRecurrenceManager &m) {
             m.setActiveRuleKind(trkMonthly2);
             m.ruleMonthly2().setPrefix(troLast);
             m.ruleMonthly2().setSufix(trsWeekDay);
         }},
        {"YearlyFeb29",
         [](TRecurrenceManager &m) {
             m.setActiveRuleKind(trkYearly1);
             m.ruleYearly1().setDay(29);
             m.ruleYearly1().setMonth(2);
         }},
        {"YearlyLastFridayOfNovember",
         [](TRecurrenceManager &m) {
             m.setActiveRuleKind(trkYearly2);
             m.ruleYearly2().setMonth(11);
             m.ruleYearly2().setPrefix(troLast);
             m.ruleYearly2().setSufix(trsW5);
         }},
    };
    return list;
}

std::unique_ptr<TRecurrenceManager> manager(const TKind &kind, bool byCount)
{
    auto m = std::make_unique<TRecurrenceManager>(Today, QLocale::c());
    kind.setUp(*m);
    if (byCount) {
        m->range().setKind(trrEndAfterNOccurrences);
        m->range().setCount(9999);
    } else {
        m->range().setKind(trrEndByDate);
        m->range().setEndDate(Today.addYears(50));
    }
    return m;
}

// The walk of the rules as written: every day tested, one after the other.
struct TDayByDay
{
    const TRecurrenceBaseRule &rule;
    const TRecurrenceRangeOptions &range;
    TRDay first = 0;
    TRDay current = 0;
    int index = 0;

    TDayByDay(const TRecurrenceBaseRule &r, const TRecurrenceRangeOptions &g) : rule(r), range(g)
    {
        if (!rule.isValid())
            return;
        TRDay day = range.start();
        while (day <= RecurrenceLastDay && !rule.isOccurrence(day, day))
            ++day;
        first = current = day <= RecurrenceLastDay ? day : 0;
    }

    bool eof() const
    {
        if (first == 0 || current > RecurrenceLastDay)
            return true;
        if (range.kind() == trrEndAfterNOccurrences)
            return index >= range.count();
        return range.kind() == trrEndByDate && current > range.endDate();
    }

    bool next()
    {
        if (eof())
            return false;
        ++index;
        do
            ++current;
        while (!eof() && !rule.isOccurrence(current, first));
        return !eof();
    }
};

TRDay dayByDayLast(const TRecurrenceBaseRule &rule, const TRecurrenceRangeOptions &range)
{
    TDayByDay walk(rule, range);
    if (walk.eof())
        return 0;
    TRDay last = walk.current;
    while (walk.next())
        last = walk.current;
    return last;
}

int dayByDayMinInterval(const TRecurrenceBaseRule &rule, const TRecurrenceRangeOptions &range)
{
    TDayByDay walk(rule, range);
    if (walk.eof())
        return 0;
    const qint64 limit = qint64(walk.first) + rule.scanPeriod();
    int result = 0;
    TRDay previous = walk.current;
    walk.next();
    while (!walk.eof() && walk.current <= limit) {
        const int distance = walk.current - previous;
        if (result == 0 || distance < result)
            result = distance;
        previous = walk.current;
        walk.next();
    }
    return result;
}

std::string name(const char *what, const TKind &kind, bool byCount, const char *how)
{
    return std::string(what) + "/" + kind.name + (byCount ? "/Count9999/" : "/Until50Years/") + how;
}

void registerAll()
{
    for (const TKind &kind : kinds()) {
        for (const bool byCount : {true, false}) {
            benchmark::RegisterBenchmark(name("Last", kind, byCount, "engine").c_str(),
                                         [&kind, byCount](benchmark::State &state) {
                                             const auto m = manager(kind, byCount);
                                             for (auto _ : state)
                                                 benchmark::DoNotOptimize(m->activeRule().lastOccurrence());
                                         })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(name("Last", kind, byCount, "daybyday").c_str(),
                                         [&kind, byCount](benchmark::State &state) {
                                             const auto m = manager(kind, byCount);
                                             const TRDay expected = m->activeRule().lastOccurrence();
                                             TRDay got = 0;
                                             for (auto _ : state)
                                                 benchmark::DoNotOptimize(
                                                     got = dayByDayLast(m->activeRule(), m->range()));
                                             if (got != expected)
                                                 state.SkipWithError("the walks disagree");
                                         })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(name("MinInterval", kind, byCount, "engine").c_str(),
                                         [&kind, byCount](benchmark::State &state) {
                                             const auto m = manager(kind, byCount);
                                             for (auto _ : state)
                                                 benchmark::DoNotOptimize(m->activeRule().minInterval());
                                         })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(name("MinInterval", kind, byCount, "daybyday").c_str(),
                                         [&kind, byCount](benchmark::State &state) {
                                             const auto m = manager(kind, byCount);
                                             const int expected = m->activeRule().minInterval();
                                             int got = 0;
                                             for (auto _ : state)
                                                 benchmark::DoNotOptimize(
                                                     got = dayByDayMinInterval(m->activeRule(), m->range()));
                                             if (got != expected)
                                                 state.SkipWithError("the walks disagree");
                                         })
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    OvLocalTimeZone::pin();
    QCoreApplication app(argc, argv);
    registerAll();
    TOvRatioReporter reporter("/engine", "/daybyday");
    return OvRunBenchmarks(argc, argv, reporter);
}
