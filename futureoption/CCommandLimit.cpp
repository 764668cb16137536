// What a worked command still allows each record of an order.

#include "futureoption/CCommandLimit.h"

#include "fohost/records/CAccount.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/TradeFunctions.h"

namespace TC {

CCommandLimit::CCommandLimit(const qpservice::COrderCommand& command, qpservice::EOperationType operation)
    : m_command(command)
{
    for (const qpservice::CCodeOrderParam& line : m_command.m_lines) {
        if (line.m_account && line.m_operationType == operation)
            m_lines[lineKey(line.m_account->getKey(), line.m_stockInfo.getKey())].push_back(&line);
    }
}

std::string CCommandLimit::lineKey(const std::string& accountKey, const std::string& instrumentKey)
{
    return accountKey + '\n' + instrumentKey;
}

bool CCommandLimit::check(const qpservice::CCodeOrderParam& record, QString& message) const
{
    const auto found = record.m_account
        ? m_lines.find(lineKey(record.m_account->getKey(), record.m_stockInfo.getKey()))
        : m_lines.end();
    if (found == m_lines.end()) {
        message = QString::fromUtf8("当前下单参数不属于指令范围, 下单无法完成");
        return false;
    }
    for (const qpservice::CCodeOrderParam* line : found->second) {
        // The whole lots the line has left are both the limit and the figure the person is told.
        const qint64 remaining = calcCanOrderByCodeParam(*line, 0.0);
        if (record.m_volume <= remaining)
            continue;
        message = QString::fromUtf8("账号 %1 下单量超出指令 %2 允许的剩余最大下单量 %3 , 下单无法完成")
                      .arg(accountDisplayIDQs(record.m_account.get()), QString::number(m_command.m_commandNo),
                           QString::number(remaining));
        return false;
    }
    return true;
}

} // namespace TC
