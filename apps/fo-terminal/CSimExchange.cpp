/*
 * Runs a simulated venue over a shared sim::CSimState. submit hands working orders to a matching
 * engine and records each accepted order and its reservation. The engine's matched signal queues
 * fills, and settleGroup books them through the position book a group at a time, re-scheduling
 * itself with a zero timer until the queue is empty. cancel withdraws working orders. Both
 * settleGroup and cancel ask the optional recorder to write the outcomes first, so in-memory state
 * changes only after it succeeds, and both report each outcome through orderUpdated.
 */
#include "apps/fo-terminal/CSimExchange.h"

#include "fohost/sim/CSimQuoteSource.h"
#include "fohost/sim/CSimState.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>

namespace fo {

namespace {

// Copies only the fields the matching engine uses; account, status and fill details stay in the
// blotter order kept in m_orders.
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

// The book, the engine's quote source and the reservations all work over the same simulation state
// passed in, which must outlive this object.
CSimExchange::CSimExchange(sim::CSimState& state, QObject* parent)
    : QObject(parent)
    , m_book(state)
    , m_engine(std::make_shared<sim::CSimQuoteSource>(state))
    , m_reservations(state)
{
    connect(&m_engine, &CMatchingEngine::matched, this, &CSimExchange::onMatched);
}

void CSimExchange::submit(const QList<SBlotterOrder>& orders)
{
    for (const SBlotterOrder& order : orders) {
        // Orders that are no longer working are skipped silently, with no signal emitted for them.
        if (!order.isWorking())
            continue;
        QString reason;
        // An order the engine refuses is reported as rejected with the engine's reason, and it is
        // neither stored nor reserved.
        if (!m_engine.add(venueOrderOf(order), reason)) {
            SBlotterOrder rejected = order;
            rejected.status = SBlotterOrder::kRejected;
            rejected.updatedAt = QDateTime::currentDateTime();
            rejected.note = reason;
            emit orderUpdated(rejected);
            continue;
        }
        m_orders.insert(order.id, order);
        // Reserved after the engine accepts the order, so that limitOf can answer the limit the
        // engine gave it.
        m_reservations.reserve(order, m_engine.limitOf(order.id));
    }
}

void CSimExchange::onMatched(const QList<SVenueMatch>& matches)
{
    // When the queue was empty, no settlement was running or scheduled, so the first group is
    // settled at once. Otherwise the new matches join the queue that the scheduled settleGroup
    // calls drain.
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
    // Each pass settles at most kGroupSize matches from the front of the queue, in match order.
    const QList<SVenueMatch> group = m_matched.mid(0, kGroupSize);
    QList<SBlotterOrder> outcomes;
    QMap<QString, SAccountBook> books;
    const QDateTime now = QDateTime::currentDateTime();
    for (const SVenueMatch& match : group) {
        // Each account's book starts from its base without the reservations, and several matches
        // of one account in a group build on each other through `books`.
        SBlotterOrder order = m_orders.value(match.order.id);
        if (!books.contains(order.account))
            books.insert(order.account, m_reservations.baseBookOf(order.account));
        SAccountBook book = books.value(order.account);
        QString reason;
        if (m_book.bookFill(order, match.price, book, reason)) {
            order.status = SBlotterOrder::kFilled;
            order.filledLots = order.volume;
            order.fillPrice = match.price;
            // Only a successful fill stores the changed book; a rejected fill leaves the account's
            // book as it was for later matches in the group.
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
        // Each settled order's reservation is called off with 0 and the order is forgotten, before
        // the account bases are applied.
        m_reservations.keepFor(match.order.id, 0);
        m_orders.remove(match.order.id);
    }
    for (auto it = bases.cbegin(); it != bases.cend(); ++it)
        m_reservations.applyBase(it.key(), it.value());
    for (const SBlotterOrder& order : outcomes)
        emit orderUpdated(order);
    m_backlogSettled += group.size();
    if (m_matched.isEmpty()) {
        // Progress is reported only for a backlog that took more than one group. For example, 250
        // matches in groups of 100 report (100, 250), then (200, 250), and finally (250, 250); a
        // backlog settled in one group reports nothing.
        if (m_backlogSettled > group.size())
            emit settlementProgress(m_backlogSettled, m_backlogSettled);
        m_backlogSettled = 0;
        return;
    }
    emit settlementProgress(m_backlogSettled, m_backlogSettled + m_matched.size());
    // The flag prevents a second timer from being queued while one is already pending. The
    // zero-delay timer lets the event loop run between groups.
    if (!m_groupScheduled) {
        m_groupScheduled = true;
        QTimer::singleShot(0, this, &CSimExchange::settleGroup);
    }
}

QList<qint64> CSimExchange::workingIds() const
{
    return m_engine.workingIds();
}

// Returns the number of orders cancelled, 0 when none of `ids` is working, and -1 with `error`
// when the recorder refuses. Ids that are not working are ignored.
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
    // The recorder writes first, with no changed books, so a failed write leaves every order
    // working and unchanged in memory.
    if (m_recorder && !m_recorder(outcomes, {}, error))
        return -1;
    QMap<QString, SAccountBook> bases;
    for (const SBlotterOrder& order : outcomes) {
        // Bases are taken while the orders' reservations still exist; applying them after the
        // reservations are called off below returns each account to its base.
        if (!bases.contains(order.account))
            bases.insert(order.account, m_reservations.baseBookOf(order.account));
    }
    for (const SBlotterOrder& order : outcomes) {
        m_engine.remove(order.id);
        m_reservations.keepFor(order.id, 0);
        m_orders.remove(order.id);
    }
    for (auto it = bases.cbegin(); it != bases.cend(); ++it)
        m_reservations.applyBase(it.key(), it.value());
    for (const SBlotterOrder& order : outcomes)
        emit orderUpdated(order);
    return outcomes.size();
}

} // namespace fo
