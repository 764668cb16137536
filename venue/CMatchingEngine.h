#pragma once

#include "venue/CQuoteSubscriptions.h"
#include "venue/SVenueOrder.h"

#include <boost/shared_ptr.hpp>
#include <QList>
#include <QObject>
#include <functional>

namespace TC {
class CPriceData;
}

namespace sim {
class CSimState;
}

namespace fo {

// The matching of the simulated venue, on the quotes of a simulated state. Orders at the market or following
// the market match right after the call that added them has returned, at the opposite best price (buy at the
// ask, sell at the bid). Every other order gets its limit when it arrives (the entered price, or the price its
// price type stands for in the latest quote, else in the next one) and matches at the first later quote of its
// instrument at which it is marketable: a buy at or above the ask, a sell at or below the bid, at that best
// price. A matched order no longer works; whoever settles it may put it back (putBack) when it could not.
// With a cap on the lots one match fills (setFillLotsPerMatch), a larger order fills in parts: each match takes
// at most the cap, and the remainder keeps working in its place, to match at a later quote of its instrument.
class CMatchingEngine : public QObject
{
    Q_OBJECT
public:
    explicit CMatchingEngine(sim::CSimState& state, QObject* parent = nullptr);

    // Takes the order to work; false, with the reason, when it cannot (an entered price without value).
    bool add(const SVenueOrder& order, QString& reason);
    // Takes the order off the book; false when it is not working.
    bool remove(qint64 id);
    // Works matched orders again, with the limits they had; the lots of a part go back to the order's remainder.
    void putBack(const QList<SVenueMatch>& matches);
    // The most lots one match fills; 0 (the default): the whole order.
    void setFillLotsPerMatch(qint64 lots);
    QList<qint64> workingIds() const;
    // The limit the working order works at; DBL_MAX when not known yet, or for an unknown id.
    double limitOf(qint64 id) const;

signals:
    // Working orders that became marketable, in the order they came.
    void matched(const QList<fo::SVenueMatch>& matches);

private:
    struct SWorking
    {
        SVenueOrder order;
        double limit;
        bool atMarket;
    };

    void onQuote(const QString& code, const boost::shared_ptr<TC::CPriceData>& quote);
    void matchAtMarket();
    // Takes off and announces every working order for which `priceOf` answers a price (DBL_MAX: keeps working).
    void match(const std::function<double(SWorking&)>& priceOf);
    static double fillPrice(const SWorking& working, const TC::CPriceData& quote);
    static double limitOf(const SVenueOrder& order, const TC::CPriceData* quote);

    sim::CSimState& m_state;
    CQuoteSubscriptions m_subscriptions;
    QList<SWorking> m_working;
    bool m_marketScheduled = false;
    qint64 m_fillLotsPerMatch = 0;
};

} // namespace fo
