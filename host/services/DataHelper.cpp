/*
 * Answers order and instrument questions: arbitrage status comes from the current simulated
 * terminal's state, and an order type maps to a platform constant.
 */
#include "host/services/DataHelper.h"

#include "host/sim/CSimState.h"
#include "host/sim/CSimTerminal.h"

namespace qpservice {

bool DataHelper::isArbitrage(const std::string& market, const std::string& code)
{
    return sim::CSimTerminal::current()->state().isArbitrage(market, code);
}

bool DataHelper::isArbitrage(const std::string& code)
{
    return isArbitrage(std::string(), code);
}

int DataHelper::getPlatformTypeByOrderType(int orderType)
{
    // Order types 0 and 1 map to the exchange platform; every other value maps to the algorithm
    // platform.
    return orderType == 0 || orderType == 1 ? kPlatformExchange : kPlatformAlgorithm;
}

} // namespace qpservice
