#pragma once

// Conversions and comparisons shared by every place that turns prices, amounts and
// volumes from doubles into integers. A double that does not fit the target integer
// never reaches a static_cast: it saturates at the integer's limits instead.

#include <QtGlobal>

#include <cfloat>
#include <cmath>
#include <limits>

namespace utils {

// A price, amount, rate or volume that holds no value is marked by the largest double.
constexpr double kNoValue = DBL_MAX;
// Tolerance for comparing doubles.
constexpr double kEpsilon = 0.00001;

namespace detail {

template <typename Int>
Int clampToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    // -(2^N) is exact as a double, +(2^N - 1) is not: compare against the powers of two.
    constexpr double kUpperExclusive = -static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double kLowerInclusive = static_cast<double>(std::numeric_limits<Int>::min());
    if (truncated >= kUpperExclusive)
        return std::numeric_limits<Int>::max();
    if (truncated < kLowerInclusive)
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(truncated);
}

} // namespace detail

// NaN gives 0, infinities and out-of-range values give the integer's limits,
// everything else is truncated toward zero.
inline qint32 clampToInt32(double value)
{
    return detail::clampToInteger<qint32>(value);
}

inline qint64 clampToInt64(double value)
{
    return detail::clampToInteger<qint64>(value);
}

inline qint32 clampInt64ToInt32(qint64 value)
{
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(value);
}

// a + b, held at the limits of qint64 instead of overflowing.
inline qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

inline bool isNoValue(double value)
{
    return value >= kNoValue || std::fabs(value - kNoValue) < kEpsilon;
}

// Equality of two doubles within kEpsilon.
inline bool isNearlyEqual(double a, double b)
{
    return std::fabs(a - b) < kEpsilon;
}

} // namespace utils
