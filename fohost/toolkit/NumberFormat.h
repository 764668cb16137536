#pragma once

#include <QString>

namespace ZR {

// Flags of formatDoubleNumber.
enum ENumberFormatFlag {
    NumberFormatNoFlags = 0,
    NumberFormatGroupThousands = 0x1,   // "1,234,567.00"
    NumberFormatTrimZeros = 0x2,        // "12.50" -> "12.5", "3.00" -> "3"
    NumberFormatPlusSign = 0x4          // "+1.25" for positive values
};

// `value` with `decimals` decimals (a negative count gives the shortest exact form). With `chineseUnits`,
// magnitudes from 1e4 are shown in 万 and from 1e8 in 亿 with the same decimals. NaN, infinities and the
// no-value marker DBL_MAX (either sign) give `invalidText`. A value that rounds to zero never shows a sign.
QString formatDoubleNumber(double value, int decimals, int flags = NumberFormatNoFlags, bool chineseUnits = false,
                           const QString& invalidText = QString());

} // namespace ZR
