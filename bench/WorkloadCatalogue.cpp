/*
 * Keeps the list of workloads and registers each one with Google Benchmark as it is added. Each
 * body is registered once per size under the workload's name, and a given floor under the name
 * plus "~floor". A workload that names another in floorOf is marked as having a floor but
 * registers none of its own.
 */
#include "bench/WorkloadCatalogue.h"

namespace {

// Medians of a few repetitions: the machine the figures come from is usually shared.
constexpr int kRepetitions = 7;
// Each of the seven repetitions runs for at least this many seconds.
constexpr double kMinSecondsPerRepetition = 0.1;

} // namespace

WorkloadCatalogue& WorkloadCatalogue::instance()
{
    // Created on first use, so files registering from their own static initialisers find it ready
    // whatever their order.
    static WorkloadCatalogue catalogue;
    return catalogue;
}

std::string WorkloadCatalogue::floorName(const std::string& workload)
{
    return workload + "~floor";
}

std::string Workload::floorBenchmark() const
{
    return WorkloadCatalogue::floorName(floorOf.empty() ? name : floorOf);
}

bool WorkloadCatalogue::add(const Workload& workload, const Body& body, const Body& floor)
{
    Workload entry = workload;
    // hasFloor is also set for a workload that only shares another's floor, so ResultTable looks
    // that floor up.
    entry.hasFloor = static_cast<bool>(floor) || !entry.floorOf.empty();
    m_workloads.push_back(entry);
    registerBody(entry.name, body, entry.sizes);
    if (floor && entry.floorOf.empty())
        registerBody(floorName(entry.name), floor, entry.sizes);
    return true;
}

void WorkloadCatalogue::registerBody(const std::string& name, const Body& body, const std::vector<int>& sizes)
{
    benchmark::internal::Benchmark* registered =
        benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& state) { body(state); });
    // One Arg per size; with no sizes the benchmark runs once without an argument.
    for (int size : sizes)
        registered->Arg(size);
    registered->Unit(benchmark::kMicrosecond)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->MinTime(kMinSecondsPerRepetition);
}
