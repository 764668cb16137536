#include "host/services/CAccountData.h"

#include "host/services/CalcParameter.h"
#include "host/sim/CSimTerminal.h"
#include "host/sim/CanOrderCalculation.h"

namespace qpservice {

double CAccountData::getCanOrderVolumeNew(const CalcParameter& param) const
{
    return static_cast<double>(sim::canOrderVolume(sim::CSimTerminal::current()->state(), *this, param));
}

} // namespace qpservice
