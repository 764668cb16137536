/*
 * Drives a seeded random walk of quotes. Each timer tick runs step(), which moves every
 * instrument's last price by a random whole number of ticks, rebuilds every book level around it
 * with random volumes, and publishes the quote back through the shared source. Instruments without
 * a quote, a catalogue entry or a last price are skipped.
 */
#include "venue/CQuoteSimulator.h"

#include "fohost/records/CPriceData.h"

#include <cfloat>
#include <cmath>

namespace fo {

namespace {

constexpr int kLargestMove = 2;
constexpr int kLargestLevelVolume = 60;

bool hasValue(double price)
{
    return price != DBL_MAX && std::isfinite(price);
}

} // namespace

CQuoteSimulator::CQuoteSimulator(std::shared_ptr<IQuoteSource> quotes, quint32 seed, QObject* parent)
    : QObject(parent)
    , m_quotes(std::move(quotes))
    , m_random(seed)
{
    connect(&m_timer, &QTimer::timeout, this, &CQuoteSimulator::step);
}

void CQuoteSimulator::start(int intervalMs)
{
    m_timer.start(intervalMs);
}

void CQuoteSimulator::stop()
{
    m_timer.stop();
}

int CQuoteSimulator::randomBelow(int bound)
{
    // Plain modulo keeps the sequence the same with every standard library (distributions may differ).
    return bound > 0 ? static_cast<int>(m_random() % static_cast<quint32>(bound)) : 0;
}

void CQuoteSimulator::step()
{
    for (const QString& code : m_quotes->instrumentCodes()) {
        const auto previous = m_quotes->quote(code);
        const auto instrument = m_quotes->instrument(code);
        if (!previous || !instrument || !hasValue(previous->m_lastPrice))
            continue;
        // A missing or non-positive tick size falls back to 0.01 so the walk still moves.
        const double tick = instrument->m_priceTick > 0.0 ? instrument->m_priceTick : 0.01;
        const int move = randomBelow(2 * kLargestMove + 1) - kLargestMove;
        // The move is -2..+2 ticks, and rounding snaps the price onto the tick grid; example: last
        // 100.0, tick 0.2, move -2 gives round(500 - 2) × 0.2 = 99.6.
        double last = std::round(previous->m_lastPrice / tick + move) * tick;
        // Limit prices bound the walk, one tick inside so that both sides of the book keep a price.
        if (hasValue(previous->m_upperLimit) && last + tick > previous->m_upperLimit)
            last = previous->m_lastPrice - tick;
        if (hasValue(previous->m_lowerLimit) && last - tick < previous->m_lowerLimit)
            last = previous->m_lastPrice + tick;
        // Unless the instrument is flagged m_isArbitrage, a step down to one tick or below keeps
        // the previous last price instead.
        if (!instrument->m_isArbitrage && last <= tick)
            last = previous->m_lastPrice;

        TC::CPriceData next = *previous;
        next.m_lastPrice = last;
        for (int level = 0; level < TC::CPriceData::Levels; ++level) {
            // Level k (from 0) sits k+1 ticks from the last price, so the rebuilt spread is two
            // ticks, with volumes of 1..60 per side and level.
            next.m_bidPrice[level] = last - tick * (level + 1);
            next.m_askPrice[level] = last + tick * (level + 1);
            next.m_bidVolume[level] = 1 + randomBelow(kLargestLevelVolume);
            next.m_askVolume[level] = 1 + randomBelow(kLargestLevelVolume);
        }
        m_quotes->publishQuote(code, next);
    }
}

} // namespace fo
