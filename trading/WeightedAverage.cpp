/*
 * Computes the lot-weighted average price after adding lots, and refuses an unusable price or a
 * missing prior average rather than inventing one.
 */
#include "trading/WeightedAverage.h"

#include <cfloat>
#include <cmath>

namespace fo {

std::optional<double> averageAfter(std::optional<double> average, qint64 held, qint64 lots, double price)
{
    if (!std::isfinite(price) || price == DBL_MAX || lots <= 0)
        return std::nullopt;
    if (held <= 0)
        return price;
    if (!average)
        return std::nullopt;
    // Example: 10 held at 100 plus 5 at 106 gives (1000 + 530) / 15 = 102; a non-finite result
    // yields none.
    const double total = static_cast<double>(held) + static_cast<double>(lots);
    const double weighted = (*average * static_cast<double>(held) + price * static_cast<double>(lots)) / total;
    return std::isfinite(weighted) ? std::optional<double>(weighted) : std::nullopt;
}

} // namespace fo
