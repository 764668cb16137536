/*
 * Gathers the close records of a batch by account, instrument and close operation, adding up their
 * lots. It then asks canOrderVolume how many lots each key can close, and stops at the first key
 * whose total is larger. A key uses the instrument's own market and instrument ids when the state
 * finds the instrument, and the record's market and code otherwise. The std::map keeps keys
 * sorted, so the reason given names the smallest failing key in account, market, code and
 * operation order.
 */
#include "fohost/sim/ClosablePositionCheck.h"

#include "fohost/records/CalcParameter.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CanOrderCalculation.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/utils/StockKey.h"

#include <map>
#include <string>
#include <tuple>

namespace sim {

namespace {

// The six close operation types. Opening types and any other value are skipped by the batch check.
bool isClose(int operationType)
{
    switch (operationType) {
    case 9: case 7: case 5: case 2: case 4: case 1: return true;
    default: return false;
    }
}

struct CloseKey
{
    std::string account;
    std::string market;
    std::string code;
    int operation = 0;
    // Compares all four fields in order, so two records share one total only when account, market,
    // code and operation all match.
    bool operator<(const CloseKey& other) const
    {
        return std::tie(account, market, code, operation)
            < std::tie(other.account, other.market, other.code, other.operation);
    }
};

// Builds a calculator request for one key. An account the state does not know gives 0, so any
// close asked for it is refused.
qint64 closableLots(const CSimState& state, const CloseKey& key)
{
    const auto data = state.accountData(key.account);
    if (!data)
        return 0;
    qpservice::CalcParameter param;
    param.m_accountData = data;
    param.m_market = key.market;
    param.m_code = key.code;
    param.m_operationType = key.operation;
    return canOrderVolume(state, *data, param);
}

} // namespace

QString closeBeyondPositionReason(const CSimState& state, const std::vector<qpservice::CCodeOrderParam>& records)
{
    std::map<CloseKey, qint64> asked;
    for (const qpservice::CCodeOrderParam& record : records) {
        if (!isClose(record.m_operationType))
            continue;
        const auto instrument = state.instrument(record.m_stockInfo.m_market, record.m_stockInfo.m_code);
        // A record without an account is keyed by an empty string.
        const CloseKey key{record.m_account ? record.m_account->getKey() : std::string(),
                           instrument ? instrument->m_marketId : record.m_stockInfo.m_market,
                           instrument ? instrument->m_instrumentId : record.m_stockInfo.m_code,
                           record.m_operationType};
        // operator[] starts a new key at 0. The saturating add keeps huge volumes from overflowing
        // the total.
        asked[key] = utils::saturatingAdd(asked[key], record.m_volume);
    }
    for (const auto& [key, lots] : asked) {
        const qint64 closable = closableLots(state, key);
        // Example: sell closes of 3 and 4 lots for one key make 7, and 7 against 5 closable lots
        // refuses the batch.
        if (lots > closable) {
            return QStringLiteral("账号 %1 的 %2 可平仓位不足: 委托平仓 %3 手, 可平 %4 手")
                .arg(QString::fromStdString(key.account),
                     QString::fromStdString(utils::ybStockKey(key.market, key.code)))
                .arg(lots)
                .arg(closable);
        }
    }
    // An empty string means every close fits.
    return QString();
}

} // namespace sim
