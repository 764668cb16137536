/*
 * Forwards calculator queries to the current terminal's state: the can-order volume goes through
 * the free function sim::canOrderVolume with that state, and fees come from the state's fee table.
 */
#include "fohost/sim/CSimCalculatorBackend.h"

#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"
#include "fohost/sim/CanOrderCalculation.h"

namespace sim {

qint64 CSimCalculatorBackend::canOrderVolume(const qpservice::CAccountData& account,
                                             const qpservice::CalcParameter& param) const
{
    return sim::canOrderVolume(CSimTerminal::current()->state(), account, param);
}

boost::shared_ptr<qpservice::CInstrumentFee> CSimCalculatorBackend::instrumentFee(const std::string& accountKey,
                                                                                const std::string& market,
                                                                                const std::string& code) const
{
    // Null when neither an account-specific nor an all-accounts fee is set for the instrument.
    return CSimTerminal::current()->state().fee(accountKey, market, code);
}

} // namespace sim
