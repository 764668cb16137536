/*
 * Prints six fixed decimals, then strips trailing zeros and a bare point: 2.500000 becomes 2.5,
 * and -0.000000 becomes 0.
 */
#include "venue/FixDecimal.h"

#include <QString>

namespace fo {

std::string fixDecimal(double value)
{
    QString digits = QString::number(value, 'f', 6);
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.endsWith(QLatin1Char('.')))
        digits.chop(1);
    return (digits == QLatin1String("-0") ? QStringLiteral("0") : digits).toStdString();
}

} // namespace fo
