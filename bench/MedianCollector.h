#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Prints what the console reporter prints and keeps, for every benchmark run, the median over its
// repetitions (the single measurement when it was not repeated), in microseconds per iteration.
class MedianCollector : public benchmark::ConsoleReporter
{
public:
    struct Measurement
    {
        double cpuMicros = 0.0;
        double realMicros = 0.0;
        std::string error;   // set when the benchmark skipped itself with an error
    };
    // Benchmark family name and argument ("" without argument).
    using Key = std::pair<std::string, std::string>;

    // `color`: the console lines in colour.
    explicit MedianCollector(bool color);

    void ReportRuns(const std::vector<Run>& runs) override;

    // Null when the benchmark did not run (filtered out).
    const Measurement* find(const std::string& name, const std::string& argument) const;

private:
    std::map<Key, Measurement> m_measurements;
};
