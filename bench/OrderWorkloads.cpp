// Order assembly and placement of the standard page for N ticked accounts, in split mode (a total in lots split
// by the trade client) and in per-account mode (a percentage of each account's can-order volume), beside the
// same host work done directly (DirectPlacement). The journal, which keeps every batch, is cleared between
// iterations outside the timed region.
#include "bench/BenchMarket.h"
#include "bench/DirectPlacement.h"
#include "bench/WorkloadCatalogue.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"

#include <QString>

namespace {

constexpr int kBuyOpen = 0;
constexpr int kLotsPerAccount = 5;
constexpr double kPercent = 10.0;
const QString kLots = QStringLiteral("手");
const QString kPercentUnit = QStringLiteral("%");

enum class Mode { Split, PerAccount };

BenchMarket& marketFor(benchmark::State& state, Mode mode)
{
    BenchMarket& market = BenchMarket::get(static_cast<int>(state.range(0)));
    if (mode == Mode::Split)
        market.setStandardTotal(kLots, kLotsPerAccount * market.accountCount());
    else
        market.setStandardTotal(kPercentUnit, static_cast<int>(kPercent));
    market.sim().clearJournal();
    return market;
}

// Runs `order` once untimed and checks that it placed one record per account, then times it.
template <typename Order>
void timePlacements(benchmark::State& state, BenchMarket& market, const Order& order)
{
    order();
    const int placed = market.sim().lastRecords("placeCommands").size();
    if (placed != market.accountCount()) {
        const QString error = QStringLiteral("placed %1 records for %2 accounts; messages: %3")
                                  .arg(placed)
                                  .arg(market.accountCount())
                                  .arg(market.sim().messageTexts().join(QStringLiteral(" | ")));
        state.SkipWithError(qPrintable(error));
        return;
    }
    market.sim().clearJournal();
    for (auto _ : state) {
        order();
        state.PauseTiming();
        market.sim().clearJournal();
        state.ResumeTiming();
    }
}

void doOperation(benchmark::State& state, Mode mode)
{
    BenchMarket& market = marketFor(state, mode);
    timePlacements(state, market, [&market] { market.page().doOperation(kBuyOpen); });
}

void orderButton(benchmark::State& state, Mode mode)
{
    BenchMarket& market = marketFor(state, mode);
    timePlacements(state, market,
                   [&market] { market.page().handleEvent(TC::COpFOSpeculationButtonsBar::kOrderButtonEvent, 0, kBuyOpen, QString(), nullptr); });
}

void directPlacement(benchmark::State& state, Mode mode)
{
    BenchMarket& market = marketFor(state, mode);
    const DirectPlacement direct(market,
                                 mode == Mode::Split ? DirectPlacement::Volumes::Split
                                                     : DirectPlacement::Volumes::PercentOfCanOrder,
                                 kLotsPerAccount * market.accountCount(), kPercent);
    timePlacements(state, market, [&direct] { direct.place(kBuyOpen); });
}

const std::vector<int> kSizes{1, 100, 1000, 5000};

const bool registered = [] {
    WorkloadCatalogue& catalogue = WorkloadCatalogue::instance();
    catalogue.add({"place/split", kSizes, "doOperation, total in lots split over N accounts"},
                  [](benchmark::State& state) { doOperation(state, Mode::Split); },
                  [](benchmark::State& state) { directPlacement(state, Mode::Split); });
    catalogue.add({"place/per-account", kSizes, "doOperation, 10% of each account's can-order volume"},
                  [](benchmark::State& state) { doOperation(state, Mode::PerAccount); },
                  [](benchmark::State& state) { directPlacement(state, Mode::PerAccount); });
    catalogue.add({"button-1052/split", kSizes, "event 1052: pre-order checks, then doOperation", 0.0, "place/split"},
                  [](benchmark::State& state) { orderButton(state, Mode::Split); });
    return true;
}();

} // namespace
