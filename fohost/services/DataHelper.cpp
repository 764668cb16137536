/*
 * Answers two routing questions: whether an instrument is a combination, taken from the installed
 * market-data catalogue with a fallback on the code's text, and which platform an order type goes
 * to.
 */
#include "fohost/services/DataHelper.h"

#include "fohost/backend/Backend.h"
#include "fohost/utils/StockKey.h"

namespace qpservice {

bool DataHelper::isArbitrage(const std::string& market, const std::string& code)
{
    // Without a market the code itself is used as the catalogue key.
    const QString stockCode = QString::fromStdString(market.empty() ? code : utils::ybStockKey(market, code));
    const auto known = fohost::marketData()->instrument(stockCode);
    return known ? known->m_isArbitrage : code.find('&') != std::string::npos;
}

bool DataHelper::isArbitrage(const std::string& code)
{
    return isArbitrage(std::string(), code);
}

int DataHelper::getPlatformTypeByOrderType(int orderType)
{
    return orderType == 0 || orderType == 1 ? kPlatformExchange : kPlatformAlgorithm;
}

} // namespace qpservice
