#pragma once

// The one bounded wait of the tests: for a terminal's session, a venue started by the test or a program's file.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace harness {

constexpr int kWaitMs = 10000;

// Waits until `condition` holds, at most `timeoutMs`, running `step` between checks: by default the events queued
// for this thread, so the code under test (its timers, its queued reports) runs meanwhile.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = kWaitMs,
                    const std::function<void()>& step = [] { QCoreApplication::processEvents(); })
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        step();
        QThread::msleep(20);
    }
    return true;
}

} // namespace harness
