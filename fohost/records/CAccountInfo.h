#pragma once

#include "fohost/records/IData.h"

#include <string>

namespace qpservice {

// Identity of a trading account as the trade services see it.
class CAccountInfo : public IData
{
public:
    std::string getKey() const override { return m_key; }

    std::string m_key;        // unique account key
    std::string m_accountId;  // the broker's account identifier
    std::string m_name;       // display name; may be empty
    int m_brokerType = 5;     // 5: futures-options broker
    std::string m_productId;  // product (fund) the account belongs to; may be empty
};

// The text shown for an account in log lines and messages: the name when set, otherwise the account identifier.
std::string accountLogDisplayID(const CAccountInfo& account);

} // namespace qpservice
