/*
 * Answers an account's can-order volume by passing the account and parameters to the backend
 * calculator and widening its result to double.
 */
#include "host/services/CAccountData.h"

#include "host/backend/Backend.h"
#include "host/services/CalcParameter.h"

namespace qpservice {

double CAccountData::getCanOrderVolumeNew(const CalcParameter& param) const
{
    return static_cast<double>(fohost::calculator()->canOrderVolume(*this, param));
}

} // namespace qpservice
