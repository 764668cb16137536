#pragma once

#include "fohost/records/IData.h"

#include <string>

namespace qpservice {

// Instrument identity inside an order record.
class CStockInfo : public IData
{
public:
    // The instrument key, utils::ybStockKey(market, code).
    std::string getKey() const override;

    std::string m_market;     // market identifier, e.g. "CFFEX"
    std::string m_code;       // the catalogue's stock code, the code the widgets take
    std::string m_name;       // instrument name
    std::string m_productId;  // product (underlying) identifier
};

} // namespace qpservice
