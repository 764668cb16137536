/*
 * Settles route reports against the working orders it holds. `track` registers working orders and
 * reserves their funds. `settle` folds all reports into one outcome per order, booking fills on
 * copies of each account's base book. It then hands the outcomes and the books the fills changed
 * to the recorder, and touches `m_working` and the reservations only after the recorder succeeds.
 * `restore` is meant to run before any order is tracked, so that reservations start from the saved
 * books.
 */
#include "trading/CSettlement.h"

#include "fohost/records/TradeTypes.h"
#include "fohost/sim/CSimState.h"
#include "trading/WeightedAverage.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace fo {

// `m_reservations` is given `m_book`, which is declared before it and so is already constructed.
CSettlement::CSettlement(sim::CSimState& state)
    : m_state(state)
    , m_book(state)
    , m_reservations(state, m_book)
{
}

void CSettlement::restore(const QMap<QString, SAccountBook>& books)
{
    for (auto it = books.cbegin(); it != books.cend(); ++it) {
        // Saved books of accounts the state does not know are skipped.
        if (m_state.account(it.key().toStdString()))
            m_book.apply(it.key(), it.value());
    }
}

void CSettlement::track(const QList<SBlotterOrder>& orders)
{
    for (const SBlotterOrder& order : orders) {
        // An id already held keeps its first entry and reservation, so tracking the same order
        // twice reserves nothing more.
        if (!order.isWorking() || m_working.contains(order.id))
            continue;
        m_working.insert(order.id, order);
        // An order without a specified price passes `DBL_MAX`, the marker this code uses for no
        // known price.
        m_reservations.reserve(order, order.priceType == qpservice::kPriceSpecified ? order.price : DBL_MAX);
    }
}

const SBlotterOrder* CSettlement::workingOrder(qint64 id) const
{
    const auto found = m_working.constFind(id);
    return found == m_working.constEnd() ? nullptr : &found.value();
}

QList<qint64> CSettlement::workingIds() const
{
    QList<qint64> ids = m_working.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool CSettlement::outcomeOf(const SRouteReport& report, SBlotterOrder& order, SAccountBook& book, bool& booked) const
{
    // The copy of the order before the report lets the change test at the end compare status and
    // note.
    const SBlotterOrder before = order;
    booked = false;
    QString unbookable;
    if (report.lots > 0) {
        // The fill is booked through a copy of the order sized to the reported lots and a copy of
        // the book. The order and `book` change only when `bookFill` succeeds, so a refused fill
        // leaves both untouched.
        SBlotterOrder part = order;
        part.volume = report.lots;
        SAccountBook after = book;
        if (!std::isfinite(report.price) || report.price == DBL_MAX)
            unbookable = QStringLiteral("成交价格未知");
        else if (m_book.bookFill(part, report.price, after, unbookable,
                                 report.filledAlready ? CPositionBook::kFundsMayGoShort
                                                      : CPositionBook::kFundsMustCover)) {
            // A `fillPrice` of `DBL_MAX` means no fill so far. It goes to `averageAfter` as empty,
            // and an empty result maps back to `DBL_MAX`.
            const std::optional<double> known = order.fillPrice == DBL_MAX ? std::nullopt
                                                                           : std::optional<double>(order.fillPrice);
            order.fillPrice = averageAfter(known, order.filledLots, report.lots, report.price).value_or(DBL_MAX);
            order.filledLots += report.lots;
            book = after;
            booked = true;
        }
    }
    // An unbookable fill overrides the report's status with a rejection. When the counterparty had
    // already filled it, the reason is prefixed. Otherwise the note follows the report only for
    // rejections, so other statuses keep the order's old note.
    if (!unbookable.isEmpty()) {
        order.status = SBlotterOrder::kRejected;
        order.note = report.filledAlready ? QStringLiteral("成交无法记账: %1").arg(unbookable) : unbookable;
    } else {
        order.status = report.status;
        if (order.status == SBlotterOrder::kRejected)
            order.note = report.note;
    }
    // A report with no lots that repeats the current status and note gives false, and `settle`
    // drops it.
    return booked || order.status != before.status || order.note != before.note;
}

bool CSettlement::settle(const QList<SRouteReport>& reports, QList<SBlotterOrder>& settled, QString& error)
{
    settled.clear();
    QList<SBlotterOrder> outcomes;
    QHash<qint64, int> indexOfOutcome;   // where each order's outcome is in `outcomes`
    QMap<QString, SAccountBook> books;   // base books of the accounts of the outcomes
    QSet<QString> filled;                // accounts whose books fills changed
    const QDateTime now = QDateTime::currentDateTime();
    for (const SRouteReport& report : reports) {
        const SBlotterOrder* working = workingOrder(report.id);
        if (!working)
            continue;
        // A second report for the same order starts from the first one's outcome, so reports chain
        // in the order given.
        const int known = indexOfOutcome.value(report.id, -1);
        SBlotterOrder order = known >= 0 ? outcomes.at(known) : *working;
        if (!books.contains(order.account))
            books.insert(order.account, m_reservations.baseBookOf(order.account));
        bool booked = false;
        if (!outcomeOf(report, order, books[order.account], booked))
            continue;
        if (booked)
            filled.insert(order.account);
        order.updatedAt = now;
        if (known >= 0) {
            outcomes[known] = order;
        } else {
            indexOfOutcome.insert(order.id, outcomes.size());
            outcomes.append(order);
        }
    }
    // When nothing changed, the call succeeds with `settled` empty and the recorder is not called.
    if (outcomes.isEmpty())
        return true;
    QMap<QString, SAccountBook> changed;
    for (const QString& account : filled)
        changed.insert(account, books.value(account));
    // Returning here, before `m_working` or the reservations change, is what keeps a refused batch
    // exactly as on disk. Without a recorder, outcomes apply directly.
    if (m_recorder && !m_recorder(outcomes, changed, error))
        return false;
    for (const SBlotterOrder& order : outcomes) {
        if (order.isWorking()) {
            m_working.insert(order.id, order);
            // A still-working order holds funds only for its remainder: for example, volume 10
            // with 4 filled keeps 6 lots. A finished order is dropped and keeps 0.
            m_reservations.keepFor(order.id, order.volume - order.filledLots);
        } else {
            m_working.remove(order.id);
            m_reservations.keepFor(order.id, 0);
        }
    }
    // Every account of the reports gets what its working orders hold now; only the books fills changed were
    // stored.
    for (auto it = books.cbegin(); it != books.cend(); ++it)
        m_reservations.applyBase(it.key(), it.value());
    settled = outcomes;
    return true;
}

} // namespace fo
