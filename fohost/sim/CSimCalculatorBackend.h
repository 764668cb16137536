#pragma once

#include "fohost/backend/ICalculatorBackend.h"

namespace sim {

// The simulated calculator (canOrderVolume: formulas and pins) and fee centre, from the current terminal's state.
class CSimCalculatorBackend : public fohost::ICalculatorBackend
{
public:
    qint64 canOrderVolume(const qpservice::CAccountData& account, const qpservice::CalcParameter& param) const override;
    boost::shared_ptr<qpservice::CInstrumentFee> instrumentFee(const std::string& accountKey, const std::string& market,
                                                             const std::string& code) const override;
};

} // namespace sim
