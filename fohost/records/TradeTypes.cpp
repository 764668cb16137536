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

int directionRuleOf(int operationType)
{
    return operationType == 0 || operationType == 3 ? kDirectionOpen : kDirectionClose;
}

} // namespace qpservice
