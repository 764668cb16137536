/*
 * Builds the stock's key from its market and code through instrumentKey.
 */
#include "host/services/CStockInfo.h"

#include "host/services/InstrumentKey.h"

namespace qpservice {

std::string CStockInfo::getKey() const
{
    return instrumentKey(m_market, m_code);
}

} // namespace qpservice
