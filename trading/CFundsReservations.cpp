/*
 * Reserves, for each working order, the funds its unfilled lots would take on filling, and moves
 * them from available to frozen funds in the account's book kept by CPositionBook. reserve()
 * prices one lot through CPositionBook::openingFunds and records it by order id. keepFor() only
 * changes lot counts. baseBookOf() adds every reservation of an account back, and applyBase()
 * takes off what is still reserved before CPositionBook::apply stores the book.
 */
#include "trading/CFundsReservations.h"

#include "fohost/records/CPriceData.h"
#include "fohost/sim/CSimState.h"

#include <cfloat>
#include <cmath>

namespace fo {

namespace {

bool hasValue(double price)
{
    // DBL_MAX marks an unknown price, so it counts as no price, like NaN or infinity.
    return price != DBL_MAX && std::isfinite(price);
}

} // namespace

CFundsReservations::CFundsReservations(sim::CSimState& state, CPositionBook& book)
    : m_state(state)
    , m_book(book)
{
}

void CFundsReservations::reserve(const SBlotterOrder& order, double limit)
{
    const qint64 unfilled = order.volume - order.filledLots;
    if (unfilled <= 0)
        return;
    double price = limit;
    const auto quote = m_state.quote(order.code);
    // A missing limit falls back to the quote's price for the price type, then to its last price;
    // without a quote nothing is reserved.
    if (!hasValue(price) && quote)
        price = quote->getOriginPrice(order.priceType, order.operation);
    if (!hasValue(price) && quote)
        price = quote->m_lastPrice;
    SBlotterOrder oneLot = order;
    oneLot.volume = 1;
    const double perLot = hasValue(price) ? m_book.openingFunds(oneLot, price) : 0.0;
    if (perLot <= 0 || !std::isfinite(perLot))
        return;
    // The base is taken before the new reservation is recorded, so applyBase() then subtracts it;
    // an id already reserved is replaced, and the base had already added its old amount back.
    const SAccountBook base = baseBookOf(order.account);
    m_reserved.insert(order.id, SReservation{order.account, perLot, unfilled});
    applyBase(order.account, base);
}

void CFundsReservations::keepFor(qint64 id, qint64 lots)
{
    const auto found = m_reserved.find(id);
    if (found == m_reserved.end())
        return;
    if (lots <= 0)
        m_reserved.erase(found);
    else
        found->lots = lots;
}

double CFundsReservations::reservedFunds(const QString& account) const
{
    double total = 0;
    for (const SReservation& reserved : m_reserved) {
        // Each reservation holds perLot × lots: 1500 per lot with 3 lots unfilled holds 4500.
        if (reserved.account == account)
            total += reserved.perLot * static_cast<double>(reserved.lots);
    }
    return total;
}

SAccountBook CFundsReservations::baseBookOf(const QString& account) const
{
    SAccountBook book = m_book.bookOf(account);
    const double reserved = reservedFunds(account);
    if (book.funds.m_available != DBL_MAX)
        book.funds.m_available += reserved;
    book.funds.m_frozen -= reserved;
    return book;
}

void CFundsReservations::applyBase(const QString& account, const SAccountBook& book)
{
    SAccountBook held = book;
    const double reserved = reservedFunds(account);
    if (held.funds.m_available != DBL_MAX)
        held.funds.m_available -= reserved;
    held.funds.m_frozen += reserved;
    m_book.apply(account, held);
}

} // namespace fo
