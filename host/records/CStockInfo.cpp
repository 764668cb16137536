/*
 * Builds the stock's key from its market and code through ybStockKey.
 */
#include "host/records/CStockInfo.h"

#include "host/utils/StockKey.h"

namespace qpservice {

std::string CStockInfo::getKey() const
{
    return utils::ybStockKey(m_market, m_code);
}

} // namespace qpservice
