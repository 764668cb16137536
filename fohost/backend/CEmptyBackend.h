/*
 * Declares one class that implements all five back-end interfaces, so a single object can stand in
 * for every part of SBackend at once. Backend.cpp hands it out through instance() whenever a part
 * is null. Its answers match what the interfaces define as nothing: null records, 0 lots, and a
 * refused batch with a reason. Defaults the interfaces supply, such as accountsRevision or
 * checkAlgorithmAuthority, are left as they are.
 */
#pragma once

#include "fohost/backend/Backend.h"

namespace fohost {

// What the host answers for a part nobody installed: an empty terminal. No command, no account, no user, no
// quote, no instrument, no fee, 0 lots; splits fail, batches are refused, messages are dropped.
class CEmptyBackend : public ITradingBackend,
                      public IMarketDataBackend,
                      public IAccountsBackend,
                      public ICalculatorBackend,
                      public IMessagesBackend
{
public:
    // Returns the same object on every call. It is also the fallback for each accessor in
    // Backend.cpp, so none of them returns null.
    static std::shared_ptr<CEmptyBackend> instance();

    boost::shared_ptr<qpservice::COrderCommand> command(const std::string& key) const override;
    int loginStatus(const std::string& accountKey) const override;
    std::vector<qint64> splitEntrusts(TC::CSplitEntrustParameter& request) override;
    bool placeCommands(const boost::shared_ptr<TC::CPlaceCommandParameter>& batch) override;
    bool placeTasks(const boost::shared_ptr<TC::CPlaceTasksParameter>& batch, bool manual) override;
    // Overridden so a refusal carries a reason instead of the interface's empty default.
    QString lastRefusalReason() const override;

    boost::shared_ptr<qpservice::CInstrumentDetail> instrument(const QString& code) const override;
    boost::shared_ptr<TC::CPriceData> quote(const QString& code) const override;
    // Returns a live handle rather than null, as the interface requires, though no quote ever
    // arrives.
    boost::shared_ptr<qpservice::CDataSubscription> subscribeQuotes(const QString& code,
                                                                  const QuoteCallback& callback) override;

    TC::CUserConfig* currentUser() const override;
    boost::shared_ptr<TC::CAccount> account(const std::string& key) const override;
    boost::shared_ptr<qpservice::CAccountData> accountData(const std::string& key) const override;
    boost::shared_ptr<TC::CProductNetValue> productNetValue(const std::string& accountKey) const override;
    boost::shared_ptr<qpservice::CDataSubscription> subscribeAccountData(const std::string& accountKey, int dataType,
                                                                       const DataCallback& callback) override;

    qint64 canOrderVolume(const qpservice::CAccountData& account, const qpservice::CalcParameter& param) const override;
    boost::shared_ptr<qpservice::CInstrumentFee> instrumentFee(const std::string& accountKey, const std::string& market,
                                                             const std::string& code) const override;

    void showMsg(const QString& text, int type, int level, bool flagA, bool flagB, const QString& title,
                 bool flag) override;
};

} // namespace fohost
