#pragma once

#include "fohost/records/TradeTypes.h"

#include <QString>
#include <map>
#include <string>
#include <vector>

namespace qpservice {
class CCodeOrderParam;
class COrderCommand;
} // namespace qpservice

namespace TC {

// What a worked command still allows: a record may go out only when the command has a line for its account,
// instrument and operation, and no such line would be exceeded (ordered + new volume above the line's volume).
// The lines are indexed once, so checking every account of a batch stays linear.
class CCommandLimit
{
public:
    // `command` must outlive the limit.
    CCommandLimit(const qpservice::COrderCommand& command, qpservice::EOperationType operation);

    // False with the user's message when the record is outside the command or exceeds one of its lines.
    bool check(const qpservice::CCodeOrderParam& record, QString& message) const;

private:
    static std::string lineKey(const std::string& accountKey, const std::string& instrumentKey);

    const qpservice::COrderCommand& m_command;
    std::map<std::string, std::vector<const qpservice::CCodeOrderParam*>> m_lines;
};

} // namespace TC
