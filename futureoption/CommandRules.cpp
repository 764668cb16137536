// Which commands the logged-in user may work, and what their lines still allow.

#include "futureoption/CommandRules.h"

#include "fohost/records/COrderCommand.h"
#include "fohost/services/CUserConfig.h"

namespace TC {

bool isCommandWorkable(const boost::shared_ptr<qpservice::COrderCommand>& command)
{
    if (!command || (command->m_status != 0 && command->m_status != 2))
        return false;
    if (command->m_handlers.empty() || command->m_lines.empty())
        return false;
    const CUserConfig* config = getUserConfig();
    return config && command->m_handlers.back() == config->userId();
}

} // namespace TC
