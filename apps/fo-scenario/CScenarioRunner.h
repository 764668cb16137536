#pragma once

#include "apps/fo-scenario/CScenario.h"

#include <QString>

namespace fo {

class CTraceWriter;

// Runs a validated scenario headless: a fresh simulated terminal loaded with the scenario's market, the panel
// as the terminal docks it, then every step in order. Each journal entry and log line is written to the trace
// under the step that caused it, with every event the step posted processed before the next one starts.
class CScenarioRunner
{
public:
    CScenarioRunner(const CScenario& scenario, CTraceWriter& trace);

    // False, with `error` naming the step, when the market cannot be loaded or a step cannot be performed
    // (the trace then ends with the step's "failed" line).
    bool run(QString& error);

private:
    const CScenario& m_scenario;
    CTraceWriter& m_trace;
};

} // namespace fo
