#pragma once

#include "fohost/bson/BSONObj.h"
#include "fohost/records/CCodeOrderParam.h"

#include <string>
#include <vector>

namespace qpservice {

// A command handed down by a dispatcher: volumes to order on given accounts for an instrument.
class COrderCommand
{
public:
    std::string m_key;                         // the key the terminal names the command by
    int m_commandNo = 0;                       // shown in messages
    int m_status = 0;                          // 0 new, 1 finished, 2 working, others: terminal-defined
    int m_traderType = 1024;                   // qpservice::EYbTraderType
    int m_kind = 0;                            // 0 ordinary, 2 hedge, 3 roll
    int m_specBarType = 0;                     // speculation bar type; 0 = keep the current one
    std::vector<std::string> m_handlers;       // handler chain; the last entry holds the command now
    std::vector<CCodeOrderParam> m_lines;      // one line per account, instrument and operation
    bson::BSONObj m_options;                   // other options; key of field code 1 holds the other parameters
};

} // namespace qpservice
