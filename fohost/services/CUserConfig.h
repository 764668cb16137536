#pragma once

#include "fohost/bson/BSONObj.h"
#include "fohost/records/CAccount.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/CTradeSetting.h"
#include "fohost/records/CUserRights.h"

#include <boost/shared_ptr.hpp>
#include <QSet>
#include <QString>
#include <QVector>
#include <map>
#include <string>
#include <utility>

namespace TC {

// Rights of the user configuration (TC::EUserAuth).
enum EUserAuth { kUserAuthTrade = 0, kUserAuthRenew = 3 };

// The logged-in user: type code, rights, settings and accounts. The back end owns one per user (see
// fohost::IAccountsBackend); the accounts themselves are looked up through the installed back end.
class CUserConfig
{
public:
    int userType() const;
    std::string userId() const;     // the logged-in user's identifier (byte string toward the trade services)
    QString userName() const;

    bool hasUserAuth(int auth) const;
    bool hasTraderTradingAuth() const;
    bool checkTraderTradingAuthEnable() const;
    bool isAllowAdjustSingleVolume(int orderType) const;
    bool isTraderPlaceOrder(const boost::shared_ptr<qpservice::COrderCommand>& command) const;
    bool testGlobalOrderHint(int flag) const;
    // The two flags of a message setting; (false, false) for a setting the user has not made.
    std::pair<bool, bool> getMsgSetting(int type) const;
    const CTradeSetting& getTradeSetting() const;

    // Null for a key the user does not have, or that the terminal does not know.
    boost::shared_ptr<CAccount> getAccountData(const QString& key) const;
    // The user's accounts in the user's order.
    QVector<boost::shared_ptr<CAccount>> getAccountDatas() const;

    // Appends the adjust-by-available options of an order to `options`, keeping its fields:
    // {"adjustByAvail": allowAdjust, "op": operationType, "account": accountDisplay, "code": code}.
    void appendAdjustVolumeByAvailBson(int operationType, bson::BSONObj& options, const std::string& accountDisplay,
                                       const std::string& code, bool allowAdjust) const;

    std::string m_userId;
    QString m_userName;
    int m_userType = 0;
    CUserRights m_rights;
    std::map<int, std::pair<bool, bool>> m_msgSettings;   // by message type
    int m_globalOrderHintFlags = 0;                       // bits tested by testGlobalOrderHint
    CTradeSetting m_tradeSetting;
    QVector<QString> m_accountKeys;                       // the accounts the user has, in display order

private:
    // True when the user has the account; a hash lookup, re-indexed only when m_accountKeys changed.
    bool hasAccount(const QString& key) const;

    mutable QVector<QString> m_indexedAccountKeys;   // the list m_accountKeyIndex was built from (shares its data)
    mutable QSet<QString> m_accountKeyIndex;
};

// The current user's configuration; null when no user is logged in.
CUserConfig* getUserConfig();

class CUserManager
{
public:
    static CUserManager* instance();
    // Null when no user is logged in.
    CUserConfig* getUserConfig() const;
};

// Rights of the current user; false when no user is logged in.
bool hasPlaceCommandAuth();
bool hasPlaceTaskAuth();
bool hasAccpeterExcuteCmdAuth();
bool hasAccpeterCreateCmdAuth();

} // namespace TC
