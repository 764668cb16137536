/*
 * Answers product net-value lookups for an account from the backend's account data, through one
 * manager built on first use.
 */
#include "host/services/CProductDataManager.h"

#include "host/backend/Backend.h"

namespace TC {

CProductDataManager* CProductDataManager::instance()
{
    static CProductDataManager manager;
    return &manager;
}

boost::shared_ptr<CProductNetValue> CProductDataManager::getProductNetValueByAccount(const std::string& accountKey) const
{
    return fohost::accounts()->productNetValue(accountKey);
}

} // namespace TC
