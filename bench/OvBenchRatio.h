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

    // Also prints the ratio of a user counter of the pairs (such as a peak memory figure).
    TOvRatioReporter &withCounter(std::string counter)
    {
        m_counters.push_back(std::move(counter));
        return *this;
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
            const std::string name = figureName(run);
            if (m_metric == Time)
                m_values[MainMetric][name] = run.GetAdjustedRealTime();
            for (const std::string &counter : counterNames()) {
                const auto value = run.counters.find(counter);
                if (value != run.counters.end())
                    m_values[counter][name] = double(value->second);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::vector<TPair> pairs = resolvedPairs();
        if (m_metric == Time)
            printTable("time", m_values[MainMetric], pairs);
        else
            printTable("items per second", m_values["items_per_second"], pairs);
        for (const std::string &counter : m_counters)
            printTable(counter, m_values[counter], pairs);
    }

private:
    static constexpr const char *MainMetric = "";

    std::vector<std::string> counterNames() const
    {
        std::vector<std::string> names = m_counters;
        if (m_metric == ItemsPerSecond)
            names.insert(names.begin(), "items_per_second");
        return names;
    }

    std::vector<TPair> resolvedPairs()
    {
        if (!m_pairs.empty())
            return m_pairs;
        std::vector<TPair> pairs;
        const std::map<std::string, double> &values =
            m_metric == Time ? m_values[MainMetric] : m_values["items_per_second"];
        for (const auto &[name, value] : values) {
            if (name.size() <= m_modelSuffix.size() ||
                name.compare(name.size() - m_modelSuffix.size(), m_modelSuffix.size(), m_modelSuffix))
                continue;
            const std::string stem = name.substr(0, name.size() - m_modelSuffix.size());
            pairs.push_back({name, stem + m_baselineSuffix, stem});
        }
        return pairs;
    }

    static void printTable(const std::string &metric, const std::map<std::string, double> &values,
                           const std::vector<TPair> &pairs)
    {
        std::printf("\n%-56s %12s %14s %14s   (%s)\n", "figure / baseline", "ratio", "figure", "baseline",
                    metric.c_str());
        for (const TPair &pair : pairs) {
            const auto figure = values.find(pair.figure);
            const auto baseline = values.find(pair.baseline);
            if (figure == values.end() || baseline == values.end() || baseline->second <= 0)
                continue;
            std::printf("%-56s %12.4f %14.2f %14.2f\n", pair.label.c_str(), figure->second / baseline->second,
                        figure->second, baseline->second);
        }
    }

    std::vector<TPair> m_pairs;
    std::string m_modelSuffix;
    std::string m_baselineSuffix;
    TMetric m_metric;
    std::vector<std::string> m_counters;
    std::map<std::string, std::map<std::string, double>> m_values;
};

// Runs the registered benchmarks with the reporter.
inline int OvRunBenchmarks(int argc, char **argv, TOvRatioReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
