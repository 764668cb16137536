#pragma once

#include "fohost/records/CProductNetValue.h"

#include <boost/shared_ptr.hpp>
#include <string>

namespace TC {

class CProductDataManager
{
public:
    static CProductDataManager* instance();
    // Null when the account belongs to no product with a net value.
    boost::shared_ptr<CProductNetValue> getProductNetValueByAccount(const std::string& accountKey) const;
};

} // namespace TC
