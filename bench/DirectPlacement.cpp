/*
 * Reproduces a standard-page placement through the host services alone. The constructor reads the
 * ticked accounts, their data and weights, the instrument and the table's price once. volumes()
 * chooses split or per-account sizing, and place() turns positive volumes into records and sends
 * one batch. Since every lookup is done up front, later changes to ticks or price on the page are
 * not seen. The object holds a reference to the market, so the market must outlive it.
 */
#include "bench/DirectPlacement.h"

#include "bench/BenchMarket.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/services/CAlgorithmAuthorityConfig.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/records/CPlaceCommandParameter.h"
#include "fohost/records/CSplitEntrustParameter.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/services/TraderCenter.h"
#include "fohost/utils/NumericClamp.h"

#include <boost/make_shared.hpp>

namespace {

// These values are written unchanged into the batch and into each request and record.
constexpr int kFutureOptionTraderType = 1024;
constexpr int kSpeculation = 49;

} // namespace

// The percent becomes a fraction here: 10.0 gives a rate of 0.1.
DirectPlacement::DirectPlacement(BenchMarket& market, Volumes volumes, qint64 total, double percent)
    : m_bench(market)
    , m_volumes(volumes)
    , m_total(total)
    , m_rate(percent / 100.0)
    , m_config(TC::getUserConfig())
{
    sim::CSimState& state = market.sim().state();
    // All three vectors are filled in the same order, so index i names the same account in each.
    // place() skips entries whose account pointer is null.
    for (const QString& key : market.accounts().getSelectedAccounts()) {
        m_accounts.push_back(state.account(key.toStdString()));
        m_accountData.push_back(state.accountData(key.toStdString()));
        m_weights.push_back(market.accounts().getAccountWeight(key));
    }
    m_weightsByKey = market.accounts().getSelectedAccountsWeights();
    // If the instrument is not found, m_stock and the two ids keep their defaults.
    if (const auto instrument = TC::CExchangeClient::instance()->getInstrument(BenchMarket::code())) {
        m_stock.m_market = instrument->m_marketId;
        m_stock.m_code = instrument->m_stockCode;
        m_stock.m_name = instrument->m_name;
        m_stock.m_productId = instrument->m_productId;
        m_marketId = instrument->m_marketId;
        m_instrumentId = instrument->m_instrumentId;
    }
    m_price = market.table().getModifiedPriceByOptTypeForCalc(0, true, true);
}

std::vector<qint64> DirectPlacement::volumes(int operation) const
{
    if (m_volumes == Volumes::Split) {
        TC::CSplitEntrustParameter request;
        request.m_totalVolume = m_total;
        request.m_price = m_price;
        request.m_priceType = m_bench.table().priceType();
        request.m_accounts = m_accounts;
        request.m_weights = m_weights;
        request.m_market = m_stock.m_market;
        request.m_code = m_stock.m_code;
        request.m_operationType = operation;
        request.m_hedgeFlag = kSpeculation;
        // The trade client's vector is returned as is; place() bounds its loop by both this
        // vector's length and the number of accounts.
        return TC::CTradeClient::instance()->splitEntrusts(request);
    }
    std::vector<qint64> result;
    result.reserve(m_accountData.size());
    const qpservice::CCalculator* calculator = qpservice::TraderCenter::instance()->getCalculator();
    qpservice::CalcParameter param;
    param.m_market = m_marketId;
    param.m_code = m_instrumentId;
    param.m_price = m_price;
    param.m_operationType = operation;
    for (const auto& data : m_accountData) {
        param.m_accountData = data;
        // The can-order volume is scaled by the rate and then clamped: 50 can-order lots at
        // percent 50 (rate 0.5) give 25.0 before clamping.
        result.push_back(utils::clampToInt64(static_cast<double>(calculator->getCanOrderVolume(param)) * m_rate));
    }
    return result;
}

size_t DirectPlacement::place(int operation) const
{
    const std::vector<qint64> lots = volumes(operation);
    const TC::CCodeOrderParamTable& table = m_bench.table();
    // Computed once per batch; it is false when there is no user config.
    const bool allowAdjust = m_config && m_config->isAllowAdjustSingleVolume(table.orderType());
    const std::string code = BenchMarket::code().toStdString();

    std::vector<qpservice::CCodeOrderParam> records;
    records.reserve(lots.size());
    // Zero or negative volumes and null accounts are skipped, so the count returned can be below
    // the number of accounts.
    for (size_t i = 0; i < lots.size() && i < m_accounts.size(); ++i) {
        if (lots[i] <= 0 || !m_accounts[i])
            continue;
        qpservice::CCodeOrderParam record;
        record.m_operationType = operation;
        record.m_user = m_config ? m_config->userId() : std::string();
        // fillOrderParam runs first, so the account, volume, hedge flag and stock set after it
        // override whatever the table wrote.
        table.fillOrderParam(BenchMarket::code(), lots[i], record, m_price, false);
        record.m_account = m_accounts[i];
        record.m_volume = lots[i];
        record.m_hedgeFlag = kSpeculation;
        record.m_stockInfo = m_stock;
        if (m_config)
            m_config->appendAdjustVolumeByAvailBson(operation, record.m_extraOptions,
                                                    qpservice::accountLogDisplayID(*m_accounts[i]), code, allowAdjust);
        records.push_back(record);
    }

    // tryHelp runs over the records before they are assigned to the batch.
    TC::CAlgorithmHelpDialog::tryHelp(records);
    auto batch = boost::make_shared<TC::CPlaceCommandParameter>();
    batch->m_traderType = kFutureOptionTraderType;
    batch->m_orderParams = records;
    batch->m_accountWeights = m_weightsByKey;
    batch->m_manual = true;
    batch->m_remark = table.getCmdLog();
    TC::CTradeClient::instance()->placeCommands(batch);
    // This is the number of records built and sent, whatever placeCommands then does with them.
    return records.size();
}
