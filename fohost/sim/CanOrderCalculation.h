#pragma once

#include "fohost/services/CAccountData.h"
#include "fohost/records/CalcParameter.h"

#include <QtGlobal>

namespace sim {

class CSimState;

// Lots an account can order, as the simulated calculator answers (a pinned answer wins):
// - opening (0 buy, 3 sell): floor(available funds ÷ (price × volume multiple × margin rate + fee per lot)), the
//   long margin rate for 0 and the short one for 3; margin rate 1 and no fee when the instrument has no fee
//   record; 0 when the price holds no value, is NaN or within 0.00001 of 0, or the divisor is not above 0.00001;
// - closing today's position (5 buy, 2 sell): the opposite side's today's lots less frozen today's lots
//   (a buy closes a short position, a sell a long one);
// - closing earlier positions (4 buy, 1 sell): the opposite side's lots opened before today less frozen earlier lots;
// - closing the whole position (9 buy, 7 sell): the opposite side's lots less both frozen figures;
// - every other operation: 0.
// Never negative, except where a pin says so.
qint64 canOrderVolume(const CSimState& state, const qpservice::CAccountData& account, const qpservice::CalcParameter& param);

} // namespace sim
