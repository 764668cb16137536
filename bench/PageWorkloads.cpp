// Work the standard page repeats while the user edits: the split preview and the can-order numbers of the
// listed accounts, for N = 1000 accounts, beside the host's own work for the same request.
#include "bench/BenchMarket.h"
#include "bench/WorkloadCatalogue.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "host/ordering/CCodeOrderParamTable.h"
#include "host/ordering/COpAccountsWidget.h"
#include "host/services/CExchangeClient.h"
#include "host/services/CSplitEntrustParameter.h"
#include "host/services/CTradeClient.h"
#include "host/services/TraderCenter.h"

#include <vector>

namespace {

constexpr int kAccounts = 1000;
constexpr int kLotsPerAccount = 5;
constexpr int kSpeculation = 49;
// The operations of a can-order record, in its order.
constexpr int kCanOrderOperations[] = {0, 3, 1, 4, 2, 5};

BenchMarket& splitMarket(benchmark::State& state)
{
    BenchMarket& market = BenchMarket::get(static_cast<int>(state.range(0)));
    market.setStandardTotal(QStringLiteral("手"), kLotsPerAccount * market.accountCount());
    market.sim().clearJournal();
    return market;
}

// Each split request is journalled: the journal is cleared between iterations, untimed.
template <typename Work>
void timeWithCleanJournal(benchmark::State& state, BenchMarket& market, const Work& work)
{
    for (auto _ : state) {
        work();
        state.PauseTiming();
        market.sim().clearJournal();
        state.ResumeTiming();
    }
}

void splitPreview(benchmark::State& state)
{
    BenchMarket& market = splitMarket(state);
    timeWithCleanJournal(state, market, [&market] { market.page().splitVolume(); });
}

void splitterAlone(benchmark::State& state)
{
    BenchMarket& market = splitMarket(state);
    const auto instrument = TC::CExchangeClient::instance()->getInstrument(BenchMarket::code());
    TC::CSplitEntrustParameter prepared;
    prepared.m_totalVolume = kLotsPerAccount * market.accountCount();
    prepared.m_price = market.table().getModifiedPriceByOptTypeForCalc(0, true, true);
    prepared.m_priceType = market.table().priceType();
    prepared.m_market = instrument->m_marketId;
    prepared.m_code = instrument->m_instrumentId;
    prepared.m_hedgeFlag = kSpeculation;
    for (const QString& key : market.accounts().getSelectedAccounts()) {
        prepared.m_accounts.push_back(market.sim().state().account(key.toStdString()));
        prepared.m_weights.push_back(market.accounts().getAccountWeight(key));
    }
    timeWithCleanJournal(state, market, [&prepared] {
        TC::CSplitEntrustParameter request = prepared;
        benchmark::DoNotOptimize(TC::CTradeClient::instance()->splitEntrusts(request));
    });
}

void canOrderNumbers(benchmark::State& state)
{
    BenchMarket& market = BenchMarket::get(static_cast<int>(state.range(0)));
    for (auto _ : state)
        market.page().updateCanOrderNum();
}

void calculatorAlone(benchmark::State& state)
{
    BenchMarket& market = BenchMarket::get(static_cast<int>(state.range(0)));
    const auto instrument = TC::CExchangeClient::instance()->getInstrument(BenchMarket::code());
    std::vector<qpservice::CalcParameter> params;
    for (const QString& key : market.accounts().getDisplayedAccounts()) {
        qpservice::CalcParameter param;
        param.m_accountData = market.sim().state().accountData(key.toStdString());
        param.m_market = instrument->m_marketId;
        param.m_code = instrument->m_instrumentId;
        param.m_hedgeFlag = kSpeculation;
        param.m_price = market.table().getModifiedPriceByOptTypeForCalc(0, true, true);
        param.m_priceType = market.table().priceType();
        params.push_back(param);
    }
    const qpservice::CCalculator* calculator = qpservice::TraderCenter::instance()->getCalculator();
    for (auto _ : state) {
        for (qpservice::CalcParameter& param : params) {
            for (int operation : kCanOrderOperations) {
                param.m_operationType = operation;
                benchmark::DoNotOptimize(calculator->getCanOrderVolume(param));
            }
        }
    }
}

const bool registered = [] {
    WorkloadCatalogue& catalogue = WorkloadCatalogue::instance();
    catalogue.add({"split-preview", {kAccounts}, "splitVolume() with N ticked accounts"}, splitPreview,
                  splitterAlone);
    catalogue.add({"can-order-numbers", {kAccounts}, "updateCanOrderNum() for N listed accounts"},
                  canOrderNumbers, calculatorAlone);
    return true;
}();

} // namespace
