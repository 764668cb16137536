/*
 * Computes how many lots an account can order for an operation. A volume pinned in the state wins.
 * Opening operations divide the available funds by the cost of one lot, and closing operations add
 * up the unfrozen part of the matching positions. Unknown operation types get 0.
 */
#include "fohost/sim/CanOrderCalculation.h"

#include "fohost/sim/CSimState.h"
#include "fohost/utils/NumericClamp.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

bool isUsablePrice(double price)
{
    // Rejects NaN, infinities, the no-value marker and near-zero prices, any of which would make
    // the per-lot cost meaningless.
    return std::isfinite(price) && !utils::isNoValue(price) && std::fabs(price) > utils::kEpsilon;
}

qint64 openingVolume(const CSimState& state, const qpservice::CAccountData& account, const qpservice::CalcParameter& param)
{
    const auto funds = account.getAccountDetail();
    if (!funds || !std::isfinite(funds->m_available) || utils::isNoValue(funds->m_available) || !isUsablePrice(param.m_price))
        return 0;
    const auto instrument = state.instrument(param.m_market, param.m_code);
    const double multiple = instrument ? instrument->m_volumeMultiple : 1.0;
    const auto fee = account.getAccountInfo()
        ? state.fee(account.getAccountInfo()->getKey(), param.m_market, param.m_code) : nullptr;
    // Without a fee record a lot costs its full notional value (rate 1). Operation 0 uses the long
    // rate and operation 3 the short one.
    const double marginRate = !fee ? 1.0 : param.m_operationType == 0 ? fee->m_longMarginRate : fee->m_shortMarginRate;
    const double feePerLot = fee ? fee->m_feePerLot : 0.0;
    // Example: price 4000, multiple 300, margin rate 0.12 and fee 5 give 144005 per lot; 1,000,000
    // available then allows floor(6.94) = 6 lots.
    const double perLot = param.m_price * multiple * marginRate + feePerLot;
    if (!std::isfinite(perLot) || perLot <= utils::kEpsilon)
        return 0;
    return std::max<qint64>(0, utils::clampToInt64(std::floor(funds->m_available / perLot)));
}

enum class ClosedPart { Today, Earlier, Whole };

qint64 closingVolume(const CSimState& state, const qpservice::CAccountData& account, const qpservice::CalcParameter& param,
                     bool closesLong, ClosedPart part)
{
    const auto instrument = state.instrument(param.m_market, param.m_code);
    // Positions hold the catalogue's market and instrument id, so a code given as a stock code is
    // translated before matching.
    const std::string market = instrument ? instrument->m_marketId : param.m_market;
    const std::string code = instrument ? instrument->m_instrumentId : param.m_code;
    qint64 total = 0;
    for (const qpservice::CPositionRecord& position : account.getPositions()) {
        if (position.m_long != closesLong || position.m_market != market || position.m_code != code)
            continue;
        const qint64 earlier = position.m_volume - position.m_todayVolume;
        qint64 closable = 0;
        switch (part) {
        case ClosedPart::Today: closable = position.m_todayVolume - position.m_frozenToday; break;
        case ClosedPart::Earlier: closable = earlier - position.m_frozenHistory; break;
        // Each position's share is floored at 0 before it is added, so an over-frozen position
        // cannot reduce what another contributes.
        case ClosedPart::Whole: closable = position.m_volume - position.m_frozenToday - position.m_frozenHistory; break;
        }
        total = utils::saturatingAdd(total, std::max<qint64>(0, closable));
    }
    return total;
}

} // namespace

qint64 canOrderVolume(const CSimState& state, const qpservice::CAccountData& account, const qpservice::CalcParameter& param)
{
    const auto info = account.getAccountInfo();
    if (info) {
        // Pins are looked up only when the account has an identity record; without one the
        // calculation always runs.
        if (const auto pinned = state.pinnedCanOrder(info->getKey(), param.m_operationType, param.m_market, param.m_code))
            return *pinned;
    }
    switch (param.m_operationType) {
    // 0 and 3 open. Each closing case pairs a side with today's, earlier or whole volume; for
    // example, 2 closes today's long lots and 4 earlier short lots.
    case 0:
    case 3: return openingVolume(state, account, param);
    case 5: return closingVolume(state, account, param, false, ClosedPart::Today);
    case 2: return closingVolume(state, account, param, true, ClosedPart::Today);
    case 4: return closingVolume(state, account, param, false, ClosedPart::Earlier);
    case 1: return closingVolume(state, account, param, true, ClosedPart::Earlier);
    case 9: return closingVolume(state, account, param, false, ClosedPart::Whole);
    case 7: return closingVolume(state, account, param, true, ClosedPart::Whole);
    default: return 0;
    }
}

} // namespace sim
