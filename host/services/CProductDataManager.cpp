#include "host/services/CProductDataManager.h"

#include "host/sim/CSimState.h"
#include "host/sim/CSimTerminal.h"

#include <boost/make_shared.hpp>

namespace TC {

CProductDataManager* CProductDataManager::instance()
{
    static CProductDataManager manager;
    return &manager;
}

boost::shared_ptr<CProductNetValue> CProductDataManager::getProductNetValueByAccount(const std::string& accountKey) const
{
    const sim::CSimState& state = sim::CSimTerminal::current()->state();
    const auto account = state.account(accountKey);
    if (!account || account->m_productId.empty() || !state.hasProductNetValue(account->m_productId))
        return nullptr;
    auto netValue = boost::make_shared<CProductNetValue>();
    netValue->m_productId = account->m_productId;
    netValue->m_netValue = state.productNetValue(account->m_productId);
    return netValue;
}

} // namespace TC
