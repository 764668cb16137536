/*
 * Appends "." plus the market to a code unless the code already ends with it.
 */
#include "fohost/utils/StockKey.h"

namespace utils {

std::string ybStockKey(const std::string& market, const std::string& code)
{
    if (market.empty())
        return code;
    const std::string suffix = "." + market;
    // The code must be strictly longer, so a code that is only ".CFFEX" still gets the suffix.
    const bool carriesMarket = code.size() > suffix.size()
        && code.compare(code.size() - suffix.size(), suffix.size(), suffix) == 0;
    return carriesMarket ? code : code + suffix;
}

} // namespace utils
