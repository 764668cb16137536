/*
 * Checks typed integers against a range and a step, and repairs finished text. validate trims the
 * text and sorts it, by a sign-and-digits pattern, into Invalid, Intermediate or Acceptable. fixup
 * parses the same pattern, saturates a number too long for qint64 and hands it to bound, which
 * clamps it and snaps it to a multiple of m_step. The constructor and setRange both order the two
 * ends so m_bottom never exceeds m_top, and the constructor keeps the step at 1 or more.
 */
#include "fohost/toolkit/CIntValidator.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace ZR {

namespace {

const QRegularExpression& integerPattern()
{
    // Static, so the pattern is compiled once; the sign is optional and the digits may be absent,
    // so a lone sign matches too.
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)$"));
    return pattern;
}

// The remainder of value / step in [0, step).
qint64 floorRemainder(qint64 value, qint64 step)
{
    // C++ % keeps the sign of the dividend: floorRemainder(-7, 5) gives -2 + 5 = 3, so bound snaps
    // -7 down to -10.
    const qint64 remainder = value % step;
    return remainder < 0 ? remainder + step : remainder;
}

} // namespace

CIntValidator::CIntValidator(qint64 bottom, qint64 top, qint64 step, QObject* parent)
    : QValidator(parent)
    , m_bottom(std::min(bottom, top))
    , m_top(std::max(bottom, top))
    , m_step(std::max<qint64>(step, 1))
{
}

void CIntValidator::setRange(qint64 bottom, qint64 top)
{
    m_bottom = std::min(bottom, top);
    m_top = std::max(bottom, top);
}

qint64 CIntValidator::bound(qint64 value) const
{
    const qint64 clamped = std::clamp(value, m_bottom, m_top);
    if (m_step <= 1)
        return clamped;
    const qint64 below = clamped - floorRemainder(clamped, m_step);
    qint64 nearest = below;
    qint64 above = 0;
    // Ties round up: with step 10, the value 15 gives below 10 and above 20, and 5 >= 5 picks 20.
    // When below + step would overflow, below stays.
    if (!__builtin_add_overflow(below, m_step, &above) && clamped - below >= above - clamped)
        nearest = above;
    // Example: range [0, 13], step 5, value 13 rounds up to 15, which lies past the top, so it
    // falls back to 13 - 3 = 10.
    if (nearest > m_top)
        nearest = m_top - floorRemainder(m_top, m_step);
    if (nearest < m_bottom) {
        const qint64 remainder = floorRemainder(m_bottom, m_step);
        nearest = remainder == 0 ? m_bottom : m_bottom + (m_step - remainder);
    }
    // A range that holds no multiple of the step: keep the clamped value.
    return nearest >= m_bottom && nearest <= m_top ? nearest : clamped;
}

QValidator::State CIntValidator::validate(QString& input, int&) const
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return Intermediate;
    const QRegularExpressionMatch match = integerPattern().match(text);
    if (!match.hasMatch())
        return Invalid;
    // When the range holds no negatives, text led by a minus can never become acceptable, so it is
    // refused at once.
    if (match.captured(1) == QLatin1String("-") && m_bottom >= 0)
        return Invalid;
    if (match.captured(2).isEmpty())
        return Intermediate;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < m_bottom || value > m_top || floorRemainder(value, m_step) != 0)
        return Intermediate;
    return Acceptable;
}

void CIntValidator::fixup(QString& input) const
{
    const QString text = input.trimmed();
    const QRegularExpressionMatch match = integerPattern().match(text);
    if (!match.hasMatch() || match.captured(2).isEmpty())
        return;
    bool ok = false;
    qint64 value = text.toLongLong(&ok);
    if (!ok) // more digits than a 64-bit integer holds
        value = match.captured(1) == QLatin1String("-") ? std::numeric_limits<qint64>::min()
                                                        : std::numeric_limits<qint64>::max();
    input = QString::number(bound(value));
}

} // namespace ZR
