/*
 * A function-local static singleton that looks up instruments by passing the stock code to the
 * installed market-data back end.
 */
#include "fohost/services/CExchangeClient.h"

#include "fohost/backend/Backend.h"

namespace TC {

CExchangeClient* CExchangeClient::instance()
{
    static CExchangeClient client;
    return &client;
}

boost::shared_ptr<qpservice::CInstrumentDetail> CExchangeClient::getInstrument(const QString& code) const
{
    return fohost::marketData()->instrument(code);
}

} // namespace TC
