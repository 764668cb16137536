#pragma once

#include "fohost/records/CAccountInfo.h"

#include <QString>

namespace TC {

// An account of the user configuration.
class CAccount : public qpservice::CAccountInfo
{
public:
    std::string key() const { return m_key; }
    qpservice::CAccountInfo toInfo() const { return *this; }
    // The name when set, otherwise the account identifier.
    QString displayText() const;
};

// The account's display text for messages.
QString accountDisplayIDQs(const qpservice::CAccountInfo& account);
QString accountDisplayIDQs(const qpservice::CAccountInfo* account);

} // namespace TC
