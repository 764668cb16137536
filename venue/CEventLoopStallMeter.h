#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace fo {

// How long the event loop of the thread it lives on went without turning: a timer asks to be called every few
// milliseconds, and the longest wait beyond that period is the stall figure (0 for a loop that never fell
// behind). The terminal's load runs and the venue report the same figure. Lives on one thread; owns no thread.
class CEventLoopStallMeter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 5;

    explicit CEventLoopStallMeter(QObject* parent = nullptr);

    // Starts (again) from no stall.
    void start();
    void stop();
    // The longest time, in milliseconds, the loop did not turn past its period since start().
    double longestStallMs() const { return m_longestMs; }
    // How many stalls since start() were longer than 100 ms.
    int stallsOver100Ms() const { return m_over100; }

private:
    void onTick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    double m_longestMs = 0;
    int m_over100 = 0;
};

} // namespace fo
