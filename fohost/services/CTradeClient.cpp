/*
 * Passes each trade call to the installed trading back end through one function-local static
 * client that holds no fields of its own; refusal reasons are read back from that back end.
 */
#include "fohost/services/CTradeClient.h"

#include "fohost/backend/Backend.h"

namespace TC {

CTradeClient* CTradeClient::instance()
{
    static CTradeClient client;
    return &client;
}

boost::shared_ptr<qpservice::COrderCommand> CTradeClient::getCommandByKey(const std::string& key) const
{
    return fohost::trading()->command(key);
}

int CTradeClient::getLoginStatus(const std::string& accountKey) const
{
    return fohost::trading()->loginStatus(accountKey);
}

std::vector<qint64> CTradeClient::splitEntrusts(CSplitEntrustParameter& request)
{
    return fohost::trading()->splitEntrusts(request);
}

bool CTradeClient::placeCommands(boost::shared_ptr<CPlaceCommandParameter>& batch)
{
    return fohost::trading()->placeCommands(batch);
}

bool CTradeClient::placeTasks(boost::shared_ptr<CPlaceTasksParameter> batch, bool manual)
{
    return fohost::trading()->placeTasks(batch, manual);
}

void CTradeClient::setWorkedCommand(const std::string& key)
{
    fohost::trading()->commandWorked(key);
}

QString CTradeClient::lastRefusalReason() const
{
    return fohost::trading()->lastRefusalReason();
}

void CTradeClient::request(const boost::shared_ptr<qpservice::CPrepreInstrumentReq>& req,
                           const boost::function<void()>& onDone, int p1, int p2)
{
    // A null request is replaced by a default-constructed one, so the back end always receives a
    // request object.
    fohost::trading()->prepareInstrument(req ? *req : qpservice::CPrepreInstrumentReq(), p1, p2);
    // onDone runs synchronously on the calling thread right after the hand-off, and only when a
    // target is set.
    if (onDone)
        onDone();
}

} // namespace TC
