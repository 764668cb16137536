#pragma once

#include <set>

namespace TC {

// What the terminal lets a user do. Every right is off by default.
class CUserRights
{
public:
    // Every right on, user auths 0 and 3 set, single-volume adjustment allowed for every order type.
    static CUserRights all();

    bool m_placeCommand = false;              // hasPlaceCommandAuth
    bool m_placeTask = false;                 // hasPlaceTaskAuth
    bool m_accepterExecuteCmd = false;        // hasAccpeterExcuteCmdAuth
    bool m_accepterCreateCmd = false;         // hasAccpeterCreateCmdAuth
    bool m_traderTrading = false;             // CUserConfig::hasTraderTradingAuth
    bool m_checkTraderTradingEnable = false;  // CUserConfig::checkTraderTradingAuthEnable
    bool m_traderPlaceOrder = false;          // CUserConfig::isTraderPlaceOrder, whatever the command
    std::set<int> m_userAuths;                // CUserConfig::hasUserAuth (TC::EUserAuth values)
    bool m_allowAdjustAllOrderTypes = false;  // CUserConfig::isAllowAdjustSingleVolume for every order type...
    std::set<int> m_allowAdjustOrderTypes;    // ...or only for these
};

} // namespace TC
