/*
 * Tests whether a price type is the market price and whether a login status is ready.
 */
#include "fohost/records/TradeTypes.h"

namespace qpservice {

bool isMarketPrice(int priceType)
{
    return priceType == kPriceMarket;
}

bool isLoginStatusReady(int status)
{
    return status == 0;
}

} // namespace qpservice
