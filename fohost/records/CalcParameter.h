#pragma once

#include <boost/shared_ptr.hpp>
#include <cfloat>
#include <string>

namespace qpservice {

class CAccountData;

// Inputs of a can-order calculation for one account and instrument.
class CalcParameter
{
public:
    boost::shared_ptr<CAccountData> m_accountData;
    std::string m_market;
    std::string m_code;          // instrument identifier or stock code
    int m_hedgeFlag = 49;
    double m_price = DBL_MAX;
    bool m_flag = false;
    int m_priceType = 11;
    int m_operationType = 0;
};

} // namespace qpservice
