#pragma once

#include "fohost/records/CInstrumentFee.h"
#include "fohost/records/CalcParameter.h"

#include <boost/shared_ptr.hpp>
#include <QtGlobal>
#include <string>

namespace qpservice {
class CAccountData;
}

namespace fohost {

// The calculator and the fee centre: what qpservice::CCalculator, qpservice::CDataCenter::getCanOrderVolumeNew,
// qpservice::CAccountData::getCanOrderVolumeNew and qpservice::CFeeCenter answer through. Margins themselves
// are computed from the fee record (qpservice::CInstrumentFeeHelper).
//
// Threads: GUI thread only; answers must be quick (the panel asks for every ticked account on each quote).
class ICalculatorBackend
{
public:
    virtual ~ICalculatorBackend() = default;

    // Lots the account can order for the parameter (operation, price, instrument); never below 0 unless the
    // terminal means it.
    virtual qint64 canOrderVolume(const qpservice::CAccountData& account, const qpservice::CalcParameter& param) const = 0;
    // The fee and margin record of an instrument for an account; null when there is none.
    virtual boost::shared_ptr<qpservice::CInstrumentFee> instrumentFee(const std::string& accountKey,
                                                                     const std::string& market,
                                                                     const std::string& code) const = 0;
};

} // namespace fohost
