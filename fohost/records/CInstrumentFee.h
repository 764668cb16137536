#pragma once

namespace qpservice {

// Fees and margin rates of one instrument for one account.
class CInstrumentFee
{
public:
    double m_longMarginRate = 0.1;    // margin per money of contract value, long side
    double m_shortMarginRate = 0.1;   // short side
    double m_feePerLot = 0.0;         // fixed fee per lot
    int m_volumeMultiple = 1;
};

} // namespace qpservice
