#pragma once

#include "fohost/records/COrderCommand.h"
#include "fohost/records/CPlaceCommandParameter.h"
#include "fohost/records/CPlaceTasksParameter.h"
#include "fohost/records/CPrepreInstrumentReq.h"
#include "fohost/records/CSplitEntrustParameter.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

namespace TC {

// The terminal's trade client. Answers through the installed back end's trading part (fohost/backend).
class CTradeClient
{
public:
    static CTradeClient* instance();

    // Null when no command has the key.
    boost::shared_ptr<qpservice::COrderCommand> getCommandByKey(const std::string& key) const;
    // 0 logged in, 6 market closed, other values: not logged in.
    int getLoginStatus(const std::string& accountKey) const;
    // One volume per account of the request, in its order; a shorter list (with the request's error filled)
    // when the split cannot be made. Null accounts keep their place and get 0.
    std::vector<qint64> splitEntrusts(CSplitEntrustParameter& request);
    // Hands the batch to the terminal; false when the terminal refuses it (a null batch included). The
    // simulated terminal journals it ("placeCommands") and, against a command, raises the ordered volume of the
    // matching command lines; it refuses a close beyond the account's closable position, with its reason in
    // lastRefusalReason().
    bool placeCommands(boost::shared_ptr<CPlaceCommandParameter>& batch);
    bool placeTasks(boost::shared_ptr<CPlaceTasksParameter> batch, bool manual);
    // Why the terminal refused the last batch (empty when it gave no reason or accepted it).
    QString lastRefusalReason() const;
    // Tells the terminal which command the panel now works (empty: none): command batches placed from then on
    // count against its lines.
    void setWorkedCommand(const std::string& key);
    // Service request: prepare an instrument on an account. No answer awaited; onDone runs once it is handed on.
    void request(const boost::shared_ptr<qpservice::CPrepreInstrumentReq>& req,
                 const boost::function<void()>& onDone, int p1, int p2);
};

} // namespace TC
