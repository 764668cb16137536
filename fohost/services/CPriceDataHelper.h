#pragma once

#include "fohost/records/CPriceData.h"
#include "fohost/records/TickParameter.h"

#include <boost/shared_ptr.hpp>

namespace qpservice {

// Parameters of an automatic price; empty means none.
class CAutoPriceParam
{
public:
    int m_tickOffset = 0;
};

class CPriceDataHelper
{
public:
    // Price of a price level of the quote for an operation (CPriceData::getOriginPrice), shifted by `offset` and by
    // the auto-price tick offset times the instrument's tick; DBL_MAX when there is no quote or it holds no such price.
    static double getPriceForCalc(const boost::shared_ptr<TC::CPriceData>& quote, int priceType, int operationType,
                                  int orderType, int reserved, const CAutoPriceParam& autoPrice, double offset);
};

// The tick prices of the instrument are validated with: the instrument's price tick (the record of the parameter,
// else the catalogue's), 0.1 for an unknown instrument.
double getValueTickByOpt(const TickParameter& param);

} // namespace qpservice
