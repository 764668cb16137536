#pragma once

#include <QtGlobal>
#include <vector>

namespace sim {

// Splits a total over accounts by weight, as the simulated trade client does. Each account gets
// floor(total × wᵢ ÷ Σw); the lots left over go one at a time to the largest fractions, ties in account order.
// Absent accounts (present[i] false) keep their place and get 0, their weight counting for nothing; zero,
// negative and NaN weights count as 0; when no present account has a positive weight, the present accounts
// share equally. A total of 0 or less gives all zeros. One volume per entry of `present`.
std::vector<qint64> splitByWeights(qint64 total, const std::vector<double>& weights, const std::vector<bool>& present);

} // namespace sim
