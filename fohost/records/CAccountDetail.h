#pragma once

#include <cfloat>

namespace qpservice {

// Funds of an account. DBL_MAX marks an unknown amount.
class CAccountDetail
{
public:
    double m_available = DBL_MAX;      // first amount: available funds
    double m_balance = DBL_MAX;        // second amount: dynamic equity
    double m_marketValue = DBL_MAX;    // third amount: market value of all positions
    double m_frozen = 0.0;
};

} // namespace qpservice
