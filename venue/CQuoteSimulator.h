#pragma once

#include "venue/IQuoteSource.h"

#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <memory>
#include <random>

namespace fo {

// The simulated market: a seeded random walk of every instrument that has a quote. Each step moves each last
// price by -2..+2 ticks (kept inside the limit prices), rebuilds a five-level book one tick apart around it
// with random volumes, and publishes the quote through the quote source, so that every quote subscription (the
// panel's pages, the market watch, the exchange) receives it on the thread that owns the source. The same seed gives the same
// quotes step by step.
class CQuoteSimulator : public QObject
{
    Q_OBJECT
public:
    CQuoteSimulator(std::shared_ptr<IQuoteSource> quotes, quint32 seed, QObject* parent = nullptr);

    // Steps every `intervalMs` milliseconds until stop().
    void start(int intervalMs);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // One step of every instrument.
    void step();

private:
    int randomBelow(int bound);

    std::shared_ptr<IQuoteSource> m_quotes;
    std::mt19937 m_random;
    QTimer m_timer;
};

} // namespace fo
