#include "host/services/InstrumentKey.h"

#include "host/utils/StockKey.h"

namespace qpservice {

std::string instrumentKey(const std::string& market, const std::string& code)
{
    const std::string suffix = "." + market;
    const bool carriesMarket = !market.empty() && code.size() > suffix.size()
        && code.compare(code.size() - suffix.size(), suffix.size(), suffix) == 0;
    return carriesMarket ? code : utils::ybStockKey(market, code);
}

} // namespace qpservice
