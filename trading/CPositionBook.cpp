/*
 * Books fills into working copies of an account's funds, positions and average open prices, checks
 * the account and its funds first, and writes a book back into the simulated state only through
 * apply(). bookOf() reads the state plus the averages this object keeps, since the state has no
 * field for them. bookFill() changes only the book it is given, so several fills can be booked on
 * one copy before a single apply(). costOf() prices an order for bookFill(), openingFunds() and
 * the risk checks, and averageOf() and floatingProfitOf() read the averages that the last apply()
 * kept.
 */
#include "trading/CPositionBook.h"

#include "fohost/services/CAccountData.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/records/CPriceData.h"
#include "fohost/sim/CSimState.h"
#include "trading/WeightedAverage.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace fo {

namespace {

// Login statuses are compared against these two values; any other non-ready status reads as not
// logged in.
constexpr int kLoginReady = 0;
constexpr int kLoginMarketClosed = 6;

qint64 earlierLots(const qpservice::CPositionRecord& position)
{
    // Lots held from before today: 10 lots with 4 opened today leaves 6.
    return position.m_volume - position.m_todayVolume;
}

// Lots of the position that the operation may close.
qint64 closableLots(const qpservice::CPositionRecord& position, int operation)
{
    // With 10 lots, 4 of them today, 1 frozen today and 2 frozen earlier: close-today may take 3,
    // close-earlier 6 − 2 = 4, and a plain close 10 − 1 − 2 = 7.
    if (TC::isCloseToday(operation))
        return position.m_todayVolume - position.m_frozenToday;
    if (TC::isCloseEarlier(operation))
        return earlierLots(position) - position.m_frozenHistory;
    return position.m_volume - position.m_frozenToday - position.m_frozenHistory;
}

void takeLots(qpservice::CPositionRecord& position, int operation, qint64 lots)
{
    qint64 fromToday = lots;
    if (TC::isCloseEarlier(operation))
        fromToday = 0;
    else if (!TC::isCloseToday(operation))
        fromToday = lots - std::min(lots, std::max<qint64>(0, earlierLots(position) - position.m_frozenHistory));
    position.m_volume -= lots;
    position.m_todayVolume -= fromToday;
}

void addAmount(double& amount, double change)
{
    // DBL_MAX marks an unknown amount, which stays unknown rather than becoming a wrong number.
    if (amount != DBL_MAX)
        amount += change;
}

bool isPrice(double price)
{
    return std::isfinite(price) && price != DBL_MAX;
}

} // namespace

CPositionBook::CPositionBook(sim::CSimState& state)
    : m_state(state)
{
}

SAccountBook CPositionBook::bookOf(const QString& account) const
{
    SAccountBook book;
    const boost::shared_ptr<qpservice::CAccountData> data = m_state.accountData(account.toStdString());
    // An unknown account gives a default book with no positions.
    if (!data)
        return book;
    if (data->getAccountDetail())
        book.funds = *data->getAccountDetail();
    book.positions = data->getPositions();
    const auto averages = m_averages.find(account.toStdString());
    if (averages != m_averages.end())
        book.averages = averages->second;
    return book;
}

void CPositionBook::apply(const QString& account, const SAccountBook& book)
{
    const std::string key = account.toStdString();
    // The state is changed only for an account it already knows.
    if (!m_state.accountData(key))
        return;
    m_state.setFunds(key, book.funds);
    // Positions are replaced as a whole, so any position absent from `book` disappears from the
    // state.
    m_state.clearPositions(key);
    std::map<std::string, double> kept;
    for (const qpservice::CPositionRecord& each : book.positions) {
        m_state.addPosition(key, each);
        const auto average = book.averages.find(SAccountBook::averageKey(each));
        // Averages are kept only for positions still open with a usable price; averages of
        // positions not in `book` are dropped, and an account left with none loses its entry.
        if (each.m_volume > 0 && average != book.averages.end() && isPrice(average->second))
            kept.insert(*average);
    }
    if (kept.empty())
        m_averages.erase(key);
    else
        m_averages[key] = std::move(kept);
}

std::optional<double> CPositionBook::averageOf(const QString& account,
                                               const qpservice::CPositionRecord& position) const
{
    // A position with no lots has no average, even if one was stored under its key.
    if (position.m_volume <= 0)
        return std::nullopt;
    const auto averages = m_averages.find(account.toStdString());
    if (averages == m_averages.end())
        return std::nullopt;
    const auto average = averages->second.find(SAccountBook::averageKey(position));
    if (average == averages->second.end())
        return std::nullopt;
    return average->second;
}

std::optional<double> CPositionBook::floatingProfitOf(const QString& account,
                                                      const qpservice::CPositionRecord& position) const
{
    const std::optional<double> average = averageOf(account, position);
    const auto instrument = m_state.instrument(position.m_market, position.m_code);
    if (!average || !instrument)
        return std::nullopt;
    const auto quote = m_state.quote(QString::fromStdString(instrument->m_stockCode));
    if (!quote || !isPrice(quote->m_lastPrice))
        return std::nullopt;
    const double perLot = (quote->m_lastPrice - *average) * instrument->m_volumeMultiple;
    // Long 2 lots, average 3500, last 3520, multiple 10: (3520 − 3500) × 10 × 2 = 400; the same
    // short gives −400.
    const double profit = perLot * static_cast<double>(position.m_volume) * (position.m_long ? 1.0 : -1.0);
    return std::isfinite(profit) ? std::optional<double>(profit) : std::nullopt;
}

