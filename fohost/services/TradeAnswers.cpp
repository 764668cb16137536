// The trade functions whose answer the terminal decides: each asks the installed trading back end (never null)
// first and keeps the host library's rule (fohost/records) when the back end has no answer of its own.
#include "fohost/records/TradeFunctions.h"
#include "fohost/records/TradeTypes.h"

#include "fohost/backend/Backend.h"
#include "fohost/backend/ITradingBackend.h"

namespace qpservice {

int getDirectionByOperation(int operationType)
{
    return fohost::trading()->directionByOperation(operationType).value_or(directionRuleOf(operationType));
}

} // namespace qpservice

namespace TC {

void fixNumForCommand(std::vector<qint64>& volumes, const std::vector<boost::shared_ptr<qpservice::CAccountInfo>>& accounts,
                      int operationType, const std::string& market, const std::string& code,
                      const boost::shared_ptr<qpservice::COrderCommand>& command, int /*reserved*/,
                      const sSplitCmdInfo& /*info*/)
{
    if (!fohost::trading()->capsVolumesToCommand())
        return;
    capVolumesToCommandLines(volumes, accounts, operationType, market, code, command);
}

QString getFixOrderNumWarnMsg(const qpservice::CStockInfo& /*stock*/, const std::vector<qint64>& volumes, qint64 total,
                              int operationType)
{
    const std::optional<QString> answer = fohost::trading()->fixedVolumeWarning(volumes, total, operationType);
    return answer ? *answer : fixedVolumeWarningRule(volumes, total);
}

} // namespace TC
