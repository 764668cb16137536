/*
 * Implements the empty back end: one shared object answers for any part nobody installed, with
 * null records, zero lots, failed splits and refused batches. Its single instance is made on first
 * use and kept for the life of the process, so each fallback in Backend.cpp hands out the same
 * object.
 */
#include "fohost/backend/CEmptyBackend.h"

#include <boost/make_shared.hpp>

namespace fohost {

namespace {

const char* const kNoBackend = "no trading back end installed";

} // namespace

std::shared_ptr<CEmptyBackend> CEmptyBackend::instance()
{
    // Static-local initialisation runs once even on a concurrent first call; callers share
    // ownership of this one object.
    static const std::shared_ptr<CEmptyBackend> empty = std::make_shared<CEmptyBackend>();
    return empty;
}

boost::shared_ptr<qpservice::COrderCommand> CEmptyBackend::command(const std::string&) const
{
    return nullptr;
}

int CEmptyBackend::loginStatus(const std::string&) const
{
    // Under ITradingBackend's rule any value other than 0 and 6 means not logged in, so 1 reports
    // no login.
    return 1;
}

std::vector<qint64> CEmptyBackend::splitEntrusts(TC::CSplitEntrustParameter& request)
{
    // Filling m_error and returning an empty list is how a failed split is reported, because the
    // list is shorter than the request's accounts.
    request.m_error.setErrorMsg(kNoBackend);
    return {};
}

bool CEmptyBackend::placeCommands(const boost::shared_ptr<TC::CPlaceCommandParameter>&)
{
    return false;
}

bool CEmptyBackend::placeTasks(const boost::shared_ptr<TC::CPlaceTasksParameter>&, bool)
{
    return false;
}

QString CEmptyBackend::lastRefusalReason() const
{
    // Same text as the split error, so a refused batch names the missing back end.
    return QString::fromLatin1(kNoBackend);
}

boost::shared_ptr<qpservice::CInstrumentDetail> CEmptyBackend::instrument(const QString&) const
{
    return nullptr;
}

boost::shared_ptr<TC::CPriceData> CEmptyBackend::quote(const QString&) const
{
    return nullptr;
}

boost::shared_ptr<qpservice::CDataSubscription> CEmptyBackend::subscribeQuotes(const QString&, const QuoteCallback&)
{
    // A subscription must return a handle, never null. This one is never called back, and
    // releasing it ends nothing.
    return boost::make_shared<qpservice::CDataSubscription>();
}

TC::CUserConfig* CEmptyBackend::currentUser() const
{
    return nullptr;
}

boost::shared_ptr<TC::CAccount> CEmptyBackend::account(const std::string&) const
{
    return nullptr;
}

boost::shared_ptr<qpservice::CAccountData> CEmptyBackend::accountData(const std::string&) const
{
    return nullptr;
}

boost::shared_ptr<TC::CProductNetValue> CEmptyBackend::productNetValue(const std::string&) const
{
    return nullptr;
}

boost::shared_ptr<qpservice::CDataSubscription> CEmptyBackend::subscribeAccountData(const std::string&, int,
                                                                                    const DataCallback&)
{
    return boost::make_shared<qpservice::CDataSubscription>();
}

qint64 CEmptyBackend::canOrderVolume(const qpservice::CAccountData&, const qpservice::CalcParameter&) const
{
    return 0;
}

boost::shared_ptr<qpservice::CInstrumentFee> CEmptyBackend::instrumentFee(const std::string&, const std::string&,
                                                                          const std::string&) const
{
    return nullptr;
}

void CEmptyBackend::showMsg(const QString&, int, int, bool, bool, const QString&, bool)
{
}

} // namespace fohost
