#pragma once

#include "trading/SAccountBook.h"
#include "trading/SBlotterOrder.h"

#include <QString>
#include <map>
#include <optional>
#include <string>

namespace sim {
class CSimState;
}

namespace fo {

// Books fills into the simulated state as a futures broker would: opening adds lots (today's) to the position
// of the order's side and takes margin (price × multiple × the larger margin rate × lots) plus the fee per lot
// from the available funds; closing takes lots off the opposite side's position (today's lots for close-today,
// earlier lots for close-earlier, earlier lots first for a plain close) and gives the margin back, less the fee.
// Dynamic equity pays the fees. Realised profit and loss is not simulated.
// Each position the terminal opened keeps its average open price: the lots-weighted price of the fills that
// opened it. Closing leaves it unchanged; a position closed to zero forgets it. The state has no field for it,
// so the book keeps the averages it applied: a session has one book (its settlement's), which everything that
// shows or checks positions reads.
class CPositionBook
{
public:
    explicit CPositionBook(sim::CSimState& state);

    // The funds and positions the state holds for `account` (empty for an unknown account).
    SAccountBook bookOf(const QString& account) const;
    // Whether a fill may take more funds than are available: a counterparty's fill is a fact, booked even when
    // the available funds go below zero.
    enum EFunds { kFundsMustCover, kFundsMayGoShort };
    // Books `order` filled at `price` into `book`, the order's account's book (the state's, or one that
    // earlier fills not yet applied have changed). False, with the reason a trader reads in the blotter, when
    // the account cannot take the fill (unknown, not logged in, funds unknown, funds short unless `funds` lets
    // them go short, position too small); `book` is then unchanged. The state is never changed here: see apply().
    bool bookFill(const SBlotterOrder& order, double price, SAccountBook& book, QString& reason,
                  EFunds funds = kFundsMustCover) const;
    // What filling `order` at `price` costs: its value (price × multiple × lots), the margin an opening order
    // takes (value × the larger margin rate) and its fees. All 0 for an unknown instrument.
    struct SCost
    {
        double value = 0;
        double margin = 0;
        double fees = 0;
    };
    SCost costOf(const SBlotterOrder& order, double price) const;
    // Funds an opening order takes when it fills at `price` (margin plus fees); 0 for a closing order.
    double openingFunds(const SBlotterOrder& order, double price) const;
    // Gives `account` in the state the funds, positions and average open prices of `book`.
    void apply(const QString& account, const SAccountBook& book);
    // The average open price of `position` of `account`; none when its opening fills are not known.
    std::optional<double> averageOf(const QString& account, const qpservice::CPositionRecord& position) const;
    // The floating profit of `position` of `account` at the instrument's last price: long (last − average) ×
    // lots × contract multiplier, short the opposite. None without an average, a last price or the instrument.
    std::optional<double> floatingProfitOf(const QString& account, const qpservice::CPositionRecord& position) const;

private:
    sim::CSimState& m_state;
    // The average open prices applied, by account, then by SAccountBook::averageKey().
    std::map<std::string, std::map<std::string, double>> m_averages;
};

} // namespace fo
