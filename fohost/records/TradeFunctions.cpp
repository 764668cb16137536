#include "fohost/records/TradeFunctions.h"

#include "fohost/utils/StockKey.h"
#include "fohost/utils/NumericClamp.h"

#include <algorithm>
#include <cmath>

namespace TC {

namespace {

bool lineMatches(const qpservice::CCodeOrderParam& line, const std::string& accountKey,
                 const std::string& instrumentKey, int operationType)
{
    return line.m_account && line.m_account->getKey() == accountKey && line.m_stockInfo.getKey() == instrumentKey
        && line.m_operationType == operationType;
}

} // namespace

bool isMatchTradeOptTraderType(int operationTab, int traderType)
{
    return traderType == 1024 && operationTab >= 4001 && operationTab <= 4004;
}

bool isBuy(int operationType)
{
    return operationType == 0 || operationType == 5 || operationType == 9 || operationType == 4;
}

bool isClose(int operationType)
{
    return operationType != 0 && operationType != 3;
}

qint64 calcCanOrderByCodeParam(const qpservice::CCodeOrderParam& line, double extra)
{
    const double ordered = utils::isNoValue(line.m_orderedVolume) ? 0.0 : line.m_orderedVolume;
    const double taken = std::isfinite(extra) ? extra : 0.0;
    const double remaining = std::floor(static_cast<double>(line.m_volume) - ordered - taken);
    return std::max<qint64>(0, utils::clampToInt64(remaining));
}

void capVolumesToCommandLines(std::vector<qint64>& volumes,
                              const std::vector<boost::shared_ptr<qpservice::CAccountInfo>>& accounts, int operationType,
                              const std::string& market, const std::string& code,
                              const boost::shared_ptr<qpservice::COrderCommand>& command)
{
    if (!command)
        return;
    const std::string key = utils::ybStockKey(market, code);
    const size_t count = std::min(volumes.size(), accounts.size());
    for (size_t i = 0; i < count; ++i) {
        if (!accounts[i])
            continue;
        const std::string accountKey = accounts[i]->getKey();
        for (const qpservice::CCodeOrderParam& line : command->m_lines) {
            if (lineMatches(line, accountKey, key, operationType))
                volumes[i] = std::min(volumes[i], calcCanOrderByCodeParam(line, 0.0));
        }
    }
}

QString fixedVolumeWarningRule(const std::vector<qint64>& volumes, qint64 total)
{
    if (total <= 0)
        return QString();
    qint64 sum = 0;
    bool someAccountGotNothing = false;
    for (qint64 volume : volumes) {
        sum = utils::saturatingAdd(sum, volume);
        someAccountGotNothing = someAccountGotNothing || volume <= 0;
    }
    if (!someAccountGotNothing || sum == total)
        return QString();
    return QString::fromUtf8("部分账号分配手数为0, 实际下单总量 %1 手与输入总量 %2 手不一致").arg(sum).arg(total);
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
    default: return prefix + QString::fromUtf8("价格");
    }
}

} // namespace TC
