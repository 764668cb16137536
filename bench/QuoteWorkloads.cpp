// A quote reaching a page through its subscription callback, beside the host widgets handling the same quote
// directly: on the visible standard page the price list and the parameter table; on the traditional page in
// follow-market mode the price list, the price cell and one can-order calculation. The quotes cycle through a
// few prices, so that every quote changes what the ladder shows.
#include "bench/BenchMarket.h"
#include "bench/WorkloadCatalogue.h"
#include "futureoption/COpFutureOptionTraditionalWidget.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/services/TraderCenter.h"
#include "fohost/toolkit/CParameterCell.h"

#include <boost/make_shared.hpp>
#include <vector>

namespace {

// The quote workloads ask BenchMarket for a market of one account, and the traditional ones also
// ask for the traditional layout.
constexpr int kAccounts = 1;
// Eight quotes, shifted by 0.2 up to 1.6 over the base price, so consecutive quotes always differ,
// also across the wrap from the eighth back to the first.
constexpr int kQuoteCount = 8;
// Among the traditional page's CParameterCell children, the id that marks the price cell.
// traditionalPageWidgets skips with an error when no child carries it.
constexpr int kTraditionalPriceCellId = 15;
// The per-quote budget for both page workloads. It is held against CPU time, since neither sets
// budgetOnWallClock.
constexpr double kBudgetMicros = 50.0;

using Quotes = std::vector<boost::shared_ptr<TC::CPriceData>>;

// Quotes of the market's instrument around its last price.
Quotes cyclingQuotes(BenchMarket& market)
{
    Quotes quotes;
    const auto base = market.sim().state().quote(BenchMarket::code());
    for (int i = 0; i < kQuoteCount; ++i) {
        // Each quote copies the simulator's current quote, so shifting the copy leaves the
        // market's quote as it is.
        auto quote = boost::make_shared<TC::CPriceData>(*base);
        // Example: i = 2 shifts the last price and every bid and ask level by 0.6, and adds 2 lots
        // to each bid volume and 4 to each ask volume. The first quote keeps the base volumes.
        const double shift = 0.2 * (i + 1);
        quote->m_lastPrice += shift;
        for (int level = 0; level < TC::CPriceData::Levels; ++level) {
            quote->m_bidPrice[level] += shift;
            quote->m_askPrice[level] += shift;
            quote->m_bidVolume[level] += i;
            quote->m_askVolume[level] += 2 * i;
        }
        quotes.push_back(quote);
    }
    return quotes;
}

template <typename Handle>
void timeQuotes(benchmark::State& state, const Quotes& quotes, const Handle& handle)
{
    // The quotes are built before the timed loop. The index wraps modulo the count, so the quotes
    // must not be empty; cyclingQuotes always gives eight.
    size_t next = 0;
    for (auto _ : state) {
        handle(quotes[next]);
        next = (next + 1) % quotes.size();
    }
}

void standardPage(benchmark::State& state)
{
    BenchMarket& market = BenchMarket::get(kAccounts);
    TC::COpOPenCloseWidget& page = market.page();
    // Measured through the page's own callback. standardPageWidgets, registered below, is its
    // floor.
    timeQuotes(state, cyclingQuotes(market), [&page](const auto& quote) { page.onPriceData(quote); });
}

void standardPageWidgets(benchmark::State& state)
{
    BenchMarket& market = BenchMarket::get(kAccounts);
    TC::CQuotesPricesList& list = market.priceList();
    TC::CCodeOrderParamTable& table = market.table();
    // The floor hands the same quote straight to the price list and then the parameter table, with
    // no page in between.
    timeQuotes(state, cyclingQuotes(market), [&list, &table](const auto& quote) {
        list.onPriceData(quote);
        table.onPriceData(quote);
    });
}

BenchMarket& traditionalMarket()
{
    // Both traditional workloads take their market from here, so the page and its floor run on the
    // same market.
    return BenchMarket::get(kAccounts, BenchMarket::Layout::Traditional);
}

void traditionalPage(benchmark::State& state)
{
    BenchMarket& market = traditionalMarket();
    TC::COpFutureOperatorTraditionalWidget& page = market.traditionalPage();
    timeQuotes(state, cyclingQuotes(market), [&page](const auto& quote) { page.onPriceData(quote); });
}

void traditionalPageWidgets(benchmark::State& state)
{
    BenchMarket& market = traditionalMarket();
    TC::COpFutureOperatorTraditionalWidget& page = market.traditionalPage();
    auto* list = page.findChild<TC::CQuotesPricesList*>();
    ZR::CParameterCell* priceCell = nullptr;
    // When several cells carry the id, the last one found is used.
    for (ZR::CParameterCell* cell : page.findChildren<ZR::CParameterCell*>()) {
        if (cell->id() == kTraditionalPriceCellId)
            priceCell = cell;
    }
    if (!list || !priceCell) {
        state.SkipWithError("the traditional page has no price list or price cell");
        return;
    }
    const auto instrument = TC::CExchangeClient::instance()->getInstrument(BenchMarket::code());
    // Filled once, outside the timing, from the first configured account. Inside the loop only the
    // price changes with each quote.
    qpservice::CalcParameter param;
    param.m_accountData = market.sim().state().accountData(market.accountKeys().value(0).toStdString());
    param.m_market = instrument->m_marketId;
    param.m_code = instrument->m_instrumentId;
    param.m_operationType = page.getOperationType();
    const qpservice::CCalculator* calculator = qpservice::TraderCenter::instance()->getCalculator();
    timeQuotes(state, cyclingQuotes(market), [&](const auto& quote) {
        // The widgets' setters are called rather than their callbacks, then the can-order volume
        // is computed at the quote's last price. DoNotOptimize keeps that result from being
        // discarded.
        list->setPriceData(quote);
        priceCell->setDouble(quote->m_lastPrice);
        param.m_price = quote->m_lastPrice;
        benchmark::DoNotOptimize(calculator->getCanOrderVolume(param));
    });
}

// Runs while the file's statics are initialised. Because the widget bodies are passed as floors,
// each page workload gets a floor ratio as well as kBudgetMicros.
const bool registered = [] {
    WorkloadCatalogue& catalogue = WorkloadCatalogue::instance();
    catalogue.add({"quote/standard-page", {}, "onPriceData of the visible standard page", kBudgetMicros},
                  standardPage, standardPageWidgets);
    catalogue.add({"quote/traditional-follow", {}, "onPriceData of the traditional page in follow-market mode",
                   kBudgetMicros},
                  traditionalPage, traditionalPageWidgets);
    return true;
}();

} // namespace
