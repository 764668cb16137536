#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The measured workloads of the module, each registered with Google Benchmark beside its floor: the host work
// the same request needs when the host services are called directly, measured in the same run. A workload
// without floor has an absolute budget instead (or both).
//
// Names: the workload "place/split" is run as "place/split/1000" for N = 1000; its floor as
// "place/split~floor/1000".
struct Workload
{
    Workload(std::string name, std::vector<int> sizes, std::string note, double budgetMicros = 0.0,
             std::string floorOf = std::string())
        : name(std::move(name)), sizes(std::move(sizes)), note(std::move(note)), budgetMicros(budgetMicros),
          floorOf(std::move(floorOf))
    {
    }

    // The benchmark name of the floor this workload is compared with.
    std::string floorBenchmark() const;

    std::string name;
    std::vector<int> sizes;      // the N the workload is run for; empty: run once, without N
    std::string note;            // what is measured, in a few words
    double budgetMicros = 0.0;   // 0: no absolute budget
    std::string floorOf;         // the workload whose floor this one shares; empty: its own floor, if any
    bool hasFloor = false;       // set by WorkloadCatalogue::add
    bool budgetOnWallClock = false; // the budget holds the wall-clock time (what a person waits), not CPU time
};

class WorkloadCatalogue
{
public:
    using Body = std::function<void(benchmark::State&)>;

    static WorkloadCatalogue& instance();
    static std::string floorName(const std::string& workload);

    // Registers the workload (and the floor, when given) for each size. Returns true, so that a source file
    // can register its workloads while its statics are initialised. A workload that shares another's floor
    // (floorOf) is given no floor of its own.
    bool add(const Workload& workload, const Body& body, const Body& floor = Body());

    const std::vector<Workload>& workloads() const { return m_workloads; }

private:
    static void registerBody(const std::string& name, const Body& body, const std::vector<int>& sizes);

    std::vector<Workload> m_workloads;
};
