#include "apps/fo-terminal/CSimExchange.h"

#include "fohost/records/CPriceData.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/sim/CSimState.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>

namespace fo {

namespace {

constexpr double kTolerance = 0.00001;

bool hasValue(double price)
{
    return price != DBL_MAX && std::isfinite(price);
}

bool isAtMarket(int priceType)
{
    return priceType == qpservice::kPriceMarket || priceType == qpservice::kPriceFollow;
}

} // namespace

CSimExchange::CSimExchange(sim::CSimState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_book(state)
    , m_subscriptions(state.quoteFeedHandle())
{
    for (const QString& code : state.instrumentCodes())
        m_subscriptions.subscribe(code, [this, code](const boost::shared_ptr<TC::CPriceData>& quote) {
            onQuote(code, quote);
        });
}

double CSimExchange::limitOf(const SBlotterOrder& order, const TC::CPriceData* quote) const
{
    if (order.priceType == qpservice::kPriceSpecified)
        return order.price;
    return quote ? quote->getOriginPrice(order.priceType, order.operation) : DBL_MAX;
}

void CSimExchange::submit(const QList<SBlotterOrder>& orders)
{
    bool atMarket = false;
    for (const SBlotterOrder& order : orders) {
        if (!order.isWorking())
            continue;
        if (order.priceType == qpservice::kPriceSpecified && !hasValue(order.price)) {
            SBlotterOrder rejected = order;
            rejected.status = SBlotterOrder::kRejected;
            rejected.updatedAt = QDateTime::currentDateTime();
            rejected.note = QStringLiteral("无效价格");
            emit orderUpdated(rejected);
            continue;
        }
        const auto quote = m_state.quote(order.code);
        m_working.append(SWorkingOrder{order, limitOf(order, quote.get()), isAtMarket(order.priceType)});
        reserve(m_working.last(), quote.get());
        atMarket = atMarket || isAtMarket(order.priceType);
    }
    // After the placing call has returned: the fill changes what the panel shows while it is still placing.
    if (atMarket)
        QTimer::singleShot(0, this, &CSimExchange::fillAtMarket);
}

double CSimExchange::fillPrice(const SWorkingOrder& working, const TC::CPriceData& quote)
{
    const bool buy = TC::isBuy(working.order.operation);
    const double best = buy ? quote.m_askPrice[0] : quote.m_bidPrice[0];
    if (working.atMarket)
        return hasValue(best) ? best : (hasValue(quote.m_lastPrice) ? quote.m_lastPrice : DBL_MAX);
    if (!hasValue(best) || !hasValue(working.limit))
        return DBL_MAX;
    const bool marketable = buy ? working.limit >= best - kTolerance : working.limit <= best + kTolerance;
    return marketable ? best : DBL_MAX;
}

void CSimExchange::match(const std::function<double(SWorkingOrder&)>& priceOf)
{
    QList<SWorkingOrder> remaining;
    const bool idle = m_matched.isEmpty();
    for (SWorkingOrder working : m_working) {
        const double price = priceOf(working);
        if (price == DBL_MAX)
            remaining.append(working);
        else
            m_matched.append(qMakePair(working, price));
    }
    m_working = remaining;
    if (idle && !m_matched.isEmpty())
        settleGroup();
}

void CSimExchange::fillAtMarket()
{
    match([this](SWorkingOrder& working) {
        const auto quote = working.atMarket ? m_state.quote(working.order.code) : nullptr;
        return quote ? fillPrice(working, *quote) : DBL_MAX;
    });
}

void CSimExchange::onQuote(const QString& code, const boost::shared_ptr<TC::CPriceData>& quote)
{
    if (!quote)
        return;
    match([&](SWorkingOrder& working) {
        if (working.order.code != code)
            return DBL_MAX;
        if (!hasValue(working.limit) && !working.atMarket)
            working.limit = limitOf(working.order, quote.get());
        return fillPrice(working, *quote);
    });
}

void CSimExchange::settleGroup()
{
    m_groupScheduled = false;
    if (m_matched.isEmpty())
        return;
    const QList<QPair<SWorkingOrder, double>> group = m_matched.mid(0, kGroupSize);
    QList<SBlotterOrder> outcomes;
    QMap<QString, SAccountBook> books;
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& matched : group) {
        SBlotterOrder order = matched.first.order;
        if (!books.contains(order.account))
            books.insert(order.account, baseBookOf(order.account));
        SAccountBook book = books.value(order.account);
        QString reason;
        if (m_book.bookFill(order, matched.second, book, reason)) {
            order.status = SBlotterOrder::kFilled;
            order.fillPrice = matched.second;
            books.insert(order.account, book);
        } else {
            order.status = SBlotterOrder::kRejected;
            order.note = reason;
        }
        order.updatedAt = now;
        outcomes.append(order);
    }
    // Every account of the group gets its reservations back; only the books fills changed are stored.
    const QMap<QString, SAccountBook> bases = books;
    for (auto it = books.begin(); it != books.end();) {
        const bool changed = std::any_of(outcomes.begin(), outcomes.end(), [&](const SBlotterOrder& order) {
            return order.account == it.key() && order.status == SBlotterOrder::kFilled;
        });
        it = changed ? std::next(it) : books.erase(it);
    }
    QString error;
    if (m_recorder && !m_recorder(outcomes, books, error)) {
        // Nothing of the group is applied: its orders, and the ones matched after them, keep working, as they
        // are on disk.
        for (const auto& matched : m_matched)
            m_working.append(matched.first);
        m_matched.clear();
        m_backlogSettled = 0;
        return;
    }
    m_matched = m_matched.mid(group.size());
    for (const auto& matched : group)
        m_reserved.remove(matched.first.order.id);
    for (auto it = bases.cbegin(); it != bases.cend(); ++it)
        applyBase(it.key(), it.value());
    for (const SBlotterOrder& order : outcomes)
        emit orderUpdated(order);
    m_backlogSettled += group.size();
    if (m_matched.isEmpty()) {
        if (m_backlogSettled > group.size())
            emit settlementProgress(m_backlogSettled, m_backlogSettled);
        m_backlogSettled = 0;
        return;
    }
    emit settlementProgress(m_backlogSettled, m_backlogSettled + m_matched.size());
    if (!m_groupScheduled) {
        m_groupScheduled = true;
        QTimer::singleShot(0, this, &CSimExchange::settleGroup);
    }
}

void CSimExchange::reserve(const SWorkingOrder& working, const TC::CPriceData* quote)
{
    const SBlotterOrder& order = working.order;
    double price = working.limit;
    if (!hasValue(price) && quote)
        price = quote->getOriginPrice(order.priceType, order.operation);
    if (!hasValue(price) && quote)
        price = quote->m_lastPrice;
    const double amount = hasValue(price) ? m_book.openingFunds(order, price) : 0.0;
    if (amount <= 0 || !std::isfinite(amount))
        return;
    const SAccountBook base = baseBookOf(order.account);
    m_reserved.insert(order.id, qMakePair(order.account, amount));
    applyBase(order.account, base);
}

double CSimExchange::reservedFunds(const QString& account) const
{
    double total = 0;
    for (const auto& reserved : m_reserved) {
        if (reserved.first == account)
            total += reserved.second;
    }
    return total;
}

SAccountBook CSimExchange::baseBookOf(const QString& account) const
{
    SAccountBook book = m_book.bookOf(account);
    const double reserved = reservedFunds(account);
    if (book.funds.m_available != DBL_MAX)
        book.funds.m_available += reserved;
    book.funds.m_frozen -= reserved;
    return book;
}

void CSimExchange::applyBase(const QString& account, const SAccountBook& book)
{
    SAccountBook held = book;
    const double reserved = reservedFunds(account);
    if (held.funds.m_available != DBL_MAX)
        held.funds.m_available -= reserved;
    held.funds.m_frozen += reserved;
    m_book.apply(account, held);
}

QList<qint64> CSimExchange::workingIds() const
{
    QList<qint64> ids;
    for (const SWorkingOrder& working : m_working)
        ids.append(working.order.id);
    return ids;
}

int CSimExchange::cancel(const QList<qint64>& ids, QString& error)
{
    QList<SBlotterOrder> outcomes;
    const QDateTime now = QDateTime::currentDateTime();
    for (const SWorkingOrder& working : m_working) {
        if (!ids.contains(working.order.id))
            continue;
        SBlotterOrder order = working.order;
        order.status = SBlotterOrder::kCancelled;
        order.updatedAt = now;
        outcomes.append(order);
    }
    if (outcomes.isEmpty())
        return 0;
    if (m_recorder && !m_recorder(outcomes, {}, error))
        return -1;
    QMap<QString, SAccountBook> bases;
    for (const SBlotterOrder& order : outcomes) {
        if (!bases.contains(order.account))
            bases.insert(order.account, baseBookOf(order.account));
    }
    for (const SBlotterOrder& order : outcomes)
        m_reserved.remove(order.id);
    m_working.erase(std::remove_if(m_working.begin(), m_working.end(),
                                   [&](const SWorkingOrder& working) { return ids.contains(working.order.id); }),
                    m_working.end());
    for (auto it = bases.cbegin(); it != bases.cend(); ++it)
        applyBase(it.key(), it.value());
    for (const SBlotterOrder& order : outcomes)
        emit orderUpdated(order);
    return outcomes.size();
}

} // namespace fo
