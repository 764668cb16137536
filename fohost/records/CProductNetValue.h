#pragma once

#include <cfloat>
#include <string>

namespace TC {

// Net value of the product (fund) an account belongs to.
class CProductNetValue
{
public:
    std::string m_productId;
    double m_netValue = DBL_MAX;   // DBL_MAX: unknown
};

} // namespace TC
