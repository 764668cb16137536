#pragma once

#include <QString>

// How the sample terminal writes prices and operations in its views.
namespace fo {

// Decimals a price of the given tick needs: 0.2 -> 1, 0.02 -> 2, 1 -> 0 (at most 4).
int decimalsForTick(double tick);
// "--" for no value (DBL_MAX, NaN, infinities).
QString formatPrice(double price, int decimals);
// "买开", "卖开", "买平今", ...; the number for an unknown operation.
QString operationText(int operationType);
// "最新价", "对手价", "指定价", ...
QString priceTypeText(int priceType);
// A blotter status as the tour's blotter file and the script write it: "pending", "part-filled", "filled",
// "rejected", "cancelled".
QString statusName(int status);

} // namespace fo
