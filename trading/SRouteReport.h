#pragma once

#include "trading/SBlotterOrder.h"

#include <QString>
#include <QtGlobal>
#include <cfloat>

namespace fo {

// What a route learnt about one working order at its counterparty, in the blotter's terms: lots filled beyond
// those the blotter has booked (with their price), and the order's status once they are booked.
struct SRouteReport
{
    qint64 id = 0;
    // Lots filled that the blotter has not booked yet (0: none); their price, DBL_MAX when not known.
    qint64 lots = 0;
    double price = DBL_MAX;
    // The order's status once those lots are booked (SBlotterOrder::EStatus), and why it was rejected.
    int status = SBlotterOrder::kPending;
    QString note;
    // True when the counterparty has filled the lots whatever the book says (an exchange or broker over a
    // session): the fill is booked even when it takes the available funds below zero, and one the book cannot
    // take otherwise (no price, no position to close) is kept as unbookable. False for a venue that fills only
    // what the book can take: the order is refused with the book's reason.
    bool filledAlready = false;
};

} // namespace fo
