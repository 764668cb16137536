/*
 * Turns the terminal's numeric prices, operations, price types and blotter statuses into the texts
 * its views and files show. Unknown operations are shown as their number, and unknown statuses as
 * "pending".
 */
#include "apps/fo-terminal/TerminalFormat.h"

#include "fohost/records/TradeFunctions.h"
#include "trading/SBlotterOrder.h"

#include <cfloat>
#include <cmath>

namespace fo {

int decimalsForTick(double tick)
{
    int decimals = 0;
    double scaled = tick;
    // Multiplies by ten until the value is whole within 1e-9. For example, 0.05 becomes 0.5 and
    // then 5, giving 2. The tolerance absorbs binary rounding, and a non-finite tick gives 0.
    while (decimals < 4 && std::isfinite(scaled) && std::fabs(scaled - std::round(scaled)) > 1e-9) {
        scaled *= 10.0;
        ++decimals;
    }
    return decimals;
}

QString formatPrice(double price, int decimals)
{
    // DBL_MAX marks a price that has no value, as do NaN and the infinities.
    if (!std::isfinite(price) || price == DBL_MAX)
        return QStringLiteral("--");
    return QString::number(price, 'f', decimals);
}

QString operationText(int operationType)
{
    switch (operationType) {
    case 0: return QStringLiteral("买开");
    case 3: return QStringLiteral("卖开");
    case 5: return QStringLiteral("买平今");
    case 2: return QStringLiteral("卖平今");
    case 9: return QStringLiteral("买平");
    case 7: return QStringLiteral("卖平");
    case 4: return QStringLiteral("买平昨");
    case 1: return QStringLiteral("卖平昨");
    default: return QString::number(operationType);
    }
}

QString priceTypeText(int priceType)
{
    return TC::qpPriceTypeToString(priceType, QString(), false);
}

QString statusName(int status)
{
    switch (status) {
    case SBlotterOrder::kFilled: return QStringLiteral("filled");
    case SBlotterOrder::kRejected: return QStringLiteral("rejected");
    case SBlotterOrder::kCancelled: return QStringLiteral("cancelled");
    case SBlotterOrder::kPartFilled: return QStringLiteral("part-filled");
    // Any status other than the four named ones is written as "pending".
    default: return QStringLiteral("pending");
    }
}

} // namespace fo
