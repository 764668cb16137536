/*
 * Serves instrument details from the current simulated terminal's state, through one process-wide
 * client created on first use.
 */
#include "host/services/CExchangeClient.h"

#include "host/sim/CSimState.h"
#include "host/sim/CSimTerminal.h"

namespace TC {

CExchangeClient* CExchangeClient::instance()
{
    static CExchangeClient client;
    return &client;
}

boost::shared_ptr<qpservice::CInstrumentDetail> CExchangeClient::getInstrument(const QString& code) const
{
    return sim::CSimTerminal::current()->state().instrument(code);
}

} // namespace TC
