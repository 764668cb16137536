/*
 * A function-local static singleton that looks up an account's product net value by passing the
 * account key to the installed accounts back end.
 */
#include "fohost/services/CProductDataManager.h"

#include "fohost/backend/Backend.h"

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
