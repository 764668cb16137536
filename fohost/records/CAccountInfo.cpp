/*
 * Picks the name, falling back to the account identifier when the name is empty.
 */
#include "fohost/records/CAccountInfo.h"

namespace qpservice {

std::string accountLogDisplayID(const CAccountInfo& account)
{
    return account.m_name.empty() ? account.m_accountId : account.m_name;
}

} // namespace qpservice
