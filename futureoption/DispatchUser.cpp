// Which users dispatch: the one user type code that places tasks for a worked command.

#include "futureoption/DispatchUser.h"

#include "fohost/services/CUserConfig.h"

namespace TC {

namespace {

constexpr int kDispatchUserType = 200;

} // namespace

bool isDispatchUserType(int userType)
{
    return userType == kDispatchUserType;
}

bool isDispatchUser()
{
    const CUserConfig* config = CUserManager::instance()->getUserConfig();
    return config && isDispatchUserType(config->userType());
}

} // namespace TC
