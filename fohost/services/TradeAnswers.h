#pragma once

// The trade functions whose answer the terminal decides: each asks the installed trading back end
// (fohost::ITradingBackend) first and keeps the host library's rule described here when the back end has no answer
// of its own.

#include "fohost/records/CAccountInfo.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/CStockInfo.h"
#include "fohost/records/sSplitCmdInfo.h"

#include <boost/shared_ptr.hpp>
#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

namespace qpservice {

// kDirectionOpen for opening operations (0, 3), kDirectionClose otherwise.
int getDirectionByOperation(int operationType);

} // namespace qpservice

namespace TC {

// With a command: caps each account's volume at calcCanOrderByCodeParam of every line matching the account, the
// instrument (key of market and code) and the operation; accounts without a matching line, and null accounts, keep
// their volume. Without a command nothing changes. Keeps one volume per account.
void fixNumForCommand(std::vector<qint64>& volumes, const std::vector<boost::shared_ptr<qpservice::CAccountInfo>>& accounts,
                      int operationType, const std::string& market, const std::string& code,
                      const boost::shared_ptr<qpservice::COrderCommand>& command, int reserved, const sSplitCmdInfo& info);
// When the total is positive, some account got 0 lots and the volumes do not add up to the total:
// "部分账号分配手数为0, 实际下单总量 <sum> 手与输入总量 <total> 手不一致". Empty otherwise.
QString getFixOrderNumWarnMsg(const qpservice::CStockInfo& stock, const std::vector<qint64>& volumes, qint64 total,
                              int operationType);

} // namespace TC
