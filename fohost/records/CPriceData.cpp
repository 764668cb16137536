#include "fohost/records/CPriceData.h"

#include "fohost/records/TradeFunctions.h"
#include "fohost/records/TradeTypes.h"

namespace TC {

double CPriceData::getOriginPrice(int priceType, int operationType) const
{
    const bool buy = isBuy(operationType);
    switch (priceType) {
    case qpservice::kPriceLast:
    case qpservice::kPriceFollow: return m_lastPrice;
    case qpservice::kPriceOpponent: return buy ? m_askPrice[0] : m_bidPrice[0];
    case qpservice::kPriceQueue: return buy ? m_bidPrice[0] : m_askPrice[0];
    case qpservice::kPriceUpperLimit: return m_upperLimit;
    case qpservice::kPriceLowerLimit: return m_lowerLimit;
    // A market order is valued at the limit price on its side: the worst price it can fill at.
    case qpservice::kPriceMarket: return buy ? m_upperLimit : m_lowerLimit;
    default: return DBL_MAX;   // the user-entered price (11) and unknown types are not in the quote
    }
}

} // namespace TC
