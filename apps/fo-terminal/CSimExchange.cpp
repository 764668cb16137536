#include "apps/fo-terminal/CSimExchange.h"

#include "fohost/records/CPriceData.h"
#include "fohost/sim/CSimState.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace fo {

namespace {

bool hasValue(double price)
{
    return price != DBL_MAX && std::isfinite(price);
}

SVenueOrder venueOrderOf(const SBlotterOrder& order)
{
    SVenueOrder venue;
    venue.id = order.id;
    venue.code = order.code;
    venue.operation = order.operation;
    venue.priceType = order.priceType;
    venue.price = order.price;
    venue.volume = order.volume;
    return venue;
}

} // namespace

CSimExchange::CSimExchange(sim::CSimState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_book(state)
    , m_engine(state)
{
    connect(&m_engine, &CMatchingEngine::matched, this, &CSimExchange::onMatched);
}

void CSimExchange::submit(const QList<SBlotterOrder>& orders)
{
    for (const SBlotterOrder& order : orders) {
        if (!order.isWorking())
            continue;
        QString reason;
        if (!m_engine.add(venueOrderOf(order), reason)) {
            SBlotterOrder rejected = order;
            rejected.status = SBlotterOrder::kRejected;
            rejected.updatedAt = QDateTime::currentDateTime();
            rejected.note = reason;
            emit orderUpdated(rejected);
            continue;
        }
        m_orders.insert(order.id, order);
        reserve(order, m_state.quote(order.code).get());
    }
}

void CSimExchange::onMatched(const QList<SVenueMatch>& matches)
{
    const bool idle = m_matched.isEmpty();
    m_matched.append(matches);
    if (idle)
        settleGroup();
}

void CSimExchange::settleGroup()
{
    m_groupScheduled = false;
    if (m_matched.isEmpty())
        return;
    const QList<SVenueMatch> group = m_matched.mid(0, kGroupSize);
    QList<SBlotterOrder> outcomes;
    QMap<QString, SAccountBook> books;
    const QDateTime now = QDateTime::currentDateTime();
    for (const SVenueMatch& match : group) {
        SBlotterOrder order = m_orders.value(match.order.id);
        if (!books.contains(order.account))
            books.insert(order.account, baseBookOf(order.account));
        SAccountBook book = books.value(order.account);
        QString reason;
        if (m_book.bookFill(order, match.price, book, reason)) {
            order.status = SBlotterOrder::kFilled;
            order.fillPrice = match.price;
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
        m_engine.putBack(m_matched);
        m_matched.clear();
        m_backlogSettled = 0;
        return;
    }
    m_matched = m_matched.mid(group.size());
    for (const SVenueMatch& match : group) {
        m_reserved.remove(match.order.id);
        m_orders.remove(match.order.id);
    }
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

void CSimExchange::reserve(const SBlotterOrder& order, const TC::CPriceData* quote)
{
    double price = m_engine.limitOf(order.id);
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
    return m_engine.workingIds();
}

int CSimExchange::cancel(const QList<qint64>& ids, QString& error)
{
    QList<SBlotterOrder> outcomes;
    const QDateTime now = QDateTime::currentDateTime();
    for (qint64 id : m_engine.workingIds()) {
        if (!ids.contains(id))
            continue;
        SBlotterOrder order = m_orders.value(id);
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
    for (const SBlotterOrder& order : outcomes) {
        m_engine.remove(order.id);
        m_reserved.remove(order.id);
        m_orders.remove(order.id);
    }
    for (auto it = bases.cbegin(); it != bases.cend(); ++it)
        applyBase(it.key(), it.value());
    for (const SBlotterOrder& order : outcomes)
        emit orderUpdated(order);
    return outcomes.size();
}

} // namespace fo
