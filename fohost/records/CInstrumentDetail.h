#pragma once

#include <string>

namespace qpservice {

// Instrument catalogue record.
class CInstrumentDetail
{
public:
    std::string m_marketId;       // e.g. "CFFEX"
    std::string m_instrumentId;   // e.g. "IF2412"
    std::string m_stockCode;      // the code the widgets take, utils::ybStockKey(market, instrument), e.g. "IF2412.CFFEX"
    std::string m_name;           // e.g. "沪深300指数2412"
    std::string m_productId;      // e.g. "IF"
    int m_volumeMultiple = 1;     // contract multiplier
    double m_priceTick = 0.1;
    bool m_isOption = false;
    bool m_isArbitrage = false;   // combination (spread) instrument: accepts zero and negative prices
};

} // namespace qpservice
