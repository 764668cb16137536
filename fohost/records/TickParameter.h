/*
 * Carries the inputs of getValueTickByOpt: a set m_instrument is used directly, otherwise m_market
 * and m_code are used to find the catalogue record.
 */
#pragma once

#include "fohost/records/CInstrumentDetail.h"

#include <boost/shared_ptr.hpp>
#include <cfloat>
#include <string>

namespace qpservice {

// Inputs of the price tick lookup.
class TickParameter
{
public:
    std::string m_market;
    std::string m_code;
    boost::shared_ptr<CInstrumentDetail> m_instrument;
    int m_orderType = -1;
    int m_operationType = 0;
    bool m_flag = false;
    double m_price = DBL_MAX;
    int m_hedgeFlag = 49;
};

} // namespace qpservice
