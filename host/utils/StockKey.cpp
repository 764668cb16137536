/*
 * Joins a code and a market into a dotted stock key.
 */
#include "host/utils/StockKey.h"

namespace utils {

std::string ybStockKey(const std::string& market, const std::string& code)
{
    // ("", "IF2412") gives "IF2412" and ("CFFEX", "IF2412") gives "IF2412.CFFEX".
    if (market.empty())
        return code;
    return code + "." + market;
}

} // namespace utils
