/*
 * Thin front ends over the installed back end. CDataCenter reads and subscribes account data
 * through fohost::accounts(), CCalculator and CFeeCenter ask fohost::calculator(), and
 * TraderCenter hands out one function-local instance of each. No state is kept here, so every
 * answer comes from the back end at the time of the call. The margin helpers work from a fee
 * record alone and ignore direction and hedge flag.
 */
#include "fohost/services/TraderCenter.h"

#include "fohost/backend/Backend.h"
#include "fohost/utils/NumericClamp.h"

#include <algorithm>
#include <cmath>

namespace qpservice {

namespace {

// The larger of the two side rates: margin is asked by direction (open/close), which does not tell the side.
double marginRateOf(const CInstrumentFee& fee)
{
    return std::max(fee.m_longMarginRate, fee.m_shortMarginRate);
}

} // namespace

boost::shared_ptr<CAccountData> CDataCenter::getAccountData(const std::string& accountKey) const
{
    return fohost::accounts()->accountData(accountKey);
}

boost::shared_ptr<CAccountInfo> CDataCenter::getAccountInfo(const std::string& accountKey) const
{
    const auto data = getAccountData(accountKey);
    // getAccountInfo and getAccountDetail share this lookup, so an unknown key gives null from
    // both instead of a call through a null pointer.
    return data ? data->getAccountInfo() : nullptr;
}

boost::shared_ptr<CAccountDetail> CDataCenter::getAccountDetail(const std::string& accountKey) const
{
    const auto data = getAccountData(accountKey);
    return data ? data->getAccountDetail() : nullptr;
}

double CDataCenter::getCanOrderVolumeNew(const CalcParameter& param) const
{
    return param.m_accountData ? param.m_accountData->getCanOrderVolumeNew(param) : 0.0;
}

boost::shared_ptr<CDataSubscription> CDataCenter::subscribe(const std::string& accountKey, int dataType,
                                                            const std::string& /*tag*/, const DataCallback& callback)
{
    // The tag is dropped; only the account key, data type and callback reach the back end.
    return fohost::accounts()->subscribeAccountData(accountKey, dataType, callback);
}

std::optional<quint64> CDataCenter::accountsRevision() const
{
    return fohost::accounts()->accountsRevision();
}

qint64 CCalculator::getCanOrderVolume(const CalcParameter& param) const
{
    return param.m_accountData ? fohost::calculator()->canOrderVolume(*param.m_accountData, param) : 0;
}

boost::shared_ptr<CInstrumentFee> CFeeCenter::getInstrumentFee(const CAccountInfo& account, const std::string& market,
                                                               const std::string& code) const
{
    return fohost::calculator()->instrumentFee(account.getKey(), market, code);
}

TraderCenter* TraderCenter::instance()
{
    // Each accessor's static is built on its first call, even when several threads make that call
    // at once, and the same object is returned afterwards.
    static TraderCenter center;
    return &center;
}

CDataCenter* TraderCenter::getDataCenter()
{
    static CDataCenter dataCenter;
    return &dataCenter;
}

CCalculator* TraderCenter::getCalculator()
{
    static CCalculator calculator;
    return &calculator;
}

CFeeCenter* TraderCenter::getFeeCenter()
{
    static CFeeCenter feeCenter;
    return &feeCenter;
}

bool CInstrumentFeeHelper::calcMargin(const boost::shared_ptr<CInstrumentFee>& fee, int /*direction*/,
                                      int /*hedgeFlag*/, double price, qint64 volume, double& margin)
{
    // A non-finite price or the library's no-value marker fails before any multiplication, so it
    // never turns into a margin.
    if (!fee || !std::isfinite(price) || utils::isNoValue(price))
        return false;
    // Example: price 4000, multiple 10, long rate 0.12, short rate 0.15, 2 lots gives 4000 × 10 ×
    // 0.15 × 2 = 12000.
    const double value = price * fee->m_volumeMultiple * marginRateOf(*fee) * static_cast<double>(volume);
    // A product that overflows to infinity also fails; on every false return `margin` keeps its
    // old value.
    if (!std::isfinite(value))
        return false;
    margin = value;
    return true;
}

bool CInstrumentFeeHelper::getMarginRateByMoney(const boost::shared_ptr<CInstrumentFee>& fee, int /*direction*/,
                                                int /*hedgeFlag*/, double& rate)
{
    if (!fee)
        return false;
    rate = marginRateOf(*fee);
    return true;
}

} // namespace qpservice
