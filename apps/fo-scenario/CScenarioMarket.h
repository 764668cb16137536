#pragma once

#include "apps/fo-scenario/CScenario.h"

#include <QString>

namespace sim {
class CSimState;
}

namespace fo {

// The market of a scenario: its fixture file, then its inline fixture, loaded into a terminal state. The
// reader loads it into a scratch state to check it; the runner into the terminal the panel works with.
class CScenarioMarket
{
public:
    // False with `error` naming the wrong value, e.g. "fixture.accounts[0].key: missing" or
    // "fixtureFile: cannot read \"/path/market.json\": No such file or directory".
    static bool load(const CScenario& scenario, sim::CSimState& state, QString& error);
};

} // namespace fo
