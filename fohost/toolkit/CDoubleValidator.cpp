/*
 * Checks decimal text against a range and a tick. validate sorts text into Invalid, Intermediate
 * or Acceptable using a pattern match and isAcceptableValue. fixup parses what it can, moves the
 * value in with bound, and rewrites it with decimalsOfTick(tick) decimals. The constructor and
 * setRange keep bottom no greater than top. A non-finite tick becomes 0, which turns every tick
 * check off.
 */
#include "fohost/toolkit/CDoubleValidator.h"

#include "fohost/toolkit/NumberFormat.h"

#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ZR {

namespace {

// Relative tolerance of "a multiple of the tick".
constexpr double kTickTolerance = 1e-6;
// Beyond this many ticks a double cannot tell neighbouring ticks apart: every value counts as on the tick.
constexpr double kMaxResolvableTicks = 4503599627370496.0; // 2^52
// Used when there is no positive tick, and as the upper limit of decimals for tiny ticks.
constexpr int kDecimalsWithoutTick = 6;
constexpr int kMaxTickDecimals = 10;

// Groups are the sign, the integer digits and the fraction digits. Both digit groups may be empty,
// so "-", "." and "5." match. The pattern is built only once.
const QRegularExpression& decimalPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    return pattern;
}

} // namespace

// Multiplies the tick by 10 until it is whole within a relative 1e-9. Example: 0.25 becomes 2.5,
// then 25, giving 2 decimals. A tick of 1e-12 hits the cap of 10.
int decimalsOfTick(double tick)
{
    // Written as !(tick > 0) so that NaN also takes this branch.
    if (!(tick > 0) || !std::isfinite(tick))
        return kDecimalsWithoutTick;
    double scaled = tick;
    for (int decimals = 0; decimals < kMaxTickDecimals; ++decimals) {
        if (std::fabs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, scaled))
            return decimals;
        scaled *= 10;
    }
    return kMaxTickDecimals;
}

CDoubleValidator::CDoubleValidator(double bottom, double top, double tick, QObject* parent)
    : QValidator(parent)
    , m_bottom(std::min(bottom, top))
    , m_top(std::max(bottom, top))
    , m_tick(std::isfinite(tick) ? tick : 0.0)
{
}

int CDoubleValidator::decimals() const
{
    return decimalsOfTick(m_tick);
}

void CDoubleValidator::setRange(double bottom, double top)
{
    m_bottom = std::min(bottom, top);
    m_top = std::max(bottom, top);
}

void CDoubleValidator::setTick(double tick)
{
    m_tick = std::isfinite(tick) ? tick : 0.0;
}

bool CDoubleValidator::isAcceptableValue(double value) const
{
    if (!std::isfinite(value))
        return false;
    // The range edges are widened by a millionth of a tick, so values off by floating-point
    // rounding still pass.
    const double tolerance = m_tick > 0 ? m_tick * kTickTolerance : 0.0;
    if (value < m_bottom - tolerance || value > m_top + tolerance)
        return false;
    if (!(m_tick > 0))
        return true;
    // Example: with tick 0.05, the value 1.15 gives about 23 ticks and passes, while 1.17 gives
    // 23.4 and fails.
    const double ticks = value / m_tick;
    if (!std::isfinite(ticks) || std::fabs(ticks) >= kMaxResolvableTicks)
        return true;
    return std::fabs(ticks - std::round(ticks)) <= kTickTolerance;
}

double CDoubleValidator::bound(double value) const
{
    if (std::isnan(value))
        return m_bottom;
    const double clamped = std::clamp(value, m_bottom, m_top);
    if (!(m_tick > 0))
        return clamped;
    const double ticks = clamped / m_tick;
    if (!std::isfinite(ticks) || std::fabs(ticks) >= kMaxResolvableTicks)
        return clamped;
    const double tolerance = m_tick * kTickTolerance;
    double rounded = std::round(ticks) * m_tick;
    // Rounding can overshoot the top; if so, take the largest multiple at or below it. Example:
    // range [0, 1], tick 0.4, value 1 gives 2.5 ticks, rounded to 3, which is 1.2. floor(2.5)
    // gives 0.8 instead.
    if (rounded > m_top + tolerance)
        rounded = std::floor(m_top / m_tick + kTickTolerance) * m_tick;
    // The same step for the bottom, taking the smallest multiple at or above it.
    if (rounded < m_bottom - tolerance)
        rounded = std::ceil(m_bottom / m_tick - kTickTolerance) * m_tick;
    // A range narrower than one tick holds no multiple of it: keep the clamped value.
    if (rounded > m_top + tolerance || rounded < m_bottom - tolerance)
        return clamped;
    return rounded;
}

QValidator::State CDoubleValidator::validate(QString& input, int&) const
{
    const QString text = input.trimmed();
    // Empty text is Intermediate, so the user may clear the field while editing.
    if (text.isEmpty())
        return Intermediate;
    const QRegularExpressionMatch match = decimalPattern().match(text);
    if (!match.hasMatch())
        return Invalid;
    // A minus is refused at once only when the range holds no negatives. A plus sign always gets
    // past this check.
    if (match.captured(1) == QLatin1String("-") && m_bottom >= 0)
        return Invalid;
    if (match.captured(2).isEmpty() && match.captured(3).isEmpty())
        return Intermediate; // a sign or a point so far
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Text that fails to parse, or is out of range or off the tick, stays Intermediate, so typing
    // "1" on the way to "12" is allowed.
    if (!ok || !isAcceptableValue(value))
        return Intermediate;
    return Acceptable;
}

void CDoubleValidator::fixup(QString& input) const
{
    const QString text = input.trimmed();
    const QRegularExpressionMatch match = decimalPattern().match(text);
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        return; // no number to correct
    bool ok = false;
    double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) // too many digits for a double
        value = match.captured(1) == QLatin1String("-") ? -DBL_MAX : DBL_MAX;
    const int flags = m_tick > 0 ? NumberFormatNoFlags : NumberFormatTrimZeros;
    input = formatDoubleNumber(bound(value), decimals(), flags);
}

} // namespace ZR
