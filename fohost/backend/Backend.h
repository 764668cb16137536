#pragma once

// The back end the host services answer through. An application installs its parts once at start-up, on the
// GUI thread, before it creates the panel:
//
//     fohost::SBackend backend;
//     backend.trading = std::make_shared<MyTrading>();       // ITradingBackend
//     backend.marketData = std::make_shared<MyMarketData>(); // IMarketDataBackend
//     backend.accounts = std::make_shared<MyAccounts>();     // IAccountsBackend
//     backend.calculator = std::make_shared<MyCalculator>(); // ICalculatorBackend
//     backend.messages = std::make_shared<MyMessages>();     // IMessagesBackend
//     fohost::installBackend(backend);
//
// A part left null answers as an empty terminal would: no user, no accounts, no quotes, no instruments, every
// batch refused. The simulated terminal (FutureOption::sim) installs all five parts itself when it is made
// current and nothing is installed yet.

#include "fohost/backend/IAccountsBackend.h"
#include "fohost/backend/ICalculatorBackend.h"
#include "fohost/backend/IMarketDataBackend.h"
#include "fohost/backend/IMessagesBackend.h"
#include "fohost/backend/ITradingBackend.h"

#include <memory>

namespace fohost {

// The parts of a back end. The host shares their ownership with whoever installed them; a part stays alive
// while a call into it runs, even if another back end is installed meanwhile.
struct SBackend
{
    std::shared_ptr<ITradingBackend> trading;
    std::shared_ptr<IMarketDataBackend> marketData;
    std::shared_ptr<IAccountsBackend> accounts;
    std::shared_ptr<ICalculatorBackend> calculator;
    std::shared_ptr<IMessagesBackend> messages;
};

// Installs the back end and returns the one installed before (to restore it later). GUI thread. When log4cxx
// has no appender configured yet, also routes the module's lines to the console at WARN
// (routeLogsToConsoleIfUnconfigured).
SBackend installBackend(const SBackend& backend);
// What is installed; every part null when nothing is.
const SBackend& installedBackend();
bool hasInstalledBackend();

// The installed parts, for the host services; a part not installed answers as an empty terminal. Never null.
std::shared_ptr<ITradingBackend> trading();
std::shared_ptr<IMarketDataBackend> marketData();
std::shared_ptr<IAccountsBackend> accounts();
std::shared_ptr<ICalculatorBackend> calculator();
std::shared_ptr<IMessagesBackend> messages();

} // namespace fohost
