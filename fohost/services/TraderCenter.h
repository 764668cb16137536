#pragma once

#include "fohost/backend/CDataSubscription.h"
#include "fohost/services/CAccountData.h"
#include "fohost/records/CAccountInfo.h"
#include "fohost/records/CInstrumentFee.h"
#include "fohost/records/CalcParameter.h"
#include "fohost/records/IData.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <QtGlobal>
#include <optional>
#include <string>

namespace qpservice {

class CDataCenter
{
public:
    using DataCallback = boost::function<void(const boost::shared_ptr<IData>&)>;

    // Null for an unknown account.
    boost::shared_ptr<CAccountData> getAccountData(const std::string& accountKey) const;
    boost::shared_ptr<CAccountInfo> getAccountInfo(const std::string& accountKey) const;
    boost::shared_ptr<CAccountDetail> getAccountDetail(const std::string& accountKey) const;
    double getCanOrderVolumeNew(const CalcParameter& param) const;
    // Calls back on each change of the account's data of the type, with the account's identity record. The callback
    // may run on any thread; releasing the handle waits for a running callback (fohost::IAccountsBackend).
    boost::shared_ptr<CDataSubscription> subscribe(const std::string& accountKey, int dataType,
                                                   const std::string& tag, const DataCallback& callback);
    // Changes whenever the terminal adds, replaces or takes away an account; none when the terminal keeps no
    // such number (fohost::IAccountsBackend::accountsRevision).
    std::optional<quint64> accountsRevision() const;
};

class CCalculator
{
public:
    // Lots the account of the parameter can order, as the installed back end's calculator answers; 0 without
    // account data.
    qint64 getCanOrderVolume(const CalcParameter& param) const;
};

class CFeeCenter
{
public:
    // Null when the instrument has no fee record for the account.
    boost::shared_ptr<CInstrumentFee> getInstrumentFee(const CAccountInfo& account, const std::string& market,
                                                       const std::string& code) const;
};

class TraderCenter
{
public:
    static TraderCenter* instance();
    CDataCenter* getDataCenter();
    CCalculator* getCalculator();
    CFeeCenter* getFeeCenter();
};

class CInstrumentFeeHelper
{
public:
    // Margin of `volume` lots at `price`: price × volume multiple × margin rate × volume, the margin rate being the
    // larger of the long and short rates. False without fee record or with a price that holds no value.
    static bool calcMargin(const boost::shared_ptr<CInstrumentFee>& fee, int direction, int hedgeFlag, double price,
                           qint64 volume, double& margin);
    // The margin rate (the larger of the long and short rates); false without fee record.
    static bool getMarginRateByMoney(const boost::shared_ptr<CInstrumentFee>& fee, int direction, int hedgeFlag,
                                     double& rate);
};

} // namespace qpservice
