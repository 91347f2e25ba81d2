// LastOccurrence and MinInterval of every rule kind, for a series of 9,999 occurrences and for one
// that ends 50 years ahead, beside the plain walk that steps one day at a time and asks the rule
// whether each day is an occurrence.
#include "OvBenchRatio.h"
#include "RecurrenceManager.h"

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
        {"EveryWorkingDay", [](TRecurrenceManager &m) { m.SetActiveRuleKind(trkDayly2); }},
        {"WeeklyMonWedFri",
         [](TRecurrenceManager &m) {
             m.SetActiveRuleKind(trkWeekly);
             m.RuleWeekly().SetWeekDays({1, 3, 5});
         }},
        {"MonthlyDay31",
         [](TRecurrenceManager &m) {
             m.SetActiveRuleKind(trkMonthly1);
             m.RuleMonthly1().SetatDay(31);
         }},
        {"MonthlyLastWorkingDay",
         [](TRecurrenceManager &m) {
             m.SetActiveRuleKind(trkMonthly2);
             m.RuleMonthly2().SetPrefix(troLast);
             m.RuleMonthly2().SetSufix(trsWeekDay);
         }},
        {"YearlyFeb29",
         [](TRecurrenceManager &m) {
             m.SetActiveRuleKind(trkYearly1);
             m.RuleYearly1().SetDay(29);
             m.RuleYearly1().SetMonth(2);
         }},
        {"YearlyLastFridayOfNovember",
         [](TRecurrenceManager &m) {
             m.SetActiveRuleKind(trkYearly2);
             m.RuleYearly2().SetMonth(11);
             m.RuleYearly2().SetPrefix(troLast);
             m.RuleYearly2().SetSufix(trsW5);
         }},
    };
    return list;
}

std::unique_ptr<TRecurrenceManager> manager(const TKind &kind, bool byCount)
{
    auto m = std::make_unique<TRecurrenceManager>(Today, QLocale::c());
    kind.setUp(*m);
    if (byCount) {
        m->Range().SetKind(trrEndAfterNOccurrences);
        m->Range().SetCount(9999);
    } else {
        m->Range().SetKind(trrEndByDate);
        m->Range().SetEndDate(Today.addYears(50));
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
        if (!rule.IsValid())
            return;
        TRDay day = range.Start();
        while (day <= RecurrenceLastDay && !rule.IsOccurrence(day, day))
            ++day;
        first = current = day <= RecurrenceLastDay ? day : 0;
    }

    bool eof() const
    {
        if (first == 0 || current > RecurrenceLastDay)
            return true;
        if (range.Kind() == trrEndAfterNOccurrences)
            return index >= range.Count();
        return range.Kind() == trrEndByDate && current > range.EndDate();
    }

    bool next()
    {
        if (eof())
            return false;
        ++index;
        do
            ++current;
        while (!eof() && !rule.IsOccurrence(current, first));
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
    const qint64 limit = qint64(walk.first) + rule.ScanPeriod();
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
                                                 benchmark::DoNotOptimize(m->ActiveRule().LastOccurrence());
                                         })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(name("Last", kind, byCount, "daybyday").c_str(),
                                         [&kind, byCount](benchmark::State &state) {
                                             const auto m = manager(kind, byCount);
                                             const TRDay expected = m->ActiveRule().LastOccurrence();
                                             TRDay got = 0;
                                             for (auto _ : state)
                                                 benchmark::DoNotOptimize(
                                                     got = dayByDayLast(m->ActiveRule(), m->Range()));
                                             if (got != expected)
                                                 state.SkipWithError("the walks disagree");
                                         })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(name("MinInterval", kind, byCount, "engine").c_str(),
                                         [&kind, byCount](benchmark::State &state) {
                                             const auto m = manager(kind, byCount);
                                             for (auto _ : state)
                                                 benchmark::DoNotOptimize(m->ActiveRule().MinInterval());
                                         })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(name("MinInterval", kind, byCount, "daybyday").c_str(),
                                         [&kind, byCount](benchmark::State &state) {
                                             const auto m = manager(kind, byCount);
                                             const int expected = m->ActiveRule().MinInterval();
                                             int got = 0;
                                             for (auto _ : state)
                                                 benchmark::DoNotOptimize(
                                                     got = dayByDayMinInterval(m->ActiveRule(), m->Range()));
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
    QCoreApplication app(argc, argv);
    registerAll();
    TOvRatioReporter reporter("/engine", "/daybyday");
    return OvRunBenchmarks(argc, argv, reporter);
}
