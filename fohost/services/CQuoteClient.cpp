/*
 * A function-local static singleton that returns the latest quote of a code from the installed
 * market-data back end.
 */
#include "fohost/services/CQuoteClient.h"

#include "fohost/backend/Backend.h"

namespace TC {

CQuoteClient* CQuoteClient::instance()
{
    static CQuoteClient client;
    return &client;
}

boost::shared_ptr<CPriceData> CQuoteClient::getStockPrice(const QString& code, bool /*subscribe*/) const
{
    return fohost::marketData()->quote(code);
}

} // namespace TC
