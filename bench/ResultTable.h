#pragma once

#include "bench/MedianCollector.h"
#include "bench/WorkloadCatalogue.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

// The run's results, one row per workload and N: the workload's median time beside its floor's, their ratio,
// and the budget targets each row is held to:
//   ratio   floor ratio at most 1.3, for N = 1000 and for workloads measured without N;
//   linear  the N = 1000 time at most 12 times the N = 100 time, the N = 5000 time at most 5.5 times the
//           N = 1000 time (linear growth with a margin for caches);
//   budget  the workload's absolute budget (cold start, quote handling, a typed key).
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
        std::optional<double> growth;    // this N's time over the previous step's (100 -> 1000, 1000 -> 5000)
        std::optional<int> growthFrom;   // the N the growth is measured from
        double budgetMicros = 0.0;
        bool budgetOnWallClock = false;
        std::vector<std::string> missed; // the targets this row misses
        std::string error;
    };

    static constexpr double kMaxRatio = 1.3;

    // The growth a size step may show at most; no target for other steps.
    struct GrowthStep
    {
        int from;
        int to;
        double maxGrowth;
    };
    static constexpr GrowthStep kGrowthSteps[] = {{100, 1000, 12.0}, {1000, 5000, 5.5}};

    // `commit`: the source revision measured, written into the JSON beside the machine's load.
    ResultTable(const WorkloadCatalogue& catalogue, const MedianCollector& measurements, QString commit);

    const std::vector<Row>& rows() const { return m_rows; }
    void print() const;
    // False when the file cannot be written.
    bool writeJson(const QString& path) const;

private:
    void evaluate(Row& row) const;
    static std::string argumentOf(const std::optional<int>& n);

    std::vector<Row> m_rows;
    QString m_commit;
};
