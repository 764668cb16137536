#pragma once

#include "fohost/records/CPriceData.h"

#include <boost/shared_ptr.hpp>
#include <QString>

namespace TC {

class CQuoteClient
{
public:
    static CQuoteClient* instance();
    // The latest quote of the code, null when there is none.
    boost::shared_ptr<CPriceData> getStockPrice(const QString& code, bool subscribe) const;
};

} // namespace TC
