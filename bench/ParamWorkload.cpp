// The whole panel's parameter string read, restored and read again (what the terminal does when it saves and
// restores its layout), on the standard layout with 100 ticked accounts.
#include "bench/BenchMarket.h"
#include "bench/WorkloadCatalogue.h"
#include "futureoption/CFutureOptionOperationPanel.h"

#include <QString>

namespace {

constexpr int kAccounts = 100;

void roundTrip(benchmark::State& state)
{
    BenchMarket& market = BenchMarket::get(kAccounts);
    TC::CFutureOptionOperationPanel& panel = market.panel();
    const QString before = panel.param();
    for (auto _ : state) {
        panel.setParam(panel.param());
        benchmark::DoNotOptimize(panel.param());
        state.PauseTiming();
        market.sim().clearJournal();
        state.ResumeTiming();
    }
    if (panel.param() != before)
        state.SkipWithError("the parameter string changed over a round trip");
}

const bool registered = WorkloadCatalogue::instance().add(
    {"param/round-trip", {}, "panel param(), setParam(param()), param()"}, roundTrip);

} // namespace
