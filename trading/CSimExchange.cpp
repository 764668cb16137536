/*
 * Routes orders to the in-process matching engine and turns its matches into fill reports for the
 * listener. `submit` adds working orders and reports any the engine refuses at once. Matches queue
 * in `m_matched`, and `settleGroup` drains them `kGroupSize` at a time, rescheduling itself with a
 * zero-delay timer. When the listener fails to store a group, every queued match goes back to the
 * engine.
 */
#include "trading/CSimExchange.h"

#include "fohost/sim/CSimQuoteSource.h"

#include <QTimer>

namespace fo {

namespace {

SVenueOrder venueOrderOf(const SBlotterOrder& order)
{
    SVenueOrder venue;
    venue.id = order.id;
    venue.code = order.code;
    venue.operation = order.operation;
    venue.priceType = order.priceType;
    venue.price = order.price;
    // A part-filled order (one another route filled in part before the blotter was reopened here) works for its
    // remainder only.
    venue.volume = order.volume - order.filledLots;
    return venue;
}

// A report with no lots: only a status and an optional note.
SRouteReport endOf(qint64 id, int status, const QString& note = QString())
{
    SRouteReport report;
    report.id = id;
    report.status = status;
    report.note = note;
    return report;
}

} // namespace

CSimExchange::CSimExchange(sim::CSimState& state, QObject* parent)
    : QObject(parent)
    , m_engine(std::make_shared<sim::CSimQuoteSource>(state))
{
    connect(&m_engine, &CMatchingEngine::matched, this, &CSimExchange::onMatched);
}

void CSimExchange::submit(const QList<SBlotterOrder>& orders)
{
    for (const SBlotterOrder& order : orders) {
        QString reason;
        // Orders that are not working are skipped. A refusal is reported only when a listener is
        // set.
        if (order.isWorking() && !m_engine.add(venueOrderOf(order), reason) && m_listener)
            m_listener->executed({endOf(order.id, SBlotterOrder::kRejected, reason)});
    }
}

void CSimExchange::onMatched(const QList<SVenueMatch>& matches)
{
    // Only a queue that was empty settles at once. Otherwise earlier matches are still queued and
    // the new ones wait behind them.
    const bool idle = m_matched.isEmpty();
    m_matched.append(matches);
    if (idle)
        settleGroup();
}

void CSimExchange::settleGroup()
{
    m_groupScheduled = false;
    if (m_matched.isEmpty() || !m_listener)
        return;
    // For example, 1200 queued matches go as groups of 500, 500 and 200.
    const QList<SVenueMatch> group = m_matched.mid(0, kGroupSize);
    QList<SRouteReport> reports;
    for (const SVenueMatch& match : group) {
        SRouteReport report = endOf(match.order.id, SBlotterOrder::kFilled);
        // The lots are the whole venue order, which is the remainder `venueOrderOf` sent.
        report.lots = match.order.volume;
        report.price = match.price;
        reports.append(report);
    }
    if (!m_listener->executed(reports)) {
        // Nothing of the group is applied: its orders, and the ones matched after them, keep working, as they
        // are on disk.
        m_engine.putBack(m_matched);
        m_matched.clear();
        m_backlogSettled = 0;
        return;
    }
    m_matched = m_matched.mid(group.size());
    m_backlogSettled += group.size();
    if (m_matched.isEmpty()) {
        // Progress is reported only for a backlog larger than one group. With 1200 matches it goes
        // 500/1200, 1000/1200, then 1200/1200. A lone group of 200 reports none.
        if (m_backlogSettled > group.size())
            m_listener->progress(m_backlogSettled, m_backlogSettled);
        m_backlogSettled = 0;
        return;
    }
    m_listener->progress(m_backlogSettled, m_backlogSettled + m_matched.size());
    if (!m_groupScheduled) {
        m_groupScheduled = true;
        // The zero-delay timer lets the event loop run between groups.
        QTimer::singleShot(0, this, &CSimExchange::settleGroup);
    }
}

int CSimExchange::cancel(const QList<qint64>& ids)
{
    QList<SRouteReport> reports;
    // Only ids the engine still holds are cancelled; other ids are ignored.
    for (qint64 id : m_engine.workingIds()) {
        if (ids.contains(id))
            reports.append(endOf(id, SBlotterOrder::kCancelled));
    }
    // When the listener refuses, nothing is removed and 0 is returned, so the orders keep working.
    if (reports.isEmpty() || !m_listener || !m_listener->executed(reports))
        return 0;
    for (const SRouteReport& report : reports)
        m_engine.remove(report.id);
    return reports.size();
}

} // namespace fo
