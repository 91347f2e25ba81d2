#pragma once

// Prints each figure of a benchmark program beside its baseline from the same run, as a ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TOvRatioReporter : public benchmark::ConsoleReporter
{
public:
    enum TMetric
    {
        Time,          // ratio of real times: below 1 is faster than the baseline
        ItemsPerSecond // ratio of the "items_per_second" counters: above 1 is faster
    };

    struct TPair
    {
        std::string figure;
        std::string baseline;
        std::string label;
    };

    // Pairs every benchmark "X<modelSuffix>" with "X<baselineSuffix>".
    explicit TOvRatioReporter(std::string modelSuffix = "_Model", std::string baselineSuffix = "_Baseline",
                              TMetric metric = Time)
        : m_modelSuffix(std::move(modelSuffix)), m_baselineSuffix(std::move(baselineSuffix)), m_metric(metric)
    {
    }
    // Or names the pairs one by one.
    explicit TOvRatioReporter(std::vector<TPair> pairs, TMetric metric = Time)
        : m_pairs(std::move(pairs)), m_metric(metric)
    {
    }

    // The name without the run options that the library appends ("/iterations:5").
    static std::string figureName(const Run &run)
    {
        std::string name = run.benchmark_name();
        for (const char *option : {"/iterations:", "/repeats:", "/min_time:", "/real_time", "/manual_time"}) {
            const size_t at = name.find(option);
            if (at != std::string::npos)
                name.erase(at);
        }
        return name;
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            if (m_metric == Time) {
                m_values[figureName(run)] = run.GetAdjustedRealTime();
            } else {
                const auto rate = run.counters.find("items_per_second");
                if (rate != run.counters.end())
                    m_values[figureName(run)] = double(rate->second);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::vector<TPair> pairs = m_pairs;
        if (pairs.empty()) {
            for (const auto &[name, value] : m_values) {
                if (name.size() <= m_modelSuffix.size() ||
                    name.compare(name.size() - m_modelSuffix.size(), m_modelSuffix.size(), m_modelSuffix))
                    continue;
                const std::string stem = name.substr(0, name.size() - m_modelSuffix.size());
                pairs.push_back({name, stem + m_baselineSuffix, stem});
            }
        }
        std::printf("\n%-56s %12s %14s %14s\n", "figure / baseline", "ratio", "figure", "baseline");
        for (const TPair &pair : pairs) {
            const auto figure = m_values.find(pair.figure);
            const auto baseline = m_values.find(pair.baseline);
            if (figure == m_values.end() || baseline == m_values.end() || baseline->second <= 0)
                continue;
            std::printf("%-56s %12.4f %14.2f %14.2f\n", pair.label.c_str(), figure->second / baseline->second,
                        figure->second, baseline->second);
        }
    }

private:
    std::vector<TPair> m_pairs;
    std::string m_modelSuffix;
    std::string m_baselineSuffix;
    TMetric m_metric;
    std::map<std::string, double> m_values;
};

// Runs the registered benchmarks with the reporter.
inline int OvRunBenchmarks(int argc, char **argv, TOvRatioReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
