/*
 * Builds the simulated back end and installs it. simBackend fills each of the five service slots
 * with a newly made simulated part, and installSimBackendIfNone installs that set only when
 * nothing is installed yet.
 */
#include "fohost/sim/SimBackend.h"

#include "fohost/sim/CSimAccountsBackend.h"
#include "fohost/sim/CSimCalculatorBackend.h"
#include "fohost/sim/CSimMarketDataBackend.h"
#include "fohost/sim/CSimMessagesBackend.h"
#include "fohost/sim/CSimTradingBackend.h"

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
    // Checking first means an already installed back end is never replaced.
    if (!fohost::hasInstalledBackend())
        fohost::installBackend(simBackend());
}

} // namespace sim
