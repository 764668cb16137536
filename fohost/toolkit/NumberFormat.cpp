/*
 * Formats a double as text in fixed steps: reject invalid values, scale into 万 or 亿, render
 * digits, drop the sign of a zero, then apply the trimming, grouping and plus-sign flags in that
 * order before appending the unit.
 */
#include "fohost/toolkit/NumberFormat.h"

#include "fohost/utils/NumericClamp.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ZR {

namespace {

constexpr int kMaxDecimals = 15;
constexpr double kWan = 1e4;
constexpr double kYi = 1e8;

// Only touches text with a decimal point, so "100" keeps its zeros. "12.500" becomes "12.5" and
// "3.00" becomes "3".
QString trimZeros(QString text)
{
    if (!text.contains(QLatin1Char('.')))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString groupThousands(const QString& text)
{
    const int sign = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    int end = text.indexOf(QLatin1Char('.'));
    if (end < 0)
        end = text.size();
    QString grouped = text;
    // Commas go in from the right so earlier positions stay valid, and never right after a sign.
    // For "-1234567.5": sign is 1 and end is 8, so commas go at 5 then 2, giving "-1,234,567.5".
    for (int i = end - 3; i > sign; i -= 3)
        grouped.insert(i, QLatin1Char(','));
    return grouped;
}

// True when every digit is 0, and also for text with no digits at all.
bool isZeroText(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit() && c != QLatin1Char('0'))
            return false;
    }
    return true;
}

} // namespace

QString formatDoubleNumber(double value, int decimals, int flags, bool chineseUnits, const QString& invalidText)
{
    if (!std::isfinite(value) || utils::isNoValue(std::fabs(value)))
        return invalidText;

    QString suffix;
    // 123456789 is at least 1e8, so it becomes 1.23456789 with the suffix 亿. With 2 decimals that
    // gives "1.23亿".
    if (chineseUnits) {
        if (std::fabs(value) >= kYi) {
            value /= kYi;
            suffix = QStringLiteral("亿");
        } else if (std::fabs(value) >= kWan) {
            value /= kWan;
            suffix = QStringLiteral("万");
        }
    }

    QString text = decimals < 0 ? QString::number(value, 'g', QLocale::FloatingPointShortest)
                                : QString::number(value, 'f', std::min(decimals, kMaxDecimals));
    if (decimals < 0 && text.contains(QLatin1Char('e'))) {
        // Keep plain digits: the shortest exact form may come out in exponent notation.
        text = QString::number(value, 'f', kMaxDecimals);
        text = trimZeros(text);
    }
    // -0.001 with 2 decimals renders "-0.00"; the sign is dropped, giving "0.00".
    if (text.startsWith(QLatin1Char('-')) && isZeroText(text))
        text.remove(0, 1);
    if (flags & NumberFormatTrimZeros)
        text = trimZeros(text);
    if (flags & NumberFormatGroupThousands)
        text = groupThousands(text);
    if ((flags & NumberFormatPlusSign) && !text.startsWith(QLatin1Char('-')) && !isZeroText(text))
        text.prepend(QLatin1Char('+'));
    return text + suffix;
}

} // namespace ZR
