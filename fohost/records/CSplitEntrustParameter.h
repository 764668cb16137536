#pragma once

#include "fohost/records/CAccountInfo.h"
#include "fohost/utils/QPError.h"

#include <boost/shared_ptr.hpp>
#include <QtGlobal>
#include <string>
#include <vector>

namespace TC {

// A request to split a total volume over accounts by weight.
class CSplitEntrustParameter
{
public:
    qint64 m_totalVolume = 0;
    double m_price = 0.0;
    int m_priceType = 11;
    std::vector<boost::shared_ptr<qpservice::CAccountInfo>> m_accounts;   // null entries keep their place
    std::vector<double> m_weights;
    int m_splitType = 0;
    std::string m_market;
    std::string m_code;
    int m_operationType = 0;
    int m_orderType = 0;
    int m_hedgeFlag = 49;
    utils::QPError m_error;          // filled when the split cannot be made
};

} // namespace TC
