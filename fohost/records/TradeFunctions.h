#pragma once

#include "fohost/records/CAccountInfo.h"
#include "fohost/records/CCodeOrderParam.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/CStockInfo.h"
#include "fohost/records/sSplitCmdInfo.h"

#include <boost/shared_ptr.hpp>
#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

namespace TC {

// Whether an operation tab belongs to the trader type: tabs 4001..4004 of the futures-options type 1024.
bool isMatchTradeOptTraderType(int operationTab, int traderType);
// Buy operations: 0, 5, 9 and 4.
bool isBuy(int operationType);
// Every operation but the opening ones (0 and 3).
bool isClose(int operationType);
// Closing operations that name the lots they close: today's (2 and 5) or earlier ones (1 and 4). A plain close
// is neither.
bool isCloseToday(int operationType);
bool isCloseEarlier(int operationType);
// Whole lots still orderable on a command line: floor(volume − ordered − extra), an ordered volume of DBL_MAX
// counting as 0; never negative.
qint64 calcCanOrderByCodeParam(const qpservice::CCodeOrderParam& line, double extra);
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
// `prefix` followed by the name of a price type: 0 "最新价", 1 "对手价", 2 "排队价", 3 "涨停价", 4 "跌停价",
// 5 "跟盘价", 6 "市价", 11 "指定价", any other "价格".
QString qpPriceTypeToString(int priceType, const QString& prefix, bool shortName);

} // namespace TC
