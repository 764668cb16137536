#include "host/services/CQuoteClient.h"

#include "host/sim/CSimState.h"
#include "host/sim/CSimTerminal.h"

namespace TC {

CQuoteClient* CQuoteClient::instance()
{
    static CQuoteClient client;
    return &client;
}

boost::shared_ptr<CPriceData> CQuoteClient::getStockPrice(const QString& code, bool /*subscribe*/) const
{
    return sim::CSimTerminal::current()->state().quote(code);
}

} // namespace TC
