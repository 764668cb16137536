/*
 * Builds the key from account, instrument and operation; a null account leaves the first part
 * empty.
 */
#include "fohost/records/CCodeOrderParam.h"

namespace qpservice {

std::string CCodeOrderParam::getKey() const
{
    const std::string accountKey = m_account ? m_account->getKey() : std::string();
    return accountKey + "|" + m_stockInfo.getKey() + "|" + std::to_string(m_operationType);
}

} // namespace qpservice
