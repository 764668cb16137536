#pragma once

#include "apps/fo-exchange/SFixRequest.h"

#include <QtGlobal>

namespace fo {

// An order as the exchange keeps it, from the NewOrderSingle it took (or refused) to its last fill or cancel.
struct SExchangeOrder
{
    // OrdStatus (39) values the exchange uses.
    static constexpr char kPendingNew = 'A';   // received and stored, not answered yet
    static constexpr char kNew = '0';
    static constexpr char kPartiallyFilled = '1';
    static constexpr char kFilled = '2';
    static constexpr char kCancelled = '4';
    static constexpr char kRejected = '8';

    SFixRequest request;         // the NewOrderSingle as received
    qint64 venueId = 0;          // the OrderID (37); 0 for an order refused
    char status = kNew;
    double cumQty = 0;           // lots filled so far
    double avgPx = 0;            // their average price; 0 before the first fill
    QString text;                // the reason of a refusal
    int rejectReason = 0;        // OrdRejReason (103) of a refusal

    bool isWorking() const { return status == kNew || status == kPartiallyFilled; }
    double leavesQty() const { return isWorking() ? request.quantity - cumQty : 0; }
};

} // namespace fo
