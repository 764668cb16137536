/*
 * Measures event-loop stalls with a precise timer set to a 5 ms period. On each tick it records
 * how far the gap since the previous tick exceeded that period, keeping the longest stall and a
 * count of those over 100 ms.
 */
#include "venue/CEventLoopStallMeter.h"

#include <algorithm>

namespace fo {

CEventLoopStallMeter::CEventLoopStallMeter(QObject* parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &CEventLoopStallMeter::onTick);
}

void CEventLoopStallMeter::start()
{
    m_longestMs = 0;
    m_over100 = 0;
    m_clock.start();
    m_lastNs = 0;
    m_timer.start();
}

void CEventLoopStallMeter::stop()
{
    m_timer.stop();
}

void CEventLoopStallMeter::onTick()
{
    const qint64 now = m_clock.nsecsElapsed();
    // Example: ticks 112 ms apart give 107 ms, which counts as over 100; a tick that comes early
    // clamps to 0.
    const double stallMs = std::max(0.0, (now - m_lastNs) / 1e6 - kPeriodMs);
    m_lastNs = now;
    m_longestMs = std::max(m_longestMs, stallMs);
    if (stallMs > 100)
        ++m_over100;
}

} // namespace fo
