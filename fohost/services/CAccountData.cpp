// The one method of the account-data record that asks a service: its can-order answer comes from the installed
// calculator.
#include "fohost/services/CAccountData.h"

#include "fohost/backend/Backend.h"
#include "fohost/records/CalcParameter.h"

namespace qpservice {

double CAccountData::getCanOrderVolumeNew(const CalcParameter& param) const
{
    return static_cast<double>(fohost::calculator()->canOrderVolume(*this, param));
}

} // namespace qpservice
