// Typing into the panel as the scenario runner does (CPanelDriver): N digits typed into the standard page's
// total, for N = 1000 to 8000. The time per digit stays flat when typing is linear in the text's length.
#include "apps/common/CPanelDriver.h"
#include "bench/BenchMarket.h"
#include "bench/WorkloadCatalogue.h"

#include <QString>

namespace {

constexpr int kAccounts = 10;

void typeDigits(benchmark::State& state)
{
    BenchMarket& market = BenchMarket::get(kAccounts);
    fo::CPanelDriver driver(&market.panel());
    QString digits;
    for (int i = 0; i < state.range(0); ++i)
        digits += QChar(u'1' + i % 9);
    for (auto _ : state) {
        if (!driver.typeTotal(digits)) {
            state.SkipWithError(driver.lastError().toStdString().c_str());
            break;
        }
        state.PauseTiming();
        driver.typeTotal(QString());
        market.sim().clearJournal();
        state.ResumeTiming();
    }
    state.counters["per_digit"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const bool registered = WorkloadCatalogue::instance().add(
    {"scenario/type-total", {1000, 2000, 4000, 8000}, "the scenario runner types N digits into the total"},
    typeDigits);

} // namespace
