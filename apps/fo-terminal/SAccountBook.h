#pragma once

#include "fohost/records/CAccountDetail.h"
#include "fohost/records/CPositionRecord.h"

#include <vector>

namespace fo {

// An account's funds and positions, as CPositionBook books fills into them and CBlotterStore keeps them.
struct SAccountBook
{
    qpservice::CAccountDetail funds;
    std::vector<qpservice::CPositionRecord> positions;
};

} // namespace fo
