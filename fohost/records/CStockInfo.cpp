/*
 * Builds the instrument key by passing its market and code to utils::ybStockKey.
 */
#include "fohost/records/CStockInfo.h"

#include "fohost/utils/StockKey.h"

namespace qpservice {

std::string CStockInfo::getKey() const
{
    return utils::ybStockKey(m_market, m_code);
}

} // namespace qpservice
