#pragma once

#include "trading/IOrderRoute.h"
#include "venue/CMatchingEngine.h"

#include <QList>
#include <QObject>

namespace sim {
class CSimState;
}

namespace fo {

// The in-process exchange: the venue's matching (CMatchingEngine) run in the terminal, as an order route. An
// order the engine cannot take is rejected with the reason; a match fills the order whole at the match's price,
// if the account's book can take it (else the order is refused with the book's reason). An order resumed with
// lots filled already (by another route) works for the rest.
//
// Matches are reported in groups of at most kGroupSize, in the order they came, one group per turn of the event
// loop. A group the listener could not store goes back to the engine with the matches after it: its orders keep
// working and match again at a later quote. A backlog larger than one group (orders resumed at start) has its
// progress reported. A cancel is reported (and so stored) before the engine lets the orders go.
class CSimExchange : public QObject, public IOrderRoute
{
    Q_OBJECT
public:
    static constexpr int kGroupSize = 500;

    explicit CSimExchange(sim::CSimState& state, QObject* parent = nullptr);

    void setListener(IOrderRouteListener* listener) override { m_listener = listener; }
    void submit(const QList<SBlotterOrder>& orders) override;
    void resume(const QList<SBlotterOrder>& orders) override { submit(orders); }
    int cancel(const QList<qint64>& ids) override;
    QString statusText() const override { return QString(); }
    bool refusesUnfundedFills() const override { return true; }

private:
    void onMatched(const QList<SVenueMatch>& matches);
    // Reports the next group of matches; schedules the one after.
    void settleGroup();

    CMatchingEngine m_engine;
    IOrderRouteListener* m_listener = nullptr;
    // Matches not reported yet, in the order they came.
    QList<SVenueMatch> m_matched;
    int m_backlogSettled = 0;
    bool m_groupScheduled = false;
};

} // namespace fo
