#pragma once

#include <string>

namespace qpservice {

class DataHelper
{
public:
    // Trade platforms (qpservice::ETradePlatform) an order type routes to.
    enum { kPlatformExchange = 0, kPlatformAlgorithm = 1 };

    // Whether the instrument is a combination (spread) instrument: the catalogue's flag for a known code,
    // otherwise whether the code contains "&". The code may be a stock code or an instrument id.
    static bool isArbitrage(const std::string& market, const std::string& code);
    static bool isArbitrage(const std::string& code);
    // kPlatformExchange for the ordinary order types 0 and 1, kPlatformAlgorithm for the algorithmic ones.
    static int getPlatformTypeByOrderType(int orderType);
};

} // namespace qpservice
