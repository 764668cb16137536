/*
 * Classifies operation and price type codes and computes the lots still orderable on a command
 * line; each function depends only on its arguments and keeps no state.
 */
#include "fohost/records/TradeFunctions.h"

#include "fohost/utils/NumericClamp.h"

#include <algorithm>
#include <cmath>

namespace TC {


bool isMatchTradeOptTraderType(int operationTab, int traderType)
{
    // Both conditions must hold, so any other trader type never matches, whatever the tab.
    return traderType == 1024 && operationTab >= 4001 && operationTab <= 4004;
}

bool isBuy(int operationType)
{
    return operationType == 0 || operationType == 5 || operationType == 9 || operationType == 4;
}

bool isClose(int operationType)
{
    // Only 0 and 3 are excluded, so an unknown operation code counts as a close.
    return operationType != 0 && operationType != 3;
}

bool isCloseToday(int operationType)
{
    return operationType == 5 || operationType == 2;
}

bool isCloseEarlier(int operationType)
{
    return operationType == 4 || operationType == 1;
}

qint64 calcCanOrderByCodeParam(const qpservice::CCodeOrderParam& line, double extra)
{
    const double ordered = utils::isNoValue(line.m_orderedVolume) ? 0.0 : line.m_orderedVolume;
    // A NaN or infinite extra counts as nothing taken, so it cannot make the remainder non-finite.
    const double taken = std::isfinite(extra) ? extra : 0.0;
    // Example: volume 10, ordered 3.0 and extra 2.5 give floor(4.5) = 4; volume 5 with ordered 7
    // gives -2, which the max below raises to 0.
    const double remaining = std::floor(static_cast<double>(line.m_volume) - ordered - taken);
    return std::max<qint64>(0, utils::clampToInt64(remaining));
}

QString qpPriceTypeToString(int priceType, const QString& prefix, bool /*shortName*/)
{
    switch (priceType) {
    case 0: return prefix + QString::fromUtf8("最新价");
    case 1: return prefix + QString::fromUtf8("对手价");
    case 2: return prefix + QString::fromUtf8("排队价");
    case 3: return prefix + QString::fromUtf8("涨停价");
    case 4: return prefix + QString::fromUtf8("跌停价");
    case 5: return prefix + QString::fromUtf8("跟盘价");
    case 6: return prefix + QString::fromUtf8("市价");
    case 11: return prefix + QString::fromUtf8("指定价");
    // An unknown price type still gets the generic label after the prefix.
    default: return prefix + QString::fromUtf8("价格");
    }
}

} // namespace TC
