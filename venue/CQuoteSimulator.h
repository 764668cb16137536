#pragma once

#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <random>

namespace sim {
class CSimState;
}

namespace fo {

// The simulated market: a seeded random walk of every instrument that has a quote. Each step moves each last
// price by -2..+2 ticks (kept inside the limit prices), rebuilds a five-level book one tick apart around it
// with random volumes, and publishes the quote through the state, so that every quote subscription (the
// panel's pages, the market watch, the exchange) receives it on the GUI thread. The same seed gives the same
// quotes step by step.
class CQuoteSimulator : public QObject
{
    Q_OBJECT
public:
    CQuoteSimulator(sim::CSimState& state, quint32 seed, QObject* parent = nullptr);

    // Steps every `intervalMs` milliseconds until stop().
    void start(int intervalMs);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // One step of every instrument.
    void step();

private:
    int randomBelow(int bound);

    sim::CSimState& m_state;
    std::mt19937 m_random;
    QTimer m_timer;
};

} // namespace fo
