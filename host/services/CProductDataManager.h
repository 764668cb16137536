#pragma once

#include <boost/shared_ptr.hpp>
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

class CProductDataManager
{
public:
    static CProductDataManager* instance();
    // Null when the account belongs to no product with a net value.
    boost::shared_ptr<CProductNetValue> getProductNetValueByAccount(const std::string& accountKey) const;
};

} // namespace TC
