#pragma once

#include "fohost/backend/IAccountsBackend.h"

namespace sim {

// The simulated terminal's accounts, users and net values, from the current terminal's state. Account data
// records are live; account-data subscriptions go to the state's thread-safe feed (CAccountDataFeed).
class CSimAccountsBackend : public fohost::IAccountsBackend
{
public:
    TC::CUserConfig* currentUser() const override;
    boost::shared_ptr<TC::CAccount> account(const std::string& key) const override;
    boost::shared_ptr<qpservice::CAccountData> accountData(const std::string& key) const override;
    boost::shared_ptr<TC::CProductNetValue> productNetValue(const std::string& accountKey) const override;
    boost::shared_ptr<qpservice::CDataSubscription> subscribeAccountData(const std::string& accountKey, int dataType,
                                                                       const DataCallback& callback) override;
    std::vector<std::string> accountsWidgetExtraKeys() const override;
    std::optional<quint64> accountsRevision() const override;
};

} // namespace sim
