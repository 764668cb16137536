#pragma once

#include "fohost/records/CAccountDetail.h"
#include "fohost/records/CPositionRecord.h"

#include <map>
#include <string>
#include <vector>

namespace fo {

// An account's funds and positions, as CPositionBook books fills into them and CBlotterStore keeps them.
struct SAccountBook
{
    qpservice::CAccountDetail funds;
    std::vector<qpservice::CPositionRecord> positions;
    // The average open price of each position whose opening fills are known, by averageKey(). A position the
    // terminal did not open itself (one of the fixture) has none.
    std::map<std::string, double> averages;

    static std::string averageKey(const qpservice::CPositionRecord& position)
    {
        return position.m_market + '\n' + position.m_code + (position.m_long ? "\nL" : "\nS");
    }
};

} // namespace fo
