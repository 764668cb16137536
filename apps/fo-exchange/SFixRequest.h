#pragma once

#include <QString>
#include <QtGlobal>

namespace fo {

// What the exchange needs of a NewOrderSingle (D), an OrderCancelRequest (F) or an OrderStatusRequest (H), copied
// out of the FIX message on the FIX engine's thread so that the venue can work on it on its own thread.
struct SFixRequest
{
    enum EKind { kNewOrder, kCancel, kStatus };
    EKind kind = kNewOrder;
    QString session;             // the FIX session id, as text
    QString clOrdId;
    QString origClOrdId;         // the order a cancel names
    QString account;
    QString symbol;              // instrument id, e.g. "IF2412"
    QString exchange;            // SecurityExchange, e.g. "CFFEX"
    bool buy = true;
    double quantity = 0;         // as sent: a bad quantity is the venue's to refuse
    bool wholeLots = true;       // OrderQty written in digits only, as a count of lots is
    bool market = false;
    double price = 0;
    bool possResend = false;     // PossResend (97) = Y: a new order sent again, perhaps taken before
};

} // namespace fo
