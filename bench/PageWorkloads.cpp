// Work the standard page repeats while the user edits: the split preview and the can-order numbers of the
// listed accounts, for N = 1000 and 5000 accounts, beside the host's own work for the same request.
//
// Floors:
//   split-preview      one splitEntrusts of the same request, and one hand-over of its result to the accounts
//                      widget (showing the split is work the host must do whatever the module does);
//   can-order-numbers  the calculator's six answers per listed account, and one hand-over of each account's
//                      record to the accounts widget.
// Between iterations, untimed, the accounts widget forgets the figures it shows, in the workload and in its
// floor alike: every timed hand-over then shows something new, as after a key typed or a quote.
#include "bench/BenchMarket.h"
#include "bench/WorkloadCatalogue.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/records/CSplitEntrustParameter.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/services/TraderCenter.h"

#include <QMap>
#include <QPair>
#include <string>
#include <vector>

namespace {

const std::vector<int> kSizes{1000, 5000};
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

// The split column emptied: the next split handed over is a change the widget must show.
void forgetShownSplit(BenchMarket& market)
{
    market.accounts().setAccountSplitVol({}, true, QString(), 0);
}

// Each split request is journalled: the journal is cleared between iterations, untimed, and the shown split
// is forgotten.
template <typename Work>
void timeSplits(benchmark::State& state, BenchMarket& market, const Work& work)
{
    for (auto _ : state) {
        work();
        state.PauseTiming();
        market.sim().clearJournal();
        forgetShownSplit(market);
        state.ResumeTiming();
    }
}

// Every listed account's can-order record reset to zeros: the next records handed over are changes.
void forgetShownCanOrderNumbers(BenchMarket& market)
{
    for (const QString& key : market.accounts().getDisplayedAccounts())
        market.accounts().setCanOrderNum(key.toStdString(), TC::CCanOrderNum());
}

void splitPreview(benchmark::State& state)
{
    BenchMarket& market = splitMarket(state);
    forgetShownSplit(market);
    timeSplits(state, market, [&market] { market.page().splitVolume(); });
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
    std::vector<std::string> keys;
    for (const QString& key : market.accounts().getSelectedAccounts()) {
        keys.push_back(key.toStdString());
        prepared.m_accounts.push_back(market.sim().state().account(keys.back()));
        prepared.m_weights.push_back(market.accounts().getAccountWeight(key));
    }
    TC::COpAccountsWidget& accounts = market.accounts();
    forgetShownSplit(market);
    timeSplits(state, market, [&prepared, &keys, &accounts] {
        TC::CSplitEntrustParameter request = prepared;
        const std::vector<qint64> volumes = TC::CTradeClient::instance()->splitEntrusts(request);
        QMap<std::string, QPair<double, double>> shares;
        for (std::size_t i = 0; i < keys.size() && i < volumes.size(); ++i)
            shares.insert(keys[i], qMakePair(static_cast<double>(volumes[i]), 0.0));
        accounts.setAccountSplitVol(shares, true, QString(), 0);
    });
}

void canOrderNumbers(benchmark::State& state)
{
    BenchMarket& market = BenchMarket::get(static_cast<int>(state.range(0)));
    forgetShownCanOrderNumbers(market);
    for (auto _ : state) {
        market.page().updateCanOrderNum();
        state.PauseTiming();
        forgetShownCanOrderNumbers(market);
        state.ResumeTiming();
    }
}

void calculatorAlone(benchmark::State& state)
{
    BenchMarket& market = BenchMarket::get(static_cast<int>(state.range(0)));
    const auto instrument = TC::CExchangeClient::instance()->getInstrument(BenchMarket::code());
    std::vector<qpservice::CalcParameter> params;
    std::vector<std::string> keys;
    for (const QString& key : market.accounts().getDisplayedAccounts()) {
        keys.push_back(key.toStdString());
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
    TC::COpAccountsWidget& accounts = market.accounts();
    forgetShownCanOrderNumbers(market);
    for (auto _ : state) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            TC::CCanOrderNum record;
            for (int operation : kCanOrderOperations) {
                params[i].m_operationType = operation;
                record.setByOperation(operation, calculator->getCanOrderVolume(params[i]));
            }
            accounts.setCanOrderNum(keys[i], record);
        }
        state.PauseTiming();
        forgetShownCanOrderNumbers(market);
        state.ResumeTiming();
    }
}

const bool registered = [] {
    WorkloadCatalogue& catalogue = WorkloadCatalogue::instance();
    catalogue.add({"split-preview", kSizes, "splitVolume() with N ticked accounts"}, splitPreview, splitterAlone);
    catalogue.add({"can-order-numbers", kSizes, "updateCanOrderNum() for N listed accounts"},
                  canOrderNumbers, calculatorAlone);
    return true;
}();

} // namespace
