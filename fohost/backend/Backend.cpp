/*
 * Holds one back end for the whole process in a function-local static, created on first use, and
 * hands its parts to the host services. installBackend replaces the whole set at once and hands
 * back the old set. Each accessor swaps a null part for the shared empty back end, so callers get
 * an object whatever was installed.
 */
#include "fohost/backend/Backend.h"

#include "fohost/backend/CEmptyBackend.h"
#include "fohost/backend/DefaultLogRouting.h"

namespace fohost {

namespace {

SBackend& installed()
{
    static SBackend backend;
    return backend;
}

template <typename Part>
std::shared_ptr<Part> orEmpty(const std::shared_ptr<Part>& part)
{
    if (part)
        return part;
    return CEmptyBackend::instance();
}

} // namespace

SBackend installBackend(const SBackend& backend)
{
    routeLogsToConsoleIfUnconfigured();
    // Copied before the assignment so the caller takes back shared ownership of the old parts.
    SBackend previous = installed();
    installed() = backend;
    return previous;
}

const SBackend& installedBackend()
{
    return installed();
}

bool hasInstalledBackend()
{
    const SBackend& backend = installed();
    return backend.trading || backend.marketData || backend.accounts || backend.calculator || backend.messages;
}

std::shared_ptr<ITradingBackend> trading()
{
    return orEmpty(installed().trading);
}

std::shared_ptr<IMarketDataBackend> marketData()
{
    return orEmpty(installed().marketData);
}

std::shared_ptr<IAccountsBackend> accounts()
{
    return orEmpty(installed().accounts);
}

std::shared_ptr<ICalculatorBackend> calculator()
{
    return orEmpty(installed().calculator);
}

std::shared_ptr<IMessagesBackend> messages()
{
    return orEmpty(installed().messages);
}

} // namespace fohost
