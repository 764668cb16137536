#pragma once

#include "trading/CPositionBook.h"
#include "trading/SBlotterOrder.h"
#include "trading/SRiskLimits.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace sim {
class CSimState;
}

namespace fo {

// The pre-trade guard of the terminal's trade client: it checks a batch against the risk limits before the
// batch is taken, as a broker's risk desk does. A batch that breaks a limit is refused as a whole. Orders are
// valued at their entered price, or at the price their price type stands for in the latest quote (a market
// order at the limit price of its side). A batch identical to one it passed within the duplicate window (the
// same orders: accounts, codes, operations, lots, prices and price types) is refused as a second press of the
// same order.
class CRiskGuard
{
public:
    // Values orders with `book`, the session's.
    CRiskGuard(sim::CSimState& state, const CPositionBook& book);

    void setLimits(const SRiskLimits& limits) { m_limits = limits; }
    const SRiskLimits& limits() const { return m_limits; }
    // Why the batch breaks a limit, for the person at the panel; empty when it breaks none. The margin limit
    // compares each account's opening orders of the batch with its available funds (which working orders have
    // already drawn on). A batch that passes is taken as placed at its orders' time, for the duplicate check.
    QString check(const QList<SBlotterOrder>& orders);

private:
    // The price the order is valued at; DBL_MAX when it has none.
    double priceOf(const SBlotterOrder& order) const;
    QString orderBreach(const SBlotterOrder& order, double price) const;
    QString marginBreach(const QList<SBlotterOrder>& orders) const;
    // Why the batch with `signature`, placed at `placedAt`, repeats a batch passed within the window; empty when
    // it does not. Forgets the batches passed before the window.
    QString duplicateBreach(const QList<SBlotterOrder>& orders, const QString& signature, const QDateTime& placedAt);

    struct SPassedBatch
    {
        QDateTime placedAt;
        QString signature;
    };

    sim::CSimState& m_state;
    const CPositionBook& m_book;
    SRiskLimits m_limits;
    QList<SPassedBatch> m_passed;   // the batches passed within the duplicate window, oldest first
};

} // namespace fo
