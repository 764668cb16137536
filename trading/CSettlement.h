#pragma once

#include "trading/CFundsReservations.h"
#include "trading/CPositionBook.h"
#include "trading/SAccountBook.h"
#include "trading/SBlotterOrder.h"
#include "trading/SRouteReport.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

namespace sim {
class CSimState;
}

namespace fo {

// The one place a session's orders are settled, whatever route they went by: it owns the position book (with
// the averages), the funds the working orders hold (CFundsReservations) and the working orders themselves.
//
// Reports (SRouteReport) are settled together: their lots are booked on the base books of their accounts, the
// outcomes and the books the fills changed are handed to the recorder (the blotter database: one transaction),
// and only then applied to the state. Reports the recorder refuses change nothing: their orders keep working as
// they are on disk. A report that changes nothing (no lots, the same status and note) is not stored again.
class CSettlement
{
public:
    // Stores outcomes with the books of the accounts their fills changed; false, with the reason, when it could
    // not.
    using Recorder = std::function<bool(const QList<SBlotterOrder>& outcomes, const QMap<QString, SAccountBook>& books,
                                        QString& error)>;

    explicit CSettlement(sim::CSimState& state);
    CSettlement(const CSettlement&) = delete;
    CSettlement& operator=(const CSettlement&) = delete;

    void setRecorder(const Recorder& recorder) { m_recorder = recorder; }
    const Recorder& recorder() const { return m_recorder; }
    CPositionBook& book() { return m_book; }
    const CPositionBook& book() const { return m_book; }

    // Gives each account the state knows its saved book (at start, before any order works).
    void restore(const QMap<QString, SAccountBook>& books);
    // Holds the working orders among `orders` and reserves the funds of the opening ones.
    void track(const QList<SBlotterOrder>& orders);
    // Settles `reports` (those of orders not working are left out); false, with the recorder's reason, when they
    // could not be stored. `settled` gets the orders the reports changed, as stored.
    bool settle(const QList<SRouteReport>& reports, QList<SBlotterOrder>& settled, QString& error);

    // The working order with the id; null when none.
    const SBlotterOrder* workingOrder(qint64 id) const;
    // Ids of the working orders, oldest first.
    QList<qint64> workingIds() const;
    int pendingCount() const { return m_working.size(); }
    // Funds the account's working orders hold.
    double reservedFunds(const QString& account) const { return m_reservations.reservedFunds(account); }

private:
    // `order` after `report`, its lots booked on `book` (the account's book); false when it changes nothing.
    bool outcomeOf(const SRouteReport& report, SBlotterOrder& order, SAccountBook& book, bool& booked) const;

    sim::CSimState& m_state;
    CPositionBook m_book;
    CFundsReservations m_reservations;
    Recorder m_recorder;
    QHash<qint64, SBlotterOrder> m_working;   // by id
};

} // namespace fo
