#pragma once

#include <QtGlobal>
#include <optional>

namespace fo {

// The average price of `held` lots whose average is `average` and `lots` more at `price`: the price alone when
// none were held. None when the held lots' average is not known, or `price` is not a price: an unknown average
// stays unknown, it is never made up from a later price. The one rule for a position's average open price and
// an order's average fill price.
std::optional<double> averageAfter(std::optional<double> average, qint64 held, qint64 lots, double price);

} // namespace fo
