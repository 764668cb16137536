#pragma once

#include "fohost/records/CAccountInfo.h"

#include <boost/shared_ptr.hpp>
#include <string>

namespace qpservice {

// Asks the trade services to prepare an instrument for trading on an account.
class CPrepreInstrumentReq
{
public:
    boost::shared_ptr<CAccountInfo> m_account;
    std::string m_market;
    std::string m_code;
};

} // namespace qpservice
