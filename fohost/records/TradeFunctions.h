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
// `prefix` followed by the name of a price type: 0 "最新价", 1 "对手价", 2 "排队价", 3 "涨停价", 4 "跌停价",
// 5 "跟盘价", 6 "市价", 11 "指定价", any other "价格".
QString qpPriceTypeToString(int priceType, const QString& prefix, bool shortName);

} // namespace TC
