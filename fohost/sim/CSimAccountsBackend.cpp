/*
 * Answers the accounts backend by forwarding each call to the state of CSimTerminal::current(),
 * looked up again on every call, so answers follow whichever terminal is current at that moment.
 */
#include "fohost/sim/CSimAccountsBackend.h"

#include "fohost/sim/CAccountDataFeed.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"

#include <boost/make_shared.hpp>

namespace sim {

namespace {

// Needs a current terminal; hands back the state by reference.
CSimState& state()
{
    return CSimTerminal::current()->state();
}

} // namespace

TC::CUserConfig* CSimAccountsBackend::currentUser() const
{
    return state().currentUser();
}

boost::shared_ptr<TC::CAccount> CSimAccountsBackend::account(const std::string& key) const
{
    return state().account(key);
}

boost::shared_ptr<qpservice::CAccountData> CSimAccountsBackend::accountData(const std::string& key) const
{
    return state().accountData(key);
}

boost::shared_ptr<TC::CProductNetValue> CSimAccountsBackend::productNetValue(const std::string& accountKey) const
{
    const CSimState& known = state();
    const auto account = known.account(accountKey);
    // No record when the account is unknown, has no product id, or the state holds no net value
    // for that product. E.g. account "A" with product "P" and net value 1.05 set gives a fresh
    // record {P, 1.05}; it is built anew on each call, so changing it does not reach the state.
    if (!account || account->m_productId.empty() || !known.hasProductNetValue(account->m_productId))
        return nullptr;
    auto netValue = boost::make_shared<TC::CProductNetValue>();
    netValue->m_productId = account->m_productId;
    netValue->m_netValue = known.productNetValue(account->m_productId);
    return netValue;
}

boost::shared_ptr<qpservice::CDataSubscription> CSimAccountsBackend::subscribeAccountData(const std::string& accountKey,
                                                                                        int dataType,
                                                                                        const DataCallback& callback)
{
    return state().accountDataFeed().subscribe(accountKey, dataType, callback);
}

std::vector<std::string> CSimAccountsBackend::accountsWidgetExtraKeys() const
{
    return state().accountsWidgetExtraKeys();
}

std::optional<quint64> CSimAccountsBackend::accountsRevision() const
{
    return state().accountsRevision();
}

} // namespace sim
