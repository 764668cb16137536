#pragma once

#include <QtGlobal>

namespace fo {

// What one load run measured. Times are milliseconds from the first press (monotonic clock); -1 when the
// moment never came.
struct SLoadFigures
{
    qint64 orders = 0;            // orders the presses placed
    double storedMs = -1;         // the last batch accepted by the trade client and stored in the blotter
    double sentMs = -1;           // the last NewOrderSingle handed to the FIX session
    double firstReportMs = -1;    // the first execution report stored in the blotter
    double lastReportMs = -1;     // the last execution report stored in the blotter (every order settled)
    qint64 rejected = 0;          // orders settled as rejected or cancelled instead of filled
    // Orders with fills and their lots: as the blotter stored them, as the venue's fill log has them, and as the
    // venue's order store holds them.
    qint64 blotterFills = 0;
    qint64 blotterLots = 0;
    qint64 venueFills = 0;
    qint64 venueLots = 0;
    qint64 storeFills = 0;
    qint64 storeLots = 0;
    bool recordsAgree = false;    // the same orders, lots and prices in all three
    // The longest time the event loop did not turn, from the first press to the last report: the terminal's
    // (with the count of stalls over 100 ms) and the venue's (over its whole run); -1 when not known.
    double terminalStallMs = -1;
    int terminalStallsOver100Ms = 0;
    double venueStallMs = -1;

    double ordersPerSecond() const { return lastReportMs > 0 ? orders * 1000.0 / lastReportMs : 0; }
};

} // namespace fo
