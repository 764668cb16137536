#pragma once

#include "trading/CPositionBook.h"
#include "trading/SAccountBook.h"
#include "trading/SBlotterOrder.h"

#include <QHash>
#include <QString>

namespace sim {
class CSimState;
}

namespace fo {

// The funds working opening orders hold: an order's unfilled lots reserve the margin and fees their fill would
// take (at the order's limit, or at the price its price type stands for), moved from available to frozen funds
// while the order works. Reservations are never stored: an account's base book (baseBookOf) is its book without
// them, and that is what the blotter database keeps.
//
// A change that also books fills goes: take the base books, book the fills on them, change the reservations,
// then applyBase() each base book, which gives the state the base less what is still reserved.
class CFundsReservations
{
public:
    // Reads quotes from `state` and the account's book from `book`, which applies what it is given.
    CFundsReservations(sim::CSimState& state, CPositionBook& book);

    // Reserves the funds of `order`'s unfilled lots at `limit` (DBL_MAX: the quote's price for the order's price
    // type, else its last price) and applies the reservation. Nothing for closing orders or unknown prices.
    void reserve(const SBlotterOrder& order, double limit);
    // Keeps the reservation of order `id` for `lots` unfilled lots only; 0 lots releases it. Applied by the next
    // applyBase() of its account.
    void keepFor(qint64 id, qint64 lots);
    // Funds the account's working orders hold.
    double reservedFunds(const QString& account) const;
    // The account's book without the funds its working orders hold.
    SAccountBook baseBookOf(const QString& account) const;
    // Gives the state `book` (an account's base book) less what its working orders hold.
    void applyBase(const QString& account, const SAccountBook& book);

private:
    struct SReservation
    {
        QString account;
        double perLot = 0;
        qint64 lots = 0;
    };

    sim::CSimState& m_state;
    CPositionBook& m_book;
    QHash<qint64, SReservation> m_reserved;   // by order id
};

} // namespace fo
