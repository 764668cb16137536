#pragma once

#include "trading/CFundsReservations.h"
#include "trading/CPositionBook.h"
#include "trading/SBlotterOrder.h"
#include "venue/CMatchingEngine.h"

#include <boost/shared_ptr.hpp>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <functional>

namespace sim {
class CSimState;
}

namespace fo {

// The simulated exchange behind the sample terminal's trade client: the venue's matching (CMatchingEngine)
// run in-process, with the settlement of its matches. Fills are booked by CPositionBook; an order the account
// cannot take is rejected with the reason.
//
// Outcomes are settled in groups of at most kGroupSize, in the order they came: each group is booked on copies
// of its accounts' books, handed to the recorder (the terminal's database: one transaction) and only then
// applied to the state and announced. A group the recorder refuses changes nothing: its orders keep working
// and settle at a later quote. A backlog larger than one group (orders resumed at start) is settled one group
// per turn of the event loop, with its progress announced.
//
// An opening order reserves the funds its fill would take while it works (CFundsReservations): they come back
// when it is settled or cancelled. Reservations are never stored; the orders resumed at start reserve again.
// The venue fills an order whole: a filled order's filled lots are its lots. A working order can be cancelled; the cancel is stored before it is
// applied.
class CSimExchange : public QObject
{
    Q_OBJECT
public:
    static constexpr int kGroupSize = 500;
    // Stores a group of outcomes with the books of the accounts they changed; false, with the reason, when it
    // could not.
    using Recorder = std::function<bool(const QList<SBlotterOrder>& outcomes, const QMap<QString, SAccountBook>& books,
                                        QString& error)>;

    explicit CSimExchange(sim::CSimState& state, QObject* parent = nullptr);

    void setRecorder(const Recorder& recorder) { m_recorder = recorder; }
    void submit(const QList<SBlotterOrder>& orders);
    // Cancels the working orders among `ids` (the others, filled, refused or matched already, are left alone).
    // The number cancelled; -1, with the reason, when the cancel could not be stored (the orders keep working).
    int cancel(const QList<qint64>& ids, QString& error);
    // Ids of the orders working now, oldest first.
    QList<qint64> workingIds() const;
    // Funds the account's working orders hold.
    double reservedFunds(const QString& account) const { return m_reservations.reservedFunds(account); }
    // Orders not settled yet: working, or matched and waiting for their group.
    int pendingCount() const { return m_orders.size(); }

signals:
    // An order was filled or rejected (its status, fill price, time and note set).
    void orderUpdated(const fo::SBlotterOrder& order);
    // A group of a backlog was settled: `settled` of `total` outcomes so far (equal when the backlog is done).
    void settlementProgress(int settled, int total);

private:
    void onMatched(const QList<SVenueMatch>& matches);
    // Settles the next group of matched orders; schedules the one after.
    void settleGroup();

    CPositionBook m_book;
    CMatchingEngine m_engine;
    Recorder m_recorder;
    // The blotter's record of every order at the venue: working, or matched and waiting for its group.
    QHash<qint64, SBlotterOrder> m_orders;
    // Matched orders waiting to be settled, in the order they matched.
    QList<SVenueMatch> m_matched;
    CFundsReservations m_reservations;
    int m_backlogSettled = 0;
    bool m_groupScheduled = false;
};

} // namespace fo
