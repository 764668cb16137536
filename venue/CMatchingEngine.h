#pragma once

#include "venue/IQuoteSource.h"
#include "venue/SVenueOrder.h"

#include <boost/shared_ptr.hpp>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace fo {

// The matching of the simulated venue, on the quotes of its quote source. Every order gets its limit when it
// arrives (the entered price, or the price its price type stands for in the latest quote, else in the next one).
// An order marketable on arrival matches right after the call that added it has returned, against the latest
// quote: a buy at or above the ask, a sell at or below the bid, and orders at the market or following the market
// whenever the book has a price. It fills at the opposite best price (buy at the ask, sell at the bid). Only an
// order that is not marketable then works on, and matches at the first later quote of its instrument at which it
// is marketable, at that best price. A matched order no longer works; whoever settles it may put it back
// (putBack) when it could not: it then works on until a later quote, or, at the market, until an order arrives.
// With a cap on the lots one match fills (setFillLotsPerMatch), a larger order fills in parts: each match takes
// at most the cap, and the remainder keeps working in its place, to match at a later quote of its instrument.
class CMatchingEngine : public QObject
{
    Q_OBJECT
public:
    explicit CMatchingEngine(std::shared_ptr<IQuoteSource> quotes, QObject* parent = nullptr);
    ~CMatchingEngine() override;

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
        bool arriving;   // added since the last arrival pass
    };

    void onQuote(const QString& code, const boost::shared_ptr<TC::CPriceData>& quote);
    // Matches the orders that arrived since the last pass, and the orders at the market, that are marketable on the
    // latest quote.
    void matchArrivals();
    // Takes off and announces every working order for which `priceOf` answers a price (DBL_MAX: keeps working).
    void match(const std::function<double(SWorking&)>& priceOf);
    static double fillPrice(const SWorking& working, const TC::CPriceData& quote);
    static double limitOf(const SVenueOrder& order, const TC::CPriceData* quote);

    std::shared_ptr<IQuoteSource> m_quotes;
    std::vector<quint64> m_subscriptions;
    QList<SWorking> m_working;
    bool m_arrivalsScheduled = false;
    qint64 m_fillLotsPerMatch = 0;
};

} // namespace fo
