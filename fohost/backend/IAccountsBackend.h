#pragma once

#include "fohost/backend/CDataSubscription.h"
#include "fohost/records/CAccount.h"
#include "fohost/records/CProductNetValue.h"
#include "fohost/records/IData.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <QtGlobal>
#include <optional>
#include <string>
#include <vector>

// The account-data record and the user configuration answer some calls through the back end, so they live in
// services; the interfaces only hand them over.
namespace qpservice {
class CAccountData;
}

namespace TC {
class CUserConfig;
}

namespace fohost {

// Accounts, funds, positions, the logged-in user with rights and settings, and product net values: what
// TC::getUserConfig(), TC::CUserManager, the rights functions, qpservice::CDataCenter and
// TC::CProductDataManager answer through.
//
// Threads: GUI thread, except the account-data subscription: its callback may run on any thread, and
// releasing its handle (on the GUI thread) must wait until a callback running on another thread has returned,
// so that no callback outlives its handle; a callback may release its own handle. The traditional form relies
// on this when it changes account.
// Ownership: the back end owns the user configuration it answers; the pointer stays valid until the back end
// changes user or is destroyed. Account records are shared; CAccountData may be live (funds and positions
// read through it later show the latest figures).
class IAccountsBackend
{
public:
    using DataCallback = boost::function<void(const boost::shared_ptr<qpservice::IData>&)>;

    virtual ~IAccountsBackend() = default;

    // The logged-in user; null when nobody is logged in (the panel then stays empty).
    virtual TC::CUserConfig* currentUser() const = 0;
    // An account the terminal knows, whoever's it is; null for an unknown key. The user's own accounts are the
    // user configuration's m_accountKeys.
    virtual boost::shared_ptr<TC::CAccount> account(const std::string& key) const = 0;
    // Identity, funds (null when unknown) and positions of an account; null for an unknown key.
    virtual boost::shared_ptr<qpservice::CAccountData> accountData(const std::string& key) const = 0;
    // The net value of the product the account belongs to; null when it belongs to none or the value is unknown.
    virtual boost::shared_ptr<TC::CProductNetValue> productNetValue(const std::string& accountKey) const = 0;
    // Calls back on each change of the account's data of the type (543: funds and positions) with the account's
    // identity record, until the handle (never null) is released. See the thread rule above.
    virtual boost::shared_ptr<qpservice::CDataSubscription> subscribeAccountData(const std::string& accountKey,
                                                                               int dataType,
                                                                               const DataCallback& callback) = 0;
    // Keys of accounts the terminal's accounts widget lists besides the current user's own, which the user
    // configuration does not hold (its getAccountData answers null for them). None by default.
    virtual std::vector<std::string> accountsWidgetExtraKeys() const { return {}; }
    // A number that changes whenever an account is added, replaced or taken away, so that a caller keeping
    // account records can tell whether they still hold. None when the back end keeps no such number: callers
    // then look the accounts up at each use.
    virtual std::optional<quint64> accountsRevision() const { return std::nullopt; }
};

} // namespace fohost
