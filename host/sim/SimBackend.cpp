/*
 * Assembles a backend whose five services are all simulated implementations, and installs it only
 * when no backend is installed yet.
 */
#include "host/sim/SimBackend.h"

#include "host/sim/CSimAccountsBackend.h"
#include "host/sim/CSimCalculatorBackend.h"
#include "host/sim/CSimMarketDataBackend.h"
#include "host/sim/CSimMessagesBackend.h"
#include "host/sim/CSimTradingBackend.h"

namespace sim {

fohost::SBackend simBackend()
{
    fohost::SBackend backend;
    backend.trading = std::make_shared<CSimTradingBackend>();
    backend.marketData = std::make_shared<CSimMarketDataBackend>();
    backend.accounts = std::make_shared<CSimAccountsBackend>();
    backend.calculator = std::make_shared<CSimCalculatorBackend>();
    backend.messages = std::make_shared<CSimMessagesBackend>();
    return backend;
}

void installSimBackendIfNone()
{
    // A backend that is already installed is left in place, so repeated calls, or calls after
    // another install, change nothing.
    if (!fohost::hasInstalledBackend())
        fohost::installBackend(simBackend());
}

} // namespace sim
