/*
 * Builds a rights set with every flag on and user auths 0 and 3; m_allowAdjustOrderTypes stays
 * empty because the all-types flag already answers for every order type.
 */
#include "fohost/records/CUserRights.h"

namespace TC {

CUserRights CUserRights::all()
{
    CUserRights rights;
    rights.m_placeCommand = true;
    rights.m_placeTask = true;
    rights.m_accepterExecuteCmd = true;
    rights.m_accepterCreateCmd = true;
    rights.m_traderTrading = true;
    rights.m_checkTraderTradingEnable = true;
    rights.m_traderPlaceOrder = true;
    rights.m_userAuths = {0, 3};
    rights.m_allowAdjustAllOrderTypes = true;
    return rights;
}

} // namespace TC
