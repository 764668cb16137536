#pragma once

#include "trading/SBlotterOrder.h"
#include "trading/SRouteReport.h"

#include <QList>
#include <QString>

namespace fo {

// What a route tells the terminal (CTerminalSession, which settles through CSettlement). A route books nothing
// itself: it turns what its counterparty says into reports and hands them over.
//
// Threads: every call comes on the GUI thread, from the route (never from within a call the listener made into
// the route). Ownership: the listener outlives the route; nothing handed over is kept by reference.
class IOrderRouteListener
{
public:
    virtual ~IOrderRouteListener() = default;

    // The order as the blotter holds it (the lots it has booked so far); null when it is not working.
    virtual const SBlotterOrder* workingOrder(qint64 id) const = 0;
    // The order as the blotter holds it, working or not; null when the blotter has none with the id.
    virtual const SBlotterOrder* blotterOrder(qint64 id) const = 0;
    // Orders changed at the counterparty: booked, stored together, then applied and shown. False when they could
    // not be stored: nothing changed, the orders keep working as they are on disk (the reason is shown). Lots a
    // counterparty filled (SRouteReport::filledAlready) of an order the blotter shows refused are booked too: the
    // order then follows the counterparty's status.
    virtual bool executed(const QList<SRouteReport>& reports) = 0;
    // The route's state changed: its status text, or whether it has reconciled (IOrderRoute).
    virtual void statusChanged(const QString& text) = 0;
    // Something the person at the terminal should know (a report the route could not use, a send that failed).
    virtual void problemFound(const QString& text) = 0;
    // A backlog is being settled: `settled` of `total` reports so far (equal when it is done).
    virtual void progress(int settled, int total) = 0;
};

} // namespace fo
