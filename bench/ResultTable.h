#pragma once

#include "bench/MedianCollector.h"
#include "bench/WorkloadCatalogue.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

// The run's results, one row per workload and N: the workload's median time beside its floor's, their ratio,
// and the budget targets each row is held to:
//   ratio   floor ratio at most 1.5, for N = 1000 and for workloads measured without N;
//   linear  the N = 1000 time at most 12 times the N = 100 time;
//   budget  the workload's absolute budget (cold start, quote handling).
class ResultTable
{
public:
    struct Row
    {
        std::string workload;
        std::string note;
        std::optional<int> n;
        double micros = 0.0;             // CPU time per iteration (median)
        double realMicros = 0.0;         // wall-clock time per iteration (median)
        std::optional<double> floorMicros;
        std::optional<double> ratio;
        std::optional<double> growth;    // N = 1000 time over N = 100 time
        double budgetMicros = 0.0;
        std::vector<std::string> missed; // the targets this row misses
        std::string error;
    };

    static constexpr double kMaxRatio = 1.5;
    static constexpr double kMaxGrowth = 12.0;

    ResultTable(const WorkloadCatalogue& catalogue, const MedianCollector& measurements);

    const std::vector<Row>& rows() const { return m_rows; }
    void print() const;
    // False when the file cannot be written.
    bool writeJson(const QString& path) const;

private:
    void evaluate(Row& row) const;
    static std::string argumentOf(const std::optional<int>& n);

    std::vector<Row> m_rows;
};