CPositionBook::SCost CPositionBook::costOf(const SBlotterOrder& order, double price) const
{
    SCost cost;
    const auto instrument = m_state.instrument(order.code);
    if (!instrument || !std::isfinite(price) || price == DBL_MAX)
        return cost;
    const auto fee = m_state.fee(order.account.toStdString(), instrument->m_marketId, instrument->m_instrumentId);
    // Margin is taken at the larger of the long and short rates; without a fee record the full
    // value is margin and there are no fees.
    const double marginRate = fee ? std::max(fee->m_longMarginRate, fee->m_shortMarginRate) : 1.0;
    const double lots = static_cast<double>(order.volume);
    // Price 3500, multiple 10, 2 lots, rate 0.1, fee 5 per lot: value 70000, margin 7000, fees 10.
    cost.value = price * instrument->m_volumeMultiple * lots;
    cost.margin = cost.value * marginRate;
    cost.fees = (fee ? fee->m_feePerLot : 0.0) * lots;
    return cost;
}

double CPositionBook::openingFunds(const SBlotterOrder& order, double price) const
{
    // A closing order frees margin, so it needs no funds.
    if (TC::isClose(order.operation))
        return 0;
    const SCost cost = costOf(order, price);
    return cost.margin + cost.fees;
}

bool CPositionBook::bookFill(const SBlotterOrder& order, double price, SAccountBook& book, QString& reason,
                             EFunds mayGoShort) const
{
    const std::string key = order.account.toStdString();
    const boost::shared_ptr<qpservice::CAccountData> account = m_state.accountData(key);
    const auto instrument = m_state.instrument(order.code);
    if (!account) {
        reason = QStringLiteral("未知账号");
        return false;
    }
    if (m_state.loginStatus(key) != kLoginReady) {
        reason = m_state.loginStatus(key) == kLoginMarketClosed ? QStringLiteral("休市") : QStringLiteral("账号未登录");
        return false;
    }
    if (!instrument) {
        reason = QStringLiteral("未知合约");
        return false;
    }
    if (order.volume <= 0) {
        reason = QStringLiteral("委托数量为0");
        return false;
    }
    const qint64 lots = order.volume;
    const double unitValue = price * instrument->m_volumeMultiple;
    const SCost cost = costOf(order, price);
    const double value = cost.value;
    const double margin = cost.margin;
    const double fees = cost.fees;

    // Everything is changed on copies and written to `book` only at the end, so every refusal
    // leaves `book` as it was.
    qpservice::CAccountDetail funds = book.funds;
    std::vector<qpservice::CPositionRecord> positions = book.positions;
    std::map<std::string, double> averages = book.averages;
    const bool opening = !TC::isClose(order.operation);
    // Opening buys go long, opening sells short; closing buys close short positions, closing sells long ones.
    const bool longSide = opening == TC::isBuy(order.operation);
    auto position = std::find_if(positions.begin(), positions.end(), [&](const qpservice::CPositionRecord& each) {
        return each.m_long == longSide && each.m_market == instrument->m_marketId
            && each.m_code == instrument->m_instrumentId;
    });

    if (opening) {
        // An unknown available amount refuses an opening fill even when funds may go short.
        if (funds.m_available == DBL_MAX) {
            reason = QStringLiteral("资金未知");
            return false;
        }
        if (mayGoShort == kFundsMustCover && funds.m_available < margin + fees) {
            reason = QStringLiteral("可用资金不足");
            return false;
        }
        if (position == positions.end()) {
            qpservice::CPositionRecord opened;
            opened.m_market = instrument->m_marketId;
            opened.m_code = instrument->m_instrumentId;
            opened.m_long = longSide;
            position = positions.insert(positions.end(), opened);
        }
        const std::string positionKey = SAccountBook::averageKey(*position);
        const auto known = averages.find(positionKey);
        // The average is recomputed from the known one, the lots held before this fill, the lots
        // filled and the fill price; with no result the stored average is dropped.
        const std::optional<double> average = averageAfter(
            known == averages.end() ? std::nullopt : std::optional<double>(known->second), position->m_volume, lots,
            price);
        if (average)
            averages[positionKey] = *average;
        else
            averages.erase(positionKey);
        position->m_volume += lots;
        position->m_todayVolume += lots;
        funds.m_available -= margin + fees;
        addAmount(funds.m_marketValue, value);
    } else {
        if (position == positions.end() || closableLots(*position, order.operation) < lots) {
            reason = QStringLiteral("可平仓位不足");
            return false;
        }
        takeLots(*position, order.operation, lots);
        // The margin given back is the margin at the fill price, not at the price the lots opened
        // at, and the fee comes out of it.
        addAmount(funds.m_available, margin - fees);
        addAmount(funds.m_marketValue, -value);
        if (funds.m_marketValue != DBL_MAX)
            funds.m_marketValue = std::max(0.0, funds.m_marketValue);
    }
    // Both opening and closing fills charge their fees to the balance.
    addAmount(funds.m_balance, -fees);
    // The position's market value is revalued at this fill's price for all the lots it now holds.
    position->m_marketValue = unitValue * static_cast<double>(position->m_volume);
    if (position->m_volume <= 0) {
        averages.erase(SAccountBook::averageKey(*position));
        // A position closed to zero is removed, together with its average, so a later opening fill
        // starts a fresh average.
        positions.erase(position);
    }

    book.funds = funds;
    book.positions = std::move(positions);
    book.averages = std::move(averages);
    return true;
}

} // namespace fo
