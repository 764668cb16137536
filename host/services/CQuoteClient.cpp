/*
 * Returns the backend market data's quote for a code. The subscribe flag is ignored.
 */
#include "host/services/CQuoteClient.h"

#include "host/backend/Backend.h"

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
