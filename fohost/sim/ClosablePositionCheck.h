#pragma once

#include "fohost/records/CCodeOrderParam.h"

#include <QString>
#include <vector>

namespace sim {

class CSimState;

// The terminal's own check of a batch before it takes it: a close (operation types 9, 7, 5, 2, 4, 1) may not ask
// for more lots than the account can close of that instrument, as the calculator answers (pins included). The
// records of one account, instrument and operation count together; an account the terminal does not know holds
// nothing. Returns why the batch is refused, for the person at the panel; empty when every close fits.
QString closeBeyondPositionReason(const CSimState& state, const std::vector<qpservice::CCodeOrderParam>& records);

} // namespace sim
