// The trade functions whose answer the terminal decides. Each asks the installed trading back end (never null)
// first and keeps the host library's rule when the back end has no answer of its own.
#include "fohost/services/TradeAnswers.h"

#include "fohost/records/TradeFunctions.h"
#include "fohost/records/TradeTypes.h"

#include "fohost/backend/Backend.h"
#include "fohost/backend/ITradingBackend.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/utils/StockKey.h"

#include <algorithm>

namespace {

bool lineMatches(const qpservice::CCodeOrderParam& line, const std::string& accountKey,
                 const std::string& instrumentKey, int operationType)
{
    return line.m_account && line.m_account->getKey() == accountKey && line.m_stockInfo.getKey() == instrumentKey
        && line.m_operationType == operationType;
}

// The library's rule: each account's volume capped at what every matching line of the command has left.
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
                volumes[i] = std::min(volumes[i], TC::calcCanOrderByCodeParam(line, 0.0));
        }
    }
}

// The library's rule: a warning when some account got nothing and the volumes miss the total.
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

} // namespace

namespace qpservice {

int getDirectionByOperation(int operationType)
{
    const int rule = operationType == 0 || operationType == 3 ? kDirectionOpen : kDirectionClose;
    return fohost::trading()->directionByOperation(operationType).value_or(rule);
}

} // namespace qpservice

namespace TC {

void fixNumForCommand(std::vector<qint64>& volumes, const std::vector<boost::shared_ptr<qpservice::CAccountInfo>>& accounts,
                      int operationType, const std::string& market, const std::string& code,
                      const boost::shared_ptr<qpservice::COrderCommand>& command, int /*reserved*/,
                      const sSplitCmdInfo& /*info*/)
{
    if (fohost::trading()->capsVolumesToCommand())
        capVolumesToCommandLines(volumes, accounts, operationType, market, code, command);
}

QString getFixOrderNumWarnMsg(const qpservice::CStockInfo& /*stock*/, const std::vector<qint64>& volumes, qint64 total,
                              int operationType)
{
    const std::optional<QString> answer = fohost::trading()->fixedVolumeWarning(volumes, total, operationType);
    return answer ? *answer : fixedVolumeWarningRule(volumes, total);
}

} // namespace TC
