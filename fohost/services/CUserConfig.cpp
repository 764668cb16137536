// The user configuration's methods (its account lookups answered by the installed back end), the current user and
// the current user's rights.
#include "fohost/services/CUserConfig.h"

#include "fohost/backend/Backend.h"
#include "fohost/bson/BSONObjBuilder.h"

namespace TC {

int CUserConfig::userType() const
{
    return m_userType;
}

std::string CUserConfig::userId() const
{
    return m_userId;
}

QString CUserConfig::userName() const
{
    return m_userName;
}

// A plain membership test on the rights' auth set.
bool CUserConfig::hasUserAuth(int auth) const
{
    return m_rights.m_userAuths.count(auth) != 0;
}

bool CUserConfig::hasTraderTradingAuth() const
{
    return m_rights.m_traderTrading;
}

bool CUserConfig::checkTraderTradingAuthEnable() const
{
    return m_rights.m_checkTraderTradingEnable;
}

// Example: with the all-types flag off and m_allowAdjustOrderTypes {2}, order type 2 is allowed
// and type 0 is not.
bool CUserConfig::isAllowAdjustSingleVolume(int orderType) const
{
    return m_rights.m_allowAdjustAllOrderTypes || m_rights.m_allowAdjustOrderTypes.count(orderType) != 0;
}

bool CUserConfig::isTraderPlaceOrder(const boost::shared_ptr<qpservice::COrderCommand>& /*command*/) const
{
    return m_rights.m_traderPlaceOrder;
}

// True when any bit of flag is set: flags 6 with flag 2 give true, and with flag 1 give false.
bool CUserConfig::testGlobalOrderHint(int flag) const
{
    return (m_globalOrderHintFlags & flag) != 0;
}

std::pair<bool, bool> CUserConfig::getMsgSetting(int type) const
{
    const auto found = m_msgSettings.find(type);
    // A message type with no stored setting reads as (false, false).
    return found == m_msgSettings.end() ? std::make_pair(false, false) : found->second;
}

const CTradeSetting& CUserConfig::getTradeSetting() const
{
    return m_tradeSetting;
}

boost::shared_ptr<CAccount> CUserConfig::getAccountData(const QString& key) const
{
    // A key outside this user's list returns null without asking the back end.
    if (!hasAccount(key))
        return nullptr;
    return fohost::accounts()->account(key.toStdString());
}

QVector<boost::shared_ptr<CAccount>> CUserConfig::getAccountDatas() const
{
    const std::shared_ptr<fohost::IAccountsBackend> backend = fohost::accounts();
    QVector<boost::shared_ptr<CAccount>> accounts;
    accounts.reserve(m_accountKeys.size());
    // Keys the back end cannot resolve are skipped, so the result can be shorter than
    // m_accountKeys while keeping its order.
    for (const QString& key : m_accountKeys) {
        if (auto account = backend->account(key.toStdString()))
            accounts.append(account);
    }
    return accounts;
}

bool CUserConfig::hasAccount(const QString& key) const
{
    // QVector compares shared data in O(1), so the index is rebuilt only after the list was modified.
    if (m_indexedAccountKeys != m_accountKeys) {
        // Duplicate keys collapse in the set; the copy kept next records which list the index was
        // built from, so later calls skip the rebuild.
        m_accountKeyIndex = QSet<QString>(m_accountKeys.cbegin(), m_accountKeys.cend());
        m_indexedAccountKeys = m_accountKeys;
    }
    return m_accountKeyIndex.contains(key);
}

void CUserConfig::appendAdjustVolumeByAvailBson(int operationType, bson::BSONObj& options,
                                                const std::string& accountDisplay, const std::string& code,
                                                bool allowAdjust) const
{
    bson::BSONObjBuilder builder;
    builder.appendElements(options);
    builder.append("adjustByAvail", allowAdjust);
    builder.append("op", operationType);
    builder.append("account", accountDisplay);
    builder.append("code", code);
    // The rebuilt object replaces options, with its old elements first and the four fields
    // appended here after them.
    options = builder.obj();
}

CUserConfig* getUserConfig()
{
    // Callers such as currentUserHas check the returned user for null.
    return fohost::accounts()->currentUser();
}

CUserManager* CUserManager::instance()
{
    static CUserManager manager;
    return &manager;
}

CUserConfig* CUserManager::getUserConfig() const
{
    return TC::getUserConfig();
}

namespace {

// Takes a pointer to a CUserRights flag, so the four auth checks below share one null check: with
// no current user, every right reads false.
bool currentUserHas(bool CUserRights::*right)
{
    const CUserConfig* user = getUserConfig();
    return user && user->m_rights.*right;
}

} // namespace

bool hasPlaceCommandAuth()
{
    return currentUserHas(&CUserRights::m_placeCommand);
}

bool hasPlaceTaskAuth()
{
    return currentUserHas(&CUserRights::m_placeTask);
}

bool hasAccpeterExcuteCmdAuth()
{
    return currentUserHas(&CUserRights::m_accepterExecuteCmd);
}

bool hasAccpeterCreateCmdAuth()
{
    return currentUserHas(&CUserRights::m_accepterCreateCmd);
}

} // namespace TC
