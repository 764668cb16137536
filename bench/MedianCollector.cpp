/*
 * Forwards each report to the console reporter, then keeps for every benchmark and argument either
 * the median aggregate, the lone iteration or the error, with times converted to microseconds for
 * find().
 */
#include "bench/MedianCollector.h"

namespace {

double microsOf(double value, benchmark::TimeUnit unit)
{
    // GetTimeUnitMultiplier gives units per second, so 2500 ns gives 2500 / 1e9 * 1e6 = 2.5 µs.
    return value / benchmark::GetTimeUnitMultiplier(unit) * 1e6;
}

} // namespace

MedianCollector::MedianCollector(bool color)
    : benchmark::ConsoleReporter(color ? OO_ColorTabular : OO_Tabular)
{
}

void MedianCollector::ReportRuns(const std::vector<Run>& runs)
{
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        // Other aggregates and repeated iterations are skipped; an errored run is kept whatever
        // its type.
        if (!median && !single && !run.error_occurred)
            continue;
        Measurement& measurement = m_measurements[Key(run.run_name.function_name, run.run_name.args)];
        if (run.error_occurred) {
            measurement.error = run.error_message;
            continue;
        }
        measurement.cpuMicros = microsOf(run.GetAdjustedCPUTime(), run.time_unit);
        measurement.realMicros = microsOf(run.GetAdjustedRealTime(), run.time_unit);
    }
}

const MedianCollector::Measurement* MedianCollector::find(const std::string& name, const std::string& argument) const
{
    const auto found = m_measurements.find(Key(name, argument));
    return found == m_measurements.end() ? nullptr : &found->second;
}
