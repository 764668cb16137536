#pragma once

#include "trading/SBlotterOrder.h"
#include "venue/fix/CFixEndpoint.h"

#include <QString>
#include <QtGlobal>

namespace fo {

// What an execution report (8) says about one order: how it is (ExecType 150, OrdStatus 39, OrdRejReason 103,
// Text 58) and how much of it the counterparty has filled (CumQty 14 at AvgPx 6, LeavesQty 151 of OrderQty 38;
// the last part LastQty 32 at LastPx 31).
//
// The blotter books fills by the counterparty's CumQty: the lots it reports filled beyond those the blotter has
// booked. A report received twice books nothing the second time, and a fill whose report never reached the
// database is booked from the next report of the order (a status answer at logon, say), once. A report whose
// quantities contradict themselves or the order is refused before anything of it is booked (inconsistency()).
struct SFixExecution
{
    static constexpr qint64 kNotGiven = -1;

    QString execType;
    QString ordStatus;
    QString ordRejReason;
    QString text;
    qint64 cumQty = kNotGiven;
    qint64 leavesQty = kNotGiven;
    qint64 orderQty = kNotGiven;
    double avgPx = 0;
    qint64 lastQty = kNotGiven;
    double lastPx = 0;
    // The tag of a quantity that is not a whole, non-negative number of lots; 0 when all are.
    int malformedTag = 0;

    static SFixExecution of(const fixwire::SMessage& report);

    // An answer to a status request (ExecType I).
    bool isStatusAnswer() const { return execType == QLatin1String("I"); }
    // The refusal of a ClOrdID the counterparty has taken already (OrdRejReason 6): the order it has keeps
    // working there.
    bool isDuplicateRefusal() const;
    // The answer about a ClOrdID the counterparty never took (OrdRejReason 5).
    bool isUnknownOrder() const;
    // Why the report contradicts itself (negative or fractional lots, CumQty + LeavesQty ≠ OrderQty, a trade
    // without lots, a status its quantities do not bear out), with the tag at fault; empty when it does not.
    QString inconsistency(int& tag) const;
    // Why the report cannot be about `order` as the blotter has booked it (another quantity, fewer lots filled
    // than booked); empty when it can.
    QString contradiction(const SBlotterOrder& order) const;
    // Lots filled at the counterparty that `order` has not booked (0 when none, never beyond its lots).
    qint64 unbookedLots(const SBlotterOrder& order) const;
    // The price of the `lots` unbooked lots of `order`: LastPx when they are the last part, else what the average
    // price leaves for them: (AvgPx × CumQty − the booked lots' value) / lots. DBL_MAX when no price makes sense.
    double priceOfUnbooked(const SBlotterOrder& order, qint64 lots) const;
    // The blotter's status of `order` (with its lots booked) after this report.
    int statusOf(const SBlotterOrder& order) const;
};

} // namespace fo
