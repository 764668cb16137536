#pragma once

#include "trading/SBlotterOrder.h"
#include "venue/fix/CFixEndpoint.h"

#include <QString>
#include <QtGlobal>

namespace fo {

// What an execution report (8) says about one order: how it is (ExecType 150, OrdStatus 39, Text 58) and how
// much of it the counterparty has filled (CumQty 14 at AvgPx 6; the last part LastQty 32 at LastPx 31).
//
// The blotter books fills by the counterparty's CumQty: the lots it reports filled beyond those the blotter has
// booked. A report received twice books nothing the second time, and a fill whose report never reached the
// database is booked from the next report of the order (a status answer at logon, say), once.
struct SFixExecution
{
    QString execType;
    QString ordStatus;
    QString text;
    qint64 cumQty = -1;          // -1: not given
    double avgPx = 0;
    qint64 lastQty = 0;
    double lastPx = 0;

    static SFixExecution of(const fixwire::SMessage& report);

    // An answer to a status request, or to an order sent again (ExecType I).
    bool isStatusAnswer() const { return execType == QLatin1String("I"); }
    // The refusal of an order sent again that the counterparty has already (it keeps working there).
    bool isDuplicateRefusal() const;
    // Lots filled at the counterparty that `order` has not booked (0 when none, never beyond its lots).
    qint64 unbookedLots(const SBlotterOrder& order) const;
    // The price of the `lots` unbooked lots of `order`: LastPx when they are the last part, else what the average
    // price leaves for them: (AvgPx × CumQty − the booked lots' value) / lots. DBL_MAX when no price makes sense.
    double priceOfUnbooked(const SBlotterOrder& order, qint64 lots) const;
    // The blotter's status of `order` (with its lots booked) after this report.
    int statusOf(const SBlotterOrder& order) const;
};

} // namespace fo
