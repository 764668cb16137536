/*
 * Builds instrument keys by delegating to the shared stock-key helper.
 */
#include "host/services/InstrumentKey.h"

#include "host/utils/StockKey.h"

namespace qpservice {

std::string instrumentKey(const std::string& market, const std::string& code)
{
    return utils::ybStockKey(market, code);
}

} // namespace qpservice
