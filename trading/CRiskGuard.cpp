/*
 * Checks a batch of orders before it is placed against the limits in m_limits: lots and notional
 * per order, price within the quote's limits, the funds each account's opening orders need, and
 * the same batch placed again within a time window. check() runs these in that order and returns
 * the first breach as the message a trader reads, or an empty string when the batch passes. Only
 * batches that pass are remembered in m_passed, which makes check() the one non-const step.
 */
#include "trading/CRiskGuard.h"

#include "fohost/services/CAccountData.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/sim/CSimState.h"
#include "fohost/utils/NumericClamp.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace fo {

namespace {

// Lets a value pass when it exceeds a limit only by floating-point noise.
constexpr double kTolerance = 0.00001;

bool hasValue(double value)
{
    // A value counts only when utils::isNoValue does not flag it and it is finite.
    return !utils::isNoValue(value) && std::isfinite(value);
}

QString amountText(double amount)
{
    return QString::number(amount, 'f', 2);
}

// What makes two batches the same order: every order's account, code, operation, lots, price and price type,
// whatever their order in the batch.
QString signatureOf(const QList<SBlotterOrder>& orders)
{
    QStringList lines;
    for (const SBlotterOrder& order : orders)
        lines << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                     .arg(order.account, order.code)
                     .arg(order.operation)
                     .arg(order.volume)
                     .arg(order.price, 0, 'g', 17)
                     .arg(order.priceType)
                     .arg(order.commandKey);
    // Sorting the lines makes the signature ignore the orders' sequence in the batch; the command
    // key is part of each line, and 17 significant digits keep distinct prices distinct.
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

CRiskGuard::CRiskGuard(sim::CSimState& state, const CPositionBook& book)
    : m_state(state)
    , m_book(book)
{
}

double CRiskGuard::priceOf(const SBlotterOrder& order) const
{
    if (order.priceType == qpservice::kPriceSpecified)
        return order.price;
    const auto quote = m_state.quote(order.code);
    return quote ? quote->getOriginPrice(order.priceType, order.operation) : DBL_MAX;
}

QString CRiskGuard::check(const QList<SBlotterOrder>& orders)
{
    for (const SBlotterOrder& order : orders) {
        // Per-order limits come first, and the first order that breaches one stops the batch.
        const QString breach = orderBreach(order, priceOf(order));
        if (!breach.isEmpty())
            return breach;
    }
    const QString breach = m_limits.margin ? marginBreach(orders) : QString();
    if (!breach.isEmpty() || orders.isEmpty())
        return breach;
    const QDateTime placedAt = orders.front().placedAt.isValid() ? orders.front().placedAt
                                                                  : QDateTime::currentDateTime();
    const QString signature = signatureOf(orders);
    const QString duplicate = duplicateBreach(orders, signature, placedAt);
    // A batch is remembered only when it passed and the duplicate check is on, so a refused
    // duplicate does not restart the window.
    if (duplicate.isEmpty() && m_limits.duplicateWindow > 0)
        m_passed.append({placedAt, signature});
    return duplicate;
}

QString CRiskGuard::duplicateBreach(const QList<SBlotterOrder>& orders, const QString& signature,
                                    const QDateTime& placedAt)
{
    // A window of 2 seconds is 2000 ms: a batch placed 1500 ms earlier is inside it, one placed
    // 2000 ms earlier is not.
    const qint64 windowMs = utils::clampToInt64(m_limits.duplicateWindow * 1000);
    // A batch placed after this one (the clock set back) is outside its window too.
    const auto outside = [&](const SPassedBatch& passed) {
        const qint64 elapsed = passed.placedAt.msecsTo(placedAt);
        return elapsed < 0 || elapsed >= windowMs;
    };
    // Expired batches are dropped before comparing, so m_passed holds only the current window.
    m_passed.erase(std::remove_if(m_passed.begin(), m_passed.end(), outside), m_passed.end());
    for (const SPassedBatch& passed : m_passed) {
        if (passed.signature != signature)
            continue;
        const SBlotterOrder& order = orders.front();
        return QStringLiteral("风控: %1 %2 委托 %3 手与 %4 秒内已下的一批相同, 视为重复下单")
            .arg(order.account, order.code)
            .arg(order.volume)
            .arg(m_limits.duplicateWindow);
    }
    return QString();
}

QString CRiskGuard::orderBreach(const SBlotterOrder& order, double price) const
{
    // A limit of 0 or less turns that check off.
    if (m_limits.maxLots > 0 && order.volume > m_limits.maxLots)
        return QStringLiteral("风控: %1 %2 委托 %3 手, 超过单笔上限 %4 手")
            .arg(order.account, order.code)
            .arg(order.volume)
            .arg(m_limits.maxLots);
    // Without a price, the notional and price band checks are skipped and only the lots limit
    // applies.
    if (!hasValue(price))
        return QString();
    const double notional = m_book.costOf(order, price).value;
    if (m_limits.maxNotional > 0 && notional > m_limits.maxNotional + kTolerance)
        return QStringLiteral("风控: %1 %2 委托金额 %3, 超过单笔上限 %4")
            .arg(order.account, order.code, amountText(notional), amountText(m_limits.maxNotional));
    const auto quote = m_state.quote(order.code);
    // The band is checked only when both limit prices are known.
    if (m_limits.priceBand && quote && hasValue(quote->m_upperLimit) && hasValue(quote->m_lowerLimit)
        && (price > quote->m_upperLimit + kTolerance || price < quote->m_lowerLimit - kTolerance))
        return QStringLiteral("风控: %1 价格 %2 超出跌停价 %3 与涨停价 %4 之间的范围")
            .arg(order.code, amountText(price), amountText(quote->m_lowerLimit), amountText(quote->m_upperLimit));
    return QString();
}

QString CRiskGuard::marginBreach(const QList<SBlotterOrder>& orders) const
{
    QMap<QString, double> needed;
    for (const SBlotterOrder& order : orders) {
        const double price = priceOf(order);
        // Needs are summed per account across the batch, so two orders needing 7000 and 5000
        // against 10000 available are refused together although each alone passes; closing orders
        // add 0.
        if (hasValue(price))
            needed[order.account] += m_book.openingFunds(order, price);
    }
    for (auto it = needed.cbegin(); it != needed.cend(); ++it) {
        const auto data = m_state.accountData(it.key().toStdString());
        const auto funds = data ? data->getAccountDetail() : boost::shared_ptr<qpservice::CAccountDetail>();
        // Unknown funds are the exchange's to refuse when the order fills.
        if (!funds || !hasValue(funds->m_available) || it.value() <= funds->m_available + kTolerance)
            continue;
        // Accounts are checked in key order, so only the first short account is reported.
        return QStringLiteral("风控: 账号 %1 需保证金 %2, 可用资金仅 %3")
            .arg(it.key(), amountText(it.value()), amountText(funds->m_available));
    }
    return QString();
}

} // namespace fo
